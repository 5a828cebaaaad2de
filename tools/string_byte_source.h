// A ByteSource over a whole input held in memory (the command reads its input at once).
#ifndef LORVEX_TOOLS_STRING_BYTE_SOURCE_H_
#define LORVEX_TOOLS_STRING_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "stream/byte_source.h"

namespace lorvex::cli {

class StringByteSource final : public ByteSource {
 public:
  // Reads data from offset start; data is copied, since UngetByte writes into the buffer.
  explicit StringByteSource(std::string data, size_t start = 0);

  int GetByte(uint8_t& out) override;
  int PeekByte(uint8_t& out) override;
  int UngetByte(int byte) override;
  // A lone last byte is no unit: the read is refused.
  int GetUnit16(uint16_t& out) override;
  int PeekUnit16(uint16_t& out) override;
  int Mark() override;
  int Reset() override;
  // True as soon as the last byte has been delivered, like a counted memory source.
  int AtEnd() override { return position_ >= data_.size() ? 1 : 0; }
  int Close() override { return 1; }

 private:
  std::string data_;
  size_t position_;
  size_t mark_ = 0;
  bool markValid_ = false;
};

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_STRING_BYTE_SOURCE_H_
