/*
 * Serves reads from a string in memory through one position, which the constructor limits to the
 * data's size. The consuming reads call their peeks and advance only on success, so a refused read
 * moves nothing.
 */
#include "string_byte_source.h"

#include <utility>

namespace lorvex::cli {

StringByteSource::StringByteSource(std::string data, size_t start)
    : data_(std::move(data)), position_(start < data_.size() ? start : data_.size()) {}

int StringByteSource::GetByte(uint8_t& out) {
  if (PeekByte(out) == 0) return 0;
  ++position_;
  return 1;
}

int StringByteSource::PeekByte(uint8_t& out) {
  if (position_ >= data_.size()) return 0;
  out = static_cast<uint8_t>(data_[position_]);
  return 1;
}

// Overwrites the byte it steps back over, so the next read yields the given value; at the start it
// changes nothing.
int StringByteSource::UngetByte(int byte) {
  if (position_ == 0) return 1;
  data_[--position_] = static_cast<char>(byte & 0xFF);
  return 1;
}

int StringByteSource::GetUnit16(uint16_t& out) {
  if (PeekUnit16(out) == 0) return 0;
  position_ += 2;
  return 1;
}

int StringByteSource::PeekUnit16(uint16_t& out) {
  if (position_ + 2 > data_.size()) return 0;
  // Low byte first: the bytes A1 1E give 0x1EA1.
  out = static_cast<uint16_t>(static_cast<uint8_t>(data_[position_]) |
                              (static_cast<uint8_t>(data_[position_ + 1]) << 8));
  return 1;
}

int StringByteSource::Mark() {
  mark_ = position_;
  markValid_ = true;
  return 1;
}

int StringByteSource::Reset() {
  if (!markValid_) return 0;
  position_ = mark_;
  return 1;
}

}  // namespace lorvex::cli
