/*
 * Serves reads and takes writes in memory, so that tests can check exact bytes. The source keeps a
 * position, one mark and a read-failure flag; its Get methods go through the matching Peek, which
 * checks the bounds and sets the flag that AtEnd consults in Lazy mode. The sink asks Fits before
 * it appends, so a refused write adds no part of itself.
 */
#include "testing/vector_streams.h"

#include <cstring>
#include <utility>

namespace lorvex::testing {

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes UnitBytes(const std::vector<uint16_t>& units) {
  Bytes bytes;
  for (uint16_t unit : units) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

Bytes UnitBytes(std::initializer_list<uint16_t> units) {
  return UnitBytes(std::vector<uint16_t>(units));
}

std::vector<uint16_t> UnitsOf(const Bytes& bytes) {
  std::vector<uint16_t> units;
  // Comparing i + 1 avoids size() - 1, which would wrap round for an empty vector.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return units;
}

VectorByteSource::VectorByteSource(Bytes bytes, EndMode mode)
    : bytes_(std::move(bytes)), mode_(mode) {}

int VectorByteSource::GetByte(uint8_t& out) {
  if (PeekByte(out) == 0) return 0;
  ++position_;
  return 1;
}

int VectorByteSource::PeekByte(uint8_t& out) {
  if (position_ >= bytes_.size()) {
    readFailed_ = true;
    return 0;
  }
  out = bytes_[position_];
  return 1;
}

int VectorByteSource::UngetByte(int byte) {
  if (position_ == 0) return 1;
  // The given byte overwrites the one before the position, so a caller may push back a different
  // value.
  bytes_[--position_] = static_cast<uint8_t>(byte);
  readFailed_ = false;
  return 1;
}

int VectorByteSource::GetUnit16(uint16_t& out) {
  if (PeekUnit16(out) == 0) return 0;
  position_ += 2;
  return 1;
}

int VectorByteSource::PeekUnit16(uint16_t& out) {
  // With one byte left the unit read fails, yet GetByte can still take that byte.
  if (position_ + 2 > bytes_.size()) {
    readFailed_ = true;
    return 0;
  }
  out = static_cast<uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
  return 1;
}

int VectorByteSource::Mark() {
  mark_ = position_;
  markValid_ = true;
  return 1;
}

int VectorByteSource::Reset() {
  if (!markValid_) return 0;
  position_ = mark_;
  readFailed_ = false;
  return 1;
}

int VectorByteSource::AtEnd() {
  if (mode_ == EndMode::Lazy) return readFailed_ && position_ >= bytes_.size() ? 1 : 0;
  return position_ >= bytes_.size() ? 1 : 0;
}

int VectorByteSource::Close() { return 1; }

bool VectorByteSink::Fits(size_t count) {
  if (good_ && (capacity_ == kUnlimited || bytes_.size() + count <= capacity_)) return true;
  // With capacity 3, a unit refused at size 2 also bars the single byte that would still fit.
  good_ = false;
  return false;
}

int VectorByteSink::PutByte(int byte) {
  if (!Fits(1)) return 0;
  bytes_.push_back(static_cast<uint8_t>(byte & 0xFF));
  return 1;
}

int VectorByteSink::PutUnit16(int unit) {
  if (!Fits(2)) return 0;
  bytes_.push_back(static_cast<uint8_t>(unit & 0xFF));
  bytes_.push_back(static_cast<uint8_t>((unit >> 8) & 0xFF));
  return 1;
}

int VectorByteSink::PutString(const char* text, int length) {
  // A negative length means that text ends at its NUL.
  const size_t count = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  if (!Fits(count)) return 0;
  bytes_.insert(bytes_.end(), text, text + count);
  return 1;
}

}  // namespace lorvex::testing
