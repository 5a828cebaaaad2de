// Digit helpers shared by the codecs that read and write units as hexadecimal or decimal text.
#ifndef LORVEX_CHARSET_CODECS_HEX_DIGITS_H_
#define LORVEX_CHARSET_CODECS_HEX_DIGITS_H_

#include <cstdint>

#include "stream/byte_source.h"

namespace lorvex {

// Value of a hexadecimal digit 0-9, A-F or a-f; -1 for any other byte.
constexpr int HexDigitValue(uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

constexpr int DecimalDigitValue(uint32_t c) {
  return c >= '0' && c <= '9' ? static_cast<int>(c - '0') : -1;
}

// Reads up to maxDigits digits of the given base, counting each in consumed; returns the value
// (0 with no digit).
template <int (*kDigitValue)(uint32_t)>
uint32_t ReadDigits(ByteSource& source, int maxDigits, uint32_t base, int& consumed) {
  uint32_t value = 0;
  uint8_t b = 0;
  for (int count = 0; count < maxDigits && source.PeekByte(b) != 0; ++count) {
    const int digit = kDigitValue(b);
    if (digit < 0) break;
    source.GetByte(b);
    ++consumed;
    value = value * base + static_cast<uint32_t>(digit);
  }
  return value;
}

constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Writes the upper-case hexadecimal digits of unit without leading zeros ("0" for 0) into
// out (room for 4); returns their number.
inline int FormatHex(uint16_t unit, char* out) {
  int count = 0;
  bool started = false;
  for (int shift = 12; shift >= 0; shift -= 4) {
    const int nibble = (unit >> shift) & 0xF;
    if (nibble != 0 || started || shift == 0) {
      out[count++] = kUpperHexDigits[nibble];
      started = true;
    }
  }
  return count;
}

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_HEX_DIGITS_H_
