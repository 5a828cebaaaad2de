// A ByteSource that reads another and counts the bytes taken from it, so that a reader can
// name the offset of what it found. 16-bit units are read as two bytes, so a lone last byte
// counts too. The last bytes taken are kept for messages about them.
#ifndef LORVEX_STREAM_COUNTING_BYTE_SOURCE_H_
#define LORVEX_STREAM_COUNTING_BYTE_SOURCE_H_

#include <cstdint>

#include "stream/byte_source.h"

namespace lorvex {

class CountingByteSource final : public ByteSource {
 public:
  // inner stays the caller's and must outlive this source.
  explicit CountingByteSource(ByteSource& inner) : inner_(inner) {}

  int GetByte(uint8_t& out) override;
  int PeekByte(uint8_t& out) override { return inner_.PeekByte(out); }
  int UngetByte(int byte) override;
  int GetUnit16(uint16_t& out) override;
  int PeekUnit16(uint16_t& out) override { return inner_.PeekUnit16(out); }
  int Mark() override;
  int Reset() override;
  int AtEnd() override { return inner_.AtEnd(); }
  int Close() override { return inner_.Close(); }

  // Bytes taken so far (given-back bytes not counted).
  uint64_t Offset() const { return offset_; }
  // The byte taken at offset, for one of the last kRecent offsets; -1 for any other.
  int ByteAt(uint64_t offset) const;

  static constexpr int kRecent = 8;

 private:
  ByteSource& inner_;
  uint64_t offset_ = 0;
  uint64_t markOffset_ = 0;
  uint8_t recent_[kRecent] = {};
};

}  // namespace lorvex

#endif  // LORVEX_STREAM_COUNTING_BYTE_SOURCE_H_
