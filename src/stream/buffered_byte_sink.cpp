/*
 * Gathers small writes in a fixed buffer and passes them to another sink in the order they came.
 * Text that does not fit the space left goes straight to that sink, after the held bytes.
 */
#include "stream/buffered_byte_sink.h"

#include <climits>
#include <cstring>

namespace lorvex {

BufferedByteSink::BufferedByteSink(ByteSink& out, size_t capacity)
    : out_(out),
      buffer_(capacity),
      cursor_(buffer_.data()),
      end_(buffer_.data() + buffer_.size()) {}

BufferedByteSink::~BufferedByteSink() { Flush(); }

void BufferedByteSink::Flush() {
  uint8_t* const start = buffer_.data();
  if (cursor_ == start) return;
  if (out_.PutString(reinterpret_cast<const char*>(start), static_cast<int>(cursor_ - start)) ==
      0) {
    good_ = 0;
  }
  // Done after a refusal too: the refused bytes are dropped, and a write that flushed for room
  // still finds it.
  cursor_ = start;
}

uint8_t* BufferedByteSink::Reserve(size_t room) {
  if (static_cast<size_t>(end_ - cursor_) < room) Flush();
  return cursor_;
}

int BufferedByteSink::PutString(const char* text, int length) {
  const size_t count = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  if (count <= static_cast<size_t>(end_ - cursor_)) {
    std::memcpy(cursor_, text, count);
    cursor_ += count;
    return good_;
  }
  // Too long to gather: what is held goes first, then the text itself, in pieces an int counts.
  Flush();
  // A count of INT_MAX + 5 goes out as INT_MAX bytes, then 5.
  for (size_t done = 0; done < count;) {
    const size_t piece = count - done < static_cast<size_t>(INT_MAX) ? count - done : INT_MAX;
    if (out_.PutString(text + done, static_cast<int>(piece)) == 0) good_ = 0;
    done += piece;
  }
  return good_;
}

int BufferedByteSink::IsGood() {
  // Flushed first, so that a refusal of bytes still held shows in the answer.
  Flush();
  return good_ != 0 && out_.IsGood() != 0 ? 1 : 0;
}

int BufferedByteSink::Close() {
  Flush();
  return out_.Close();
}

}  // namespace lorvex
