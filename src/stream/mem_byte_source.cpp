#include "stream/mem_byte_source.h"

namespace lorvex {

MemByteSource::MemByteSource(const uint8_t* buffer, int length)
    : state_{0, buffer, buffer, length, length}, saved_(state_) {
  Rewind();
}

void MemByteSource::Rewind() {
  state_.cursor = state_.base;
  state_.remaining = state_.length;
  markValid_ = 0;
  state_.atEnd = Counted() ? (state_.length <= 0) : (state_.base[0] == 0);
}

int MemByteSource::UngetByte(int) {
  // Only the byte delivered last is given back, and it is still in the buffer: the cursor moves
  // back, and the caller's buffer is never written (it may be read-only, or shared by threads).
  if (state_.cursor == state_.base) return 1;
  --state_.cursor;
  state_.atEnd = 0;
  if (Counted()) ++state_.remaining;
  return 1;
}

int MemByteSource::Mark() {
  saved_ = state_;
  markValid_ = 1;
  return 1;
}

int MemByteSource::Reset() {
  if (!markValid_) return 0;
  state_ = saved_;
  return 1;
}

}  // namespace lorvex
