// Test-only streams over byte vectors: a source with Mark/Reset and a choice of end
// behaviour, and a sink that can be made to refuse writes after a given size.
#ifndef LORVEX_TESTS_TESTING_VECTOR_STREAMS_H_
#define LORVEX_TESTS_TESTING_VECTOR_STREAMS_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "stream/byte_sink.h"
#include "stream/byte_source.h"

namespace lorvex::testing {

using Bytes = std::vector<uint8_t>;

// The bytes of text as they stand.
Bytes BytesOf(const std::string& text);
// 16-bit units as bytes, low byte first.
Bytes UnitBytes(std::initializer_list<uint16_t> units);
Bytes UnitBytes(const std::vector<uint16_t>& units);
// Bytes read back as 16-bit units, low byte first (a trailing odd byte is dropped).
std::vector<uint16_t> UnitsOf(const Bytes& bytes);

class VectorByteSource final : public ByteSource {
 public:
  // How the end shows: Eager like a counted memory source (AtEnd with the read that takes the
  // last byte), Lazy like a file (AtEnd only after a read has found nothing).
  enum class EndMode { Eager, Lazy };

  explicit VectorByteSource(Bytes bytes, EndMode mode = EndMode::Eager);

  int GetByte(uint8_t& out) override;
  int PeekByte(uint8_t& out) override;
  int UngetByte(int byte) override;
  int GetUnit16(uint16_t& out) override;
  int PeekUnit16(uint16_t& out) override;
  int Mark() override;
  int Reset() override;
  int AtEnd() override;
  int Close() override;

  size_t Position() const { return position_; }

 private:
  Bytes bytes_;
  EndMode mode_;
  size_t position_ = 0;
  size_t mark_ = 0;
  bool markValid_ = false;
  bool readFailed_ = false;
};

class VectorByteSink final : public ByteSink {
 public:
  static constexpr size_t kUnlimited = static_cast<size_t>(-1);

  // Refuses, stickily, the first write that would take the size past capacity.
  explicit VectorByteSink(size_t capacity = kUnlimited) : capacity_(capacity) {}

  int PutByte(int byte) override;
  int PutUnit16(int unit) override;
  int PutString(const char* text, int length) override;
  int IsGood() override { return good_ ? 1 : 0; }
  int Close() override { return 1; }

  const Bytes& bytes() const { return bytes_; }
  std::string Text() const { return std::string(bytes_.begin(), bytes_.end()); }
  std::vector<uint16_t> Units() const { return UnitsOf(bytes_); }

 private:
  bool Fits(size_t count);

  Bytes bytes_;
  size_t capacity_;
  bool good_ = true;
};

}  // namespace lorvex::testing

#endif  // LORVEX_TESTS_TESTING_VECTOR_STREAMS_H_
