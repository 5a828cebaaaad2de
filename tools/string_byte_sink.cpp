/*
 * Gathers written bytes in a string, keeping the low eight bits of each value and storing 16-bit
 * units low byte first.
 */
#include "string_byte_sink.h"

#include <cstring>

namespace lorvex::cli {

int StringByteSink::PutByte(int byte) {
  data_.push_back(static_cast<char>(byte & 0xFF));
  return 1;
}

int StringByteSink::PutUnit16(int unit) {
  data_.push_back(static_cast<char>(unit & 0xFF));
  data_.push_back(static_cast<char>((unit >> 8) & 0xFF));
  return 1;
}

// A negative length means the text ends at its NUL.
int StringByteSink::PutString(const char* text, int length) {
  data_.append(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
  return 1;
}

}  // namespace lorvex::cli
