// A ByteSource over a caller's buffer, ending after a byte count or at a terminating zero byte.
//
// Counted mode reports its end with the read that delivers the last byte; NUL-terminated mode
// (length -1) delivers the zero byte itself and ends with it. The buffer stays the caller's and
// is only read: UngetByte takes back the byte delivered last by moving back over it.
#ifndef LORVEX_STREAM_MEM_BYTE_SOURCE_H_
#define LORVEX_STREAM_MEM_BYTE_SOURCE_H_

#include <cstdint>

#include "stream/byte_source.h"

namespace lorvex {

class MemByteSource final : public ByteSource {
 public:
  // length -1: the buffer ends at its first zero byte; any other value is a byte count.
  MemByteSource(const uint8_t* buffer, int length);

  // The reads are defined here so that a caller that knows the class can inline them.
  int GetByte(uint8_t& out) override {
    if (state_.atEnd) return 0;
    out = *state_.cursor++;
    if (Counted()) {
      --state_.remaining;
      state_.atEnd = state_.remaining <= 0;
    } else {
      state_.atEnd = out == 0;
    }
    return 1;
  }
  int PeekByte(uint8_t& out) override {
    if (state_.atEnd) return 0;
    out = *state_.cursor;
    return 1;
  }
  int UngetByte(int byte) override;
  int GetUnit16(uint16_t& out) override {
    if (state_.atEnd) return 0;
    if (!UnitAvailable()) {
      // A lone last byte is no unit; reading it would go beyond the counted buffer.
      state_.atEnd = 1;
      return 0;
    }
    out = static_cast<uint16_t>(state_.cursor[0] | (state_.cursor[1] << 8));
    state_.cursor += 2;
    if (Counted()) {
      state_.remaining -= 2;
      state_.atEnd = state_.remaining <= 0;
    } else {
      state_.atEnd = out == 0;
    }
    return 1;
  }
  int PeekUnit16(uint16_t& out) override {
    if (state_.atEnd || !UnitAvailable()) return 0;
    out = static_cast<uint16_t>(state_.cursor[0] | (state_.cursor[1] << 8));
    return 1;
  }
  int Mark() override;
  int Reset() override;
  int AtEnd() override { return state_.atEnd; }
  int Close() override { return 1; }

  // Back to the state right after construction; the end flag is computed afresh.
  void Rewind();
  // Bytes not yet delivered in counted mode; -1 in NUL-terminated mode.
  int Remaining() const { return state_.remaining; }
  // The next byte to be delivered, for a reader that takes bytes in bulk.
  const uint8_t* Cursor() const { return state_.cursor; }
  // Counts n bytes from Cursor() as delivered, as n reads would. Requires: counted mode and
  // n <= Remaining().
  void Skip(int n) {
    state_.cursor += n;
    state_.remaining -= n;
    state_.atEnd = state_.remaining <= 0;
  }

 private:
  struct State {
    int atEnd;
    const uint8_t* base;
    const uint8_t* cursor;
    int length;
    int remaining;
  };

  bool Counted() const { return state_.length != -1; }
  // 1 when a whole 16-bit unit lies before the counted end (always 1 in NUL-terminated mode).
  bool UnitAvailable() const { return !Counted() || state_.remaining >= 2; }

  State state_;
  State saved_;
  int markValid_ = 0;
};

}  // namespace lorvex

#endif  // LORVEX_STREAM_MEM_BYTE_SOURCE_H_
