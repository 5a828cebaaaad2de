#include "charset/plain_text_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "charset/charset_table.h"
#include "charset/codec_set.h"
#include "lorvex.h"
#include "stream/buffered_byte_sink.h"
#include "testing/vector_streams.h"

namespace {

using lorvex::BufferedByteSink;
using lorvex::CharsetCodec;
using lorvex::CharsetId;
using lorvex::CodecSet;
using lorvex::TextOutput;
using lorvex::TextProblem;
using lorvex::TextProblemHandler;
using lorvex::testing::BytesOf;
using lorvex::testing::VectorByteSource;

// Keeps every problem as a line of text, and goes on or stops as told.
class Recorder final : public TextProblemHandler {
 public:
  bool OnProblem(const TextProblem& problem) override {
    log += std::to_string(static_cast<int>(problem.kind)) + " @" +
           std::to_string(problem.at.offset) + " " + std::to_string(problem.at.line) + ":" +
           std::to_string(problem.at.column) + " U+" + std::to_string(problem.codePoint) + " " +
           std::to_string(problem.length) + " " + std::to_string(problem.firstByte) + "\n";
    return goOn;
  }
  bool goOn = true;
  std::string log;
};

// Keeps what it is given, and can be emptied between runs.
class StringSink final : public lorvex::ByteSink {
 public:
  int PutByte(int byte) override { return text.push_back(static_cast<char>(byte)), 1; }
  int PutUnit16(int unit) override {
    text.push_back(static_cast<char>(unit));
    text.push_back(static_cast<char>(unit >> 8));
    return 1;
  }
  int PutString(const char* bytes, int length) override { return text.append(bytes, length), 1; }
  int IsGood() override { return 1; }
  int Close() override { return 1; }
  std::string text;
};

// Hands out its bytes in pieces of the sizes given in turn, as a pipe may.
class PieceSource final : public lorvex::BlockSource {
 public:
  PieceSource(const std::string& bytes, std::vector<size_t> pieces)
      : bytes_(bytes), pieces_(std::move(pieces)) {}
  size_t ReadBlock(uint8_t* buffer, size_t size) override {
    size_t count = pieces_[turn_++ % pieces_.size()];
    if (count > size) count = size;
    if (count > bytes_.size() - at_) count = bytes_.size() - at_;
    for (size_t k = 0; k < count; ++k) buffer[k] = static_cast<uint8_t>(bytes_[at_ + k]);
    at_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::vector<size_t> pieces_;
  size_t at_ = 0;
  size_t turn_ = 0;
};

struct Outcome {
  bool finished;
  std::string out;
  std::string problems;
};

bool operator==(const Outcome& a, const Outcome& b) {
  return a.finished == b.finished && a.out == b.out && a.problems == b.problems;
}

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << (o.finished ? "finished" : "stopped") << ", " << o.out.size()
            << " bytes out, problems:\n"
            << o.problems;
}

// One target charset's outputs: the character path's, and the block path's through sinks of
// several sizes (each output probes its target once, so they are made once per target).
struct Target {
  Target(CharsetCodec& encoder, CharsetId id, bool compose)
      : reference(encoder, id, plain, compose, recorder) {
    for (size_t capacity : {size_t{2}, size_t{16}, size_t{23}, size_t{4096}}) {
      sinks.push_back(std::make_unique<BufferedByteSink>(blocked, capacity));
      outputs.push_back(
          std::make_unique<TextOutput>(encoder, id, *sinks.back(), compose, recorder));
    }
  }
  // A converter for each output, from decoder.
  void From(CharsetCodec& decoder, CharsetId id) {
    converters.clear();
    for (size_t k = 0; k < outputs.size(); ++k) {
      converters.push_back(
          std::make_unique<lorvex::PlainTextBlocks>(decoder, id, *outputs[k], *sinks[k], recorder));
    }
  }
  Recorder recorder;
  StringSink plain;
  StringSink blocked;
  TextOutput reference;
  std::vector<std::unique_ptr<BufferedByteSink>> sinks;
  std::vector<std::unique_ptr<TextOutput>> outputs;
  std::vector<std::unique_ptr<lorvex::PlainTextBlocks>> converters;
};

// Text in UTF-8 that puts at every place of a block what the block path hands to the character
// path: cut characters, marks that compose, surrogates, byte order marks, line ends, characters
// that legacy charsets lack.
const char* const kTexts[] = {
    "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t c\xC3\xB3 d\xE1\xBA\xA5u.\nM\xE1\xBB\x99t hai ba\n",
    // NFD letters, a precomposed letter and its tone mark, the other grave and acute marks.
    "A\xCC\x81 a\xCC\x82\xCC\x81 \xC3\xA2\xCC\x80 o\xCC\x9B\xCC\x83u e\xCD\x80 y\xCD\x81 "
    "\xC3\xA1\xCC\x81 b\xCC\x81 \xCC\x81 A\xCC\x81",
    // A supplementary character, lone surrogates as CESU forms, byte order marks.
    "\xEF\xBB\xBF"
    "a\xF0\x9F\x98\x80z \xED\xA0\x80 \xED\xB0\x80x \xEF\xBB\xBF \xE2\x82\xAC\xE2\x80\xA6",
    // What legacy charsets lack: Greek, CJK, capital toned letters.
    "\xCE\xA9 \xE4\xB8\xAD \xE1\xBB\xA8NG H\xE1\xBB\x98 \xE1\xBA\xA0\n\n\xE1\xBB\xB2",
    // Letters only, which a composing output holds back one after the other, with marks and
    // letters that legacy charsets lack among them.
    "abcdeghiklmnopqrstuvxyabcdeghiklmnopqrstuvxyabcdeghiklmnopqrstuvxyABCDEGHIKLMNOPQRSTUVXY"
    "\xC3\xA2\xCC\x81o\xCC\x9B\xE1\xBA\xA4uvxyABCDEGHIKLMNOPQRSTUVXYabcdeghiklmnopqrstuvxy"
    "a\xCC\x81",
};

// Bytes that are no character of many charsets, or cut one off, and the overlong forms, which UTF-8
// reads as their characters (a line feed among them).
const char* const kStrays[] = {"\xFF", "\xE1\xBA", "\xC3",        "\x80",
                               "\xDB", "\xC0\x8A", "\xE0\x81\x81"};

// Each text in charset from (encoded as -c would), and with a stray at several places.
std::vector<std::string> Inputs(CodecSet& codecs, CharsetId from) {
  CharsetCodec& utf8 = *codecs.GetCodec(LORVEX_UTF8);
  CharsetCodec& encoder = *codecs.GetCodec(from);
  std::vector<std::string> inputs;
  Recorder substitute;
  // A leading byte order mark, which the reading drops (and a conversion does not write).
  StringSink mark;
  TextOutput markOutput(encoder, from, mark, false, substitute);
  markOutput.Begin();
  markOutput.Put(0xFEFF, lorvex::TextPosition{});
  markOutput.Finish();
  for (const char* text : kTexts) {
    StringSink sink;
    TextOutput output(encoder, from, sink, false, substitute);
    VectorByteSource source(BytesOf(text));
    lorvex::ConvertPlainText(utf8, LORVEX_UTF8, source, output, substitute);
    const std::string encoded = sink.text;
    inputs.push_back(encoded);
    for (size_t k = 0; k < sizeof kStrays / sizeof kStrays[0]; ++k) {
      const size_t at = encoded.size() * (k + 1) / 7;
      inputs.push_back(encoded.substr(0, at) + kStrays[k] + encoded.substr(at));
    }
    inputs.push_back(encoded + kStrays[1]);
    inputs.push_back(encoded + encoded + kStrays[2]);
    inputs.push_back(mark.text + encoded);
  }
  return inputs;
}

// The block path against the character path over every pair of charsets whose source it reads,
// each input cut into blocks of many sizes and read in pieces, going on after each problem and
// stopping at the first.
TEST(PlainTextBlocksTest, AgreesWithTheCharacterPathOverEveryPair) {
  const std::vector<size_t> kBlockSizes = {1, 2, 3, 5, 7, 8, 9, 11, 16, 31, 64, 1000};
  CodecSet codecs;
  for (const lorvex::CharsetInfo& from : lorvex::kCharsetTable) {
    CharsetCodec* decoder = codecs.GetCodec(from.id);
    ASSERT_NE(decoder, nullptr);
    if (!lorvex::DecodesInBlocks(*decoder)) continue;
    const std::vector<std::string> inputs = Inputs(codecs, from.id);
    for (const lorvex::CharsetInfo& to : lorvex::kCharsetTable) {
      CharsetCodec* encoder = codecs.GetCodec(to.id);
      ASSERT_NE(encoder, nullptr);
      for (bool compose : {false, true}) {
        Target target(*encoder, to.id, compose);
        target.From(*decoder, from.id);
        for (size_t i = 0; i < inputs.size(); ++i) {
          for (bool goOn : {true, false}) {
            SCOPED_TRACE(std::string(from.name) + " -> " + to.name + (compose ? " composed" : "") +
                         ", input " + std::to_string(i) + (goOn ? "" : ", stopping"));
            target.recorder.goOn = goOn;
            target.recorder.log.clear();
            target.plain.text.clear();
            VectorByteSource source(BytesOf(inputs[i]), VectorByteSource::EndMode::Lazy);
            const bool finished = lorvex::ConvertPlainText(*decoder, from.id, source,
                                                           target.reference, target.recorder);
            const Outcome want{finished, target.plain.text, target.recorder.log};
            for (size_t b = 0; b < kBlockSizes.size(); ++b) {
              SCOPED_TRACE("blocks of " + std::to_string(kBlockSizes[b]));
              const size_t o = b % target.outputs.size();
              target.recorder.log.clear();
              target.blocked.text.clear();
              PieceSource pieces(inputs[i], {1 + b % 3, 5, 2, 64});
              const bool blockFinished = target.converters[o]->Convert(pieces, kBlockSizes[b]);
              target.sinks[o]->Flush();
              const Outcome got{blockFinished, target.blocked.text, target.recorder.log};
              ASSERT_EQ(got, want);
            }
          }
        }
      }
    }
  }
}

}  // namespace
