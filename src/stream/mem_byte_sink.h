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

  int PutByte(int byte) override;
  int PutUnit16(int unit) override;
  int PutString(const char* text, int length) override;
  int IsGood() override { return overflow_ ? 0 : 1; }
  int Close() override { return 1; }

  // Bytes the output has needed so far, those that did not fit included; saturates at the
  // largest int (the sink is then overflowed).
  int RequiredSize() const { return count_; }

 private:
  // Adds n to the count, saturating; sets the overflow when the count passes the capacity.
  void Count(int64_t n);

  uint8_t* cursor_;
  int count_ = 0;
  int capacity_;
  int overflow_ = 0;
};

}  // namespace lorvex

#endif  // LORVEX_STREAM_MEM_BYTE_SINK_H_
