// What the web page calls besides the exports of lorvex.h: the charset list, a document's
// detected charset and the conversion of pasted text, as thin C functions over the library.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "charset/charset_table.h"
#include "charset/codec_set.h"
#include "charset/plain_text.h"
#include "detect/charset_detector.h"
#include "stream/byte_sink.h"
#include "stream/mem_byte_source.h"

namespace lorvex {
namespace {

// The bytes of a conversion of pasted text.
class TextSink final : public ByteSink {
 public:
  int PutByte(int byte) override {
    data_.push_back(static_cast<char>(byte));
    return 1;
  }
  int PutUnit16(int unit) override {
    data_.push_back(static_cast<char>(unit));
    data_.push_back(static_cast<char>(unit >> 8));
    return 1;
  }
  int PutString(const char* text, int length) override {
    if (length < 0) {
      data_ += text;
    } else {
      data_.append(text, static_cast<size_t>(length));
    }
    return 1;
  }
  int IsGood() override { return 1; }
  int Close() override { return 1; }
  std::string& data() { return data_; }

 private:
  std::string data_;
};

// Goes on past every problem: an unrepresentable character becomes the target's substitute.
class GoOn final : public TextProblemHandler {
 public:
  bool OnProblem(const TextProblem&) override { return true; }
};

}  // namespace
}  // namespace lorvex

using namespace lorvex;

extern "C" {

// The name of the charset table's row, with its id in *id; null past the last row.
EMSCRIPTEN_KEEPALIVE const char* lorvex_web_charset(int row, int* id) {
  if (row < 0 || row >= kCharsetCount) return nullptr;
  *id = kCharsetTable[row].id;
  return kCharsetTable[row].name;
}

// The charset a document's fonts and text say it is in: its id; -2 for a mix, whose charsets
// go to mixed (room for kCharsetCount + 1) and their count to *mixedCount; -1 when nothing says.
EMSCRIPTEN_KEEPALIVE int lorvex_web_detect(const unsigned char* input, int length, int* mixed,
                                           int* mixedCount) {
  MemByteSource source(input, length);
  const Detection detection = DetectCharset(source);
  *mixedCount = 0;
  switch (detection.verdict) {
    case Verdict::OneCharset:
    case Verdict::Unicode:
    case Verdict::Viqr:
      return detection.charset;
    case Verdict::Mixed:
      for (int i = 0; i < detection.mixedCount; ++i) mixed[i] = detection.mixed[i];
      *mixedCount = detection.mixedCount;
      return -2;
    default:
      return -1;
  }
}

// Converts plain text from one charset to another, going on past what cannot be converted
// (the target's substitute is written). The result is the caller's to free; null for a charset
// without a codec.
EMSCRIPTEN_KEEPALIVE char* lorvex_web_convert_text(int from, int to, const unsigned char* text,
                                                   int length, int* resultLength) {
  CodecSet codecs;
  CharsetCodec* decoder = codecs.GetCodec(from);
  CharsetCodec* encoder = codecs.GetCodec(to);
  if (decoder == nullptr || encoder == nullptr) return nullptr;
  TextSink sink;
  GoOn handler;
  TextOutput output(*encoder, to, sink, true, handler);
  MemByteSource source(text, length);
  ConvertPlainText(*decoder, from, source, output, handler);
  char* result = static_cast<char*>(std::malloc(sink.data().size() + 1));
  if (result == nullptr) return nullptr;
  std::memcpy(result, sink.data().data(), sink.data().size());
  *resultLength = static_cast<int>(sink.data().size());
  return result;
}

}  // extern "C"
