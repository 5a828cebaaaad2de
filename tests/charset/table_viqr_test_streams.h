// Minimal memory streams and drive loops for the codec tests.
#ifndef LORVEX_TESTS_CHARSET_TABLE_VIQR_TEST_STREAMS_H_
#define LORVEX_TESTS_CHARSET_TABLE_VIQR_TEST_STREAMS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "charset/charset_codec.h"
#include "stream/byte_sink.h"
#include "stream/byte_source.h"

namespace lorvex {
namespace testing_tv {

// Reports its end with the read that delivers the last byte, as a counted memory source does.
class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  int GetByte(uint8_t& out) override {
    if (pos_ >= bytes_.size()) return 0;
    out = static_cast<uint8_t>(bytes_[pos_++]);
    return 1;
  }
  int PeekByte(uint8_t& out) override {
    if (pos_ >= bytes_.size()) return 0;
    out = static_cast<uint8_t>(bytes_[pos_]);
    return 1;
  }
  // The argument is ignored: stepping back exposes the byte that was stored there. At the start
  // there is nothing to give back, so it returns 0.
  int UngetByte(int) override {
    if (pos_ == 0) return 0;
    --pos_;
    return 1;
  }
  int GetUnit16(uint16_t& out) override {
    uint8_t lo, hi;
    // Checked before reading, so a single leftover byte is not consumed. The low byte comes first:
    // 0x34 0x12 gives 0x1234.
    if (pos_ + 2 > bytes_.size()) return 0;
    GetByte(lo);
    GetByte(hi);
    out = static_cast<uint16_t>(lo | (hi << 8));
    return 1;
  }
  int PeekUnit16(uint16_t& out) override {
    // Reads and then puts pos_ back itself, which leaves a mark set by the caller untouched.
    const size_t at = pos_;
    const int got = GetUnit16(out);
    pos_ = at;
    return got;
  }
  int Mark() override {
    mark_ = pos_;
    return 1;
  }
  int Reset() override {
    // Only the latest mark is kept. Without one this goes back to the start, as mark_ begins at 0.
    pos_ = mark_;
    return 1;
  }
  int AtEnd() override { return pos_ >= bytes_.size(); }
  int Close() override { return 1; }

 private:
  std::string bytes_;
  size_t pos_ = 0;
  size_t mark_ = 0;
};

// Accepts up to capacity bytes, then refuses every later write.
class StringSink final : public ByteSink {
 public:
  explicit StringSink(size_t capacity = SIZE_MAX) : capacity_(capacity) {}
  int PutByte(int byte) override {
    // Being full is not yet a failure: with a capacity of 2 the second byte still succeeds, and
    // the third clears good_ for good.
    if (!good_ || bytes_.size() >= capacity_) return good_ = false, 0;
    bytes_.push_back(static_cast<char>(byte & 0xFF));
    return 1;
  }
  // Low byte first. If it is refused, the high byte is not tried.
  int PutUnit16(int unit) override { return PutByte(unit) && PutByte(unit >> 8); }
  int PutString(const char* text, int length) override {
    int ok = 1;
    // A negative length means the text ends at its zero byte. The loop runs on after a refusal,
    // but good_ stays false, so the last result holds for the whole string.
    for (int i = 0; length < 0 ? text[i] != 0 : i < length; ++i) ok = PutByte(text[i]);
    return ok;
  }
  int IsGood() override { return good_; }
  int Close() override { return 1; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  size_t capacity_;
  bool good_ = true;
};

// The two vectors run in parallel: consumed[i] is the byte count reported for codes[i].
struct Decoded {
  std::vector<RepCode> codes;
  std::vector<int> consumed;
};

// Decodes a whole run the way the conversion loop does.
inline Decoded DecodeRun(CharsetCodec& codec, const std::string& bytes, bool begin = true) {
  StringSource source(bytes);
  Decoded out;
  // Passing begin as false skips BeginDecode, so the codec goes on from the state it is in.
  if (begin) codec.BeginDecode();
  while (!source.AtEnd()) {
    RepCode code;
    int consumed;
    // A failed decode ends the run without a sign of its own, so callers notice it by the number
    // of codes.
    if (!codec.DecodeChar(source, code, consumed)) break;
    out.codes.push_back(code);
    out.consumed.push_back(consumed);
  }
  return out;
}

inline std::string EncodeRun(CharsetCodec& codec, const std::vector<RepCode>& codes) {
  StringSink sink;
  codec.BeginEncode();
  for (RepCode code : codes) {
    int written;
    codec.EncodeChar(sink, code, written);
  }
  return sink.bytes();
}

}  // namespace testing_tv
}  // namespace lorvex

#endif  // LORVEX_TESTS_CHARSET_TABLE_VIQR_TEST_STREAMS_H_
