/*
 * The writes that may not fit pass their full size to Count, stored or not, so the total goes on
 * growing once the buffer is full; the overflow that Count sets keeps later writes from storing
 * anything.
 */
#include "stream/mem_byte_sink.h"

#include <climits>
#include <cstring>

namespace lorvex {

void MemByteSink::Count(int64_t n) {
  // Summed in 64 bits, since an int count plus n could pass INT_MAX.
  int64_t total = static_cast<int64_t>(count_) + n;
  if (total > INT_MAX) {
    count_ = INT_MAX;
    overflow_ = 1;  // a size beyond the int range can never have fitted
    return;
  }
  count_ = static_cast<int>(total);
  if (count_ > capacity_) overflow_ = 1;
}

int MemByteSink::PutByteBeyondCapacity(int byte) {
  int wasOverflowed = overflow_;
  Count(1);
  if (wasOverflowed || overflow_) return 0;
  *cursor_++ = static_cast<uint8_t>(byte);
  return 1;
}

int MemByteSink::PutUnit16BeyondCapacity(int unit) {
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
    // Unlike a unit, a string is cut: at count 8 of 10, five bytes store two, the count becomes 13
    // and the result is 0.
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
