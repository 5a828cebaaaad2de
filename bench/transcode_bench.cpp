// UTF-8 to UNICODE over a large Vietnamese text: the library's run loop against glibc iconv.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "charset/codec_registry.h"
#include "charset/transcode.h"
#include "stream/byte_sink.h"
#include "stream/byte_source.h"

namespace {

// Counted source over a buffer, with the end flag set by the read of the last byte.
class BufferSource final : public lorvex::ByteSource {
 public:
  BufferSource(const uint8_t* data, size_t size) : cursor_(data), end_(data + size) {}
  int GetByte(uint8_t& out) override {
    if (cursor_ == end_) return 0;
    out = *cursor_++;
    return 1;
  }
  int PeekByte(uint8_t& out) override {
    if (cursor_ == end_) return 0;
    out = *cursor_;
    return 1;
  }
  int UngetByte(int) override { return 1; }
  int GetUnit16(uint16_t& out) override {
    if (end_ - cursor_ < 2) return 0;
    out = static_cast<uint16_t>(cursor_[0] | (cursor_[1] << 8));
    cursor_ += 2;
    return 1;
  }
  int PeekUnit16(uint16_t& out) override {
    if (end_ - cursor_ < 2) return 0;
    out = static_cast<uint16_t>(cursor_[0] | (cursor_[1] << 8));
    return 1;
  }
  int Mark() override { return 0; }
  int Reset() override { return 0; }
  int AtEnd() override { return cursor_ == end_ ? 1 : 0; }
  int Close() override { return 1; }

 private:
  const uint8_t* cursor_;
  const uint8_t* end_;
};

// Sink into a buffer big enough for the whole output.
class BufferSink final : public lorvex::ByteSink {
 public:
  explicit BufferSink(uint8_t* data) : cursor_(data) {}
  int PutByte(int byte) override {
    *cursor_++ = static_cast<uint8_t>(byte);
    return 1;
  }
  int PutUnit16(int unit) override {
    cursor_[0] = static_cast<uint8_t>(unit);
    cursor_[1] = static_cast<uint8_t>(unit >> 8);
    cursor_ += 2;
    return 1;
  }
  int PutString(const char*, int) override { return 0; }
  int IsGood() override { return 1; }
  int Close() override { return 1; }

 private:
  uint8_t* cursor_;
};

const std::string& VietnameseText() {
  static const std::string text = [] {
    const std::string sentence =
        "Tiếng Việt là ngôn ngữ của người Việt và là ngôn ngữ chính thức tại Việt Nam. "
        "Đây là tiếng mẹ đẻ của khoảng 85% dân cư Việt Nam cùng với hơn bốn triệu người "
        "Việt hải ngoại. Chữ Quốc ngữ dùng bảng chữ cái Latinh, với các dấu thanh.\n";
    std::string out;
    while (out.size() < (4u << 20)) out += sentence;
    return out;
  }();
  return text;
}

void BM_TranscodeRunUtf8ToUnicode(benchmark::State& state) {
  const std::string& text = VietnameseText();
  std::vector<uint8_t> output(text.size() * 2);
  lorvex::CharsetCodec& utf8 = *lorvex::Registry().GetCodec(1);
  lorvex::CharsetCodec& ucs2 = *lorvex::Registry().GetCodec(0);
  const lorvex::CodecSettings settings;
  for (auto _ : state) {
    BufferSource source(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    BufferSink sink(output.data());
    lorvex::TranscodeRun(utf8, ucs2, source, sink, settings);
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TranscodeRunUtf8ToUnicode)->Unit(benchmark::kMillisecond);

void BM_IconvUtf8ToUtf16le(benchmark::State& state) {
  const std::string& text = VietnameseText();
  std::vector<char> output(text.size() * 2);
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  for (auto _ : state) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* out = output.data();
    size_t outLeft = output.size();
    iconv(cd, &in, &inLeft, &out, &outLeft);
    benchmark::DoNotOptimize(output.data());
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IconvUtf8ToUtf16le)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
