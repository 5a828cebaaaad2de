// A ByteSink over a caller's buffer that never writes past its capacity but counts every byte
// asked of it, so the caller learns the size the whole output needs. Writes no terminator.
#ifndef LORVEX_STREAM_MEM_BYTE_SINK_H_
#define LORVEX_STREAM_MEM_BYTE_SINK_H_

#include <cstdint>

#include "stream/byte_sink.h"

namespace lorvex {

class MemByteSink final : public ByteSink {
 public:
  MemByteSink(uint8_t* buffer, int capacity) : cursor_(buffer), capacity_(capacity) {}

  // The fast paths are defined here so that a caller that knows the class can inline them.
  // They rely on the count never falling below the capacity once it has overflowed, so room
  // left also means no overflow so far.
  int PutByte(int byte) override {
    if (count_ >= capacity_) return PutByteBeyondCapacity(byte);
    ++count_;
    *cursor_++ = static_cast<uint8_t>(byte);
    return 1;
  }
  int PutUnit16(int unit) override {
    if (count_ >= capacity_ || capacity_ - count_ < 2) return PutUnit16BeyondCapacity(unit);
    count_ += 2;
    cursor_[0] = static_cast<uint8_t>(unit);
    cursor_[1] = static_cast<uint8_t>(unit >> 8);
    cursor_ += 2;
    return 1;
  }
  int PutString(const char* text, int length) override;
  int IsGood() override { return overflow_ ? 0 : 1; }
  int Close() override { return 1; }

  // Bytes the output has needed so far, those that did not fit included; saturates at the
  // largest int (the sink is then overflowed).
  int RequiredSize() const { return count_; }
  // Where the next byte goes and how many fit there, for a writer that writes in bulk.
  uint8_t* Cursor() const { return cursor_; }
  int Room() const { return overflow_ ? 0 : capacity_ - count_; }
  // Counts n bytes written at Cursor() as n writes would. Requires: n <= Room().
  void Wrote(int n) {
    cursor_ += n;
    count_ += n;
  }

 private:
  // Adds n to the count, saturating; sets the overflow when the count passes the capacity.
  void Count(int64_t n);
  // The writes when the room left is too small for them.
  int PutByteBeyondCapacity(int byte);
  int PutUnit16BeyondCapacity(int unit);

  uint8_t* cursor_;
  int count_ = 0;
  int capacity_;
  int overflow_ = 0;
};

}  // namespace lorvex

#endif  // LORVEX_STREAM_MEM_BYTE_SINK_H_
