#include "stream/mem_byte_source.h"

namespace lorvex {

MemByteSource::MemByteSource(uint8_t* buffer, int length)
    : state_{0, buffer, buffer, length, length}, saved_(state_) {
  Rewind();
}

void MemByteSource::Rewind() {
  state_.cursor = state_.base;
  state_.remaining = state_.length;
  markValid_ = 0;
  state_.atEnd = Counted() ? (state_.length <= 0) : (state_.base[0] == 0);
}

int MemByteSource::GetByte(uint8_t& out) {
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

int MemByteSource::PeekByte(uint8_t& out) {
  if (state_.atEnd) return 0;
  out = *state_.cursor;
  return 1;
}

int MemByteSource::UngetByte(int byte) {
  if (state_.cursor == state_.base) return 1;
  *--state_.cursor = static_cast<uint8_t>(byte);
  state_.atEnd = 0;
  if (Counted()) ++state_.remaining;
  return 1;
}

int MemByteSource::GetUnit16(uint16_t& out) {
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

int MemByteSource::PeekUnit16(uint16_t& out) {
  if (state_.atEnd || !UnitAvailable()) return 0;
  out = static_cast<uint16_t>(state_.cursor[0] | (state_.cursor[1] << 8));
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
