/*
 * Passes reads on to another source and keeps offset_ in step with it through push-back and
 * rewinding; the count moves only once the inner call has succeeded.
 */
#include "stream/counting_byte_source.h"

namespace lorvex {

int CountingByteSource::GetByte(uint8_t& out) {
  if (inner_.GetByte(out) == 0) return 0;
  recent_[offset_ % kRecent] = out;
  ++offset_;
  return 1;
}

int CountingByteSource::UngetByte(int byte) {
  if (inner_.UngetByte(byte) == 0) return 0;
  if (offset_ > 0) --offset_;
  return 1;
}

int CountingByteSource::GetUnit16(uint16_t& out) {
  uint8_t low = 0;
  uint8_t high = 0;
  if (GetByte(low) == 0 || GetByte(high) == 0) return 0;
  out = static_cast<uint16_t>(low | (high << 8));
  return 1;
}

int CountingByteSource::Mark() {
  if (inner_.Mark() == 0) return 0;
  markOffset_ = offset_;
  return 1;
}

int CountingByteSource::Reset() {
  if (inner_.Reset() == 0) return 0;
  offset_ = markOffset_;
  return 1;
}

int CountingByteSource::ByteAt(uint64_t offset) const {
  // With 10 bytes taken, offsets 2 to 9 are answered; offset 1 is too old, its slot (1) now
  // holding the byte of offset 9.
  if (offset >= offset_ || offset_ - offset > static_cast<uint64_t>(kRecent)) return -1;
  return recent_[offset % kRecent];
}

}  // namespace lorvex
