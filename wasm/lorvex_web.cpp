// What the web page calls besides the exports of lorvex.h: the charset list, a document's
// detected charset and the conversion of pasted text, as thin C functions over the library.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "charset/charset_table.h"
#include "charset/codec_set.h"
#include "charset/plain_text.h"
#include "detect/charset_detector.h"
#include "lorvex.h"
#include "rtf/windows_code_pages.h"
#include "stream/byte_sink.h"
#include "stream/mem_byte_source.h"

namespace lorvex {
namespace {

// The bytes of one conversion, kept until the next (the page copies them out at once).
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

void PutUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A legacy charset's bytes as a legacy font shows them on Windows: the Windows-1252 characters.
std::string ShownAsCp1252(const std::string& bytes) {
  std::string out;
  for (unsigned char byte : bytes) PutUtf8(out, byte < 0x80 ? byte : Cp1252High[byte - 0x80]);
  return out;
}

// The other way: each character of UTF-8 text back to its Windows-1252 byte ('?' for none).
std::string BytesOfCp1252(const unsigned char* text, size_t length) {
  std::string out;
  for (size_t i = 0; i < length;) {
    uint32_t c = text[i];
    int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    c &= more == 0 ? 0x7F : 0x3F >> more;
    for (++i; more > 0 && i < length; --more, ++i) c = (c << 6) | (text[i] & 0x3F);
    int byte = c < 0x80 ? static_cast<int>(c) : '?';
    for (int b = 0; b < 128 && byte == '?' && c >= 0x80; ++b) {
      if (Cp1252High[b] == c) byte = 0x80 + b;
    }
    out += static_cast<char>(byte);
  }
  return out;
}

bool IsUtf8Text(int charset) { return charset == LORVEX_UTF8 || charset == LORVEX_UVIQR; }

bool IsSixteenBitForm(int charset) {
  return charset == LORVEX_UNICODE || charset == LORVEX_UNI_COMP;
}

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

// Converts text as the page shows it from one charset to another. UTF-8 and UVIQR text is taken
// and given as UTF-8; a legacy charset's text as its font shows it, in Windows-1252 characters
// (UTF-8 too). The result is the caller's to free; null for a charset without a codec, or a
// 16-bit form, which a text box does not hold.
EMSCRIPTEN_KEEPALIVE char* lorvex_web_convert_text(int from, int to, const unsigned char* text,
                                                   size_t length, size_t* resultLength) {
  if (IsSixteenBitForm(from) || IsSixteenBitForm(to)) return nullptr;
  CodecSet codecs;
  CharsetCodec* decoder = codecs.GetCodec(from);
  CharsetCodec* encoder = codecs.GetCodec(to);
  if (decoder == nullptr || encoder == nullptr) return nullptr;
  const std::string bytes = IsUtf8Text(from)
                                ? std::string(reinterpret_cast<const char*>(text), length)
                                : BytesOfCp1252(text, length);
  TextSink sink;
  GoOn handler;
  TextOutput output(*encoder, to, sink, true, handler);
  MemByteSource source(reinterpret_cast<const uint8_t*>(bytes.data()),
                       static_cast<int>(bytes.size()));
  ConvertPlainText(*decoder, from, source, output, handler);
  const std::string shown = IsUtf8Text(to) ? sink.data() : ShownAsCp1252(sink.data());
  char* result = static_cast<char*>(std::malloc(shown.size() + 1));
  if (result == nullptr) return nullptr;
  std::memcpy(result, shown.data(), shown.size() + 1);
  *resultLength = shown.size();
  return result;
}

}  // extern "C"
