#include "stream/mem_byte_sink.h"

#include <climits>
#include <cstring>

namespace lorvex {

void MemByteSink::Count(int64_t n) {
  int64_t total = static_cast<int64_t>(count_) + n;
  if (total > INT_MAX) {
    count_ = INT_MAX;
    overflow_ = 1;  // a size beyond the int range can never have fitted
    return;
  }
  count_ = static_cast<int>(total);
  if (count_ > capacity_) overflow_ = 1;
}

// The fast paths below rely on the count never falling below the capacity once it has
// overflowed, so room left also means no overflow so far.
int MemByteSink::PutByte(int byte) {
  if (count_ < capacity_) {
    ++count_;
    *cursor_++ = static_cast<uint8_t>(byte);
    return 1;
  }
  int wasOverflowed = overflow_;
  Count(1);
  if (wasOverflowed || overflow_) return 0;
  *cursor_++ = static_cast<uint8_t>(byte);
  return 1;
}

int MemByteSink::PutUnit16(int unit) {
  if (count_ < capacity_ && capacity_ - count_ >= 2) {
    count_ += 2;
    cursor_[0] = static_cast<uint8_t>(unit);
    cursor_[1] = static_cast<uint8_t>(unit >> 8);
    cursor_ += 2;
    return 1;
  }
  int wasOverflowed = overflow_;
  Count(2);
  if (wasOverflowed || overflow_) return 0;  // a unit is never split
  *cursor_++ = static_cast<uint8_t>(unit);
  *cursor_++ = static_cast<uint8_t>(unit >> 8);
  return 1;
}

int MemByteSink::PutString(const char* text, int length) {
  size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  if (!overflow_ && count_ <= capacity_) {
    size_t room = static_cast<size_t>(capacity_ - count_);
    size_t fit = n < room ? n : room;
    if (fit > 0) {
      std::memcpy(cursor_, text, fit);
      cursor_ += fit;
    }
  }
  Count(static_cast<int64_t>(n));
  return overflow_ ? 0 : 1;
}

}  // namespace lorvex
