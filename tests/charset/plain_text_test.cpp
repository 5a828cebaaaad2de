/*
 * Runs whole conversions between charsets over streams and checks whether the run finished, what
 * came out and which problems were reported where. Most cases go through Convert, which sets up a
 * decoder, an encoder and a recording handler for one run; the handler's answer decides whether
 * conversion goes on after a problem or ends there. Further tests send text through other Unicode
 * forms and back and, outside Windows, push a long generated stream through to bound the memory
 * used.
 */
#include "charset/plain_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "charset/codec_set.h"
#include "lorvex.h"
#include "testing/codec_runs.h"
#include "testing/vector_streams.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace {

using lorvex::CharsetCodec;
using lorvex::CodecSet;
using lorvex::ConvertPlainText;
using lorvex::TextOutput;
using lorvex::TextProblem;
using lorvex::TextProblemHandler;
using lorvex::testing::BytesOf;
using lorvex::testing::VectorByteSink;
using lorvex::testing::VectorByteSource;

// Keeps every problem, and goes on or stops as told.
class Recorder final : public TextProblemHandler {
 public:
  explicit Recorder(bool goOn) : goOn_(goOn) {}
  bool OnProblem(const TextProblem& problem) override {
    // Stored before answering, so the problem that stops a run is recorded too.
    problems.push_back(problem);
    return goOn_;
  }
  std::vector<TextProblem> problems;

 private:
  bool goOn_;
};

struct Outcome {
  bool finished;
  std::string out;
  std::vector<TextProblem> problems;
};

// goOn is the handler's answer to every problem of the run. Each call makes its own CodecSet, so
// no codec state passes from one run to the next. The one recorder serves both the output and the
// conversion, so encoding and decoding problems land in a single list in the order they are
// reported.
Outcome Convert(int from, int to, const std::string& input, bool goOn, bool compose,
                VectorByteSource::EndMode mode) {
  CodecSet codecs;
  CharsetCodec* decoder = codecs.GetCodec(from);
  CharsetCodec* encoder = codecs.GetCodec(to);
  VectorByteSource source(BytesOf(input), mode);
  VectorByteSink sink;
  Recorder recorder(goOn);
  TextOutput output(*encoder, to, sink, compose, recorder);
  const bool finished = ConvertPlainText(*decoder, from, source, output, recorder);
  return {finished, sink.Text(), recorder.problems};
}

// Each problem at its place, in a stream that ends as a memory buffer does and as a file does.
TEST(PlainTextTest, ReportsEachProblemWithItsPosition) {
  using Kind = TextProblem::Kind;
  // Which fields count depends on kind: codePoint is compared for Unrepresentable only, length and
  // firstByte for the input problems only. The values in the other fields are filler.
  struct Want {
    Kind kind;
    uint64_t offset, line, column;
    uint32_t codePoint;
    int length;
    int firstByte;
  };
  struct Case {
    const char* name;
    int from, to;
    std::string input;
    std::string out;  // going on after every problem
    std::vector<Want> problems;
  };
  // Offsets count bytes from 0, lines and columns count from 1, and an invalid byte does not
  // advance the column: after 0xFF at offset 0, the "a" is still column 1 and the cut-off
  // character at offset 2 is column 2. A letter composed from several characters is reported at
  // its base letter, so A plus U+0301 at offset 2 is U+00C1 at offset 2.
  const Case kCases[] = {
      {"unrepresentable",
       LORVEX_UTF8,
       LORVEX_VISCII,
       "a\nb\xCE\xA9",
       "a\nb#",
       {{Kind::Unrepresentable, 3, 2, 2, 0x03A9, 0, -1}}},
      {"decomposed_letter_at_its_start",
       LORVEX_UTF8,
       LORVEX_TCVN3,
       "x\nA\xCC\x81",
       "x\n\xB8",
       {{Kind::Unrepresentable, 2, 2, 1, 0x00C1, 0, -1}}},
      {"invalid_and_cut_off",
       LORVEX_UTF8,
       LORVEX_UTF8,
       "\xFF"
       "a\xE1\xBA",
       "a",
       {{Kind::InvalidInput, 0, 1, 1, 0, 1, 0xFF}, {Kind::IncompleteInput, 2, 1, 2, 0, 2, 0xE1}}},
      {"supplementary_to_legacy",
       LORVEX_UTF8,
       LORVEX_VNI,
       "\xF0\x9F\x98\x80"
       "a",
       "#a",
       {{Kind::Unrepresentable, 0, 1, 1, 0x1F600, 0, -1}}},
      {"five_byte_form",
       LORVEX_UTF8,
       LORVEX_UTF8,
       "\xF8\x88"
       "a",
       "a",
       {{Kind::InvalidInput, 0, 1, 1, 0, 1, 0xF8}, {Kind::InvalidInput, 1, 1, 1, 0, 1, 0x88}}},
      {"byte_order_mark_dropped",
       LORVEX_UTF8,
       LORVEX_VISCII,
       "\xEF\xBB\xBF"
       "a",
       "a",
       {}},
  };
  for (const Case& c : kCases) {
    for (auto mode : {VectorByteSource::EndMode::Eager, VectorByteSource::EndMode::Lazy}) {
      SCOPED_TRACE(std::string(c.name) + (mode == VectorByteSource::EndMode::Lazy ? " lazy" : ""));
      const Outcome run = Convert(c.from, c.to, c.input, true, true, mode);
      EXPECT_TRUE(run.finished);
      EXPECT_EQ(run.out, c.out);
      // Must be fatal, since the loop below indexes run.problems by the expected count.
      ASSERT_EQ(run.problems.size(), c.problems.size());
      for (size_t i = 0; i < c.problems.size(); ++i) {
        const TextProblem& got = run.problems[i];
        const Want& want = c.problems[i];
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.at.offset, want.offset);
        EXPECT_EQ(got.at.line, want.line);
        EXPECT_EQ(got.at.column, want.column);
        if (want.kind == Kind::Unrepresentable) {
          EXPECT_EQ(got.codePoint, want.codePoint);
        } else {
          EXPECT_EQ(got.length, want.length);
          EXPECT_EQ(got.firstByte, want.firstByte);
        }
      }
    }
  }
}

TEST(PlainTextTest, StopsAtTheFirstProblemWhenTheHandlerSaysSo) {
  const Outcome run = Convert(LORVEX_UTF8, LORVEX_VISCII,
                              "ab\xCE\xA9"
                              "cd\xCE\xA9",
                              false, true, VectorByteSource::EndMode::Lazy);
  EXPECT_FALSE(run.finished);
  EXPECT_EQ(run.out, "ab");
  EXPECT_EQ(run.problems.size(), 1u);
}

// A letter that a mark could still have changed is written when invalid input stops the run,
// where the target has it.
TEST(PlainTextTest, WritesTheLetterBeforeInputThatStopsTheRun) {
  struct Case {
    const char* name;
    int to;
    std::string input;
    std::string out;
  };
  // In the last case the held letter is U+1EA4, which TCVN3 lacks. It is dropped without a report
  // of its own, so only "a" comes out and the invalid byte is the single problem.
  const Case kCases[] = {
      {"invalid", LORVEX_VISCII, "ab\xFF", "ab"},
      {"cut_off", LORVEX_VNI, "ab\xE1\xBA", "ab"},
      {"letter_the_target_lacks", LORVEX_TCVN3, "a\xE1\xBA\xA4\xFF", "a"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome run =
        Convert(LORVEX_UTF8, c.to, c.input, false, true, VectorByteSource::EndMode::Lazy);
    EXPECT_FALSE(run.finished);
    EXPECT_EQ(run.out, c.out);
    ASSERT_EQ(run.problems.size(), 1u);
    EXPECT_NE(run.problems[0].kind, TextProblem::Kind::Unrepresentable);
  }
}

// Every BMP character outside the surrogates, and one beyond it, between each two Unicode
// forms that carry them unchanged.
TEST(PlainTextTest, UnicodeFormsCarryEveryCharacterBothWays) {
  std::vector<lorvex::RepCode> characters;
  // U+0000 is left out. U+FEFF is included and has to survive, because it is dropped only at the
  // start of the text.
  for (lorvex::RepCode c = 1; c < 0x10000; ++c) {
    if (c < 0xD800 || c > 0xDFFF) characters.push_back(c);
  }
  std::string utf8 = lorvex::testing::Utf8Text(characters);
  utf8 += "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF";  // U+1F600 and U+10FFFF
  for (int via : {LORVEX_UNICODE, LORVEX_NCR_DEC, LORVEX_NCR_HEX, LORVEX_UTF8}) {
    SCOPED_TRACE(via);
    // Composing is off so that combining marks stay characters of their own, and goOn is off so
    // that any reported problem shows as an unfinished run.
    const Outcome there =
        Convert(LORVEX_UTF8, via, utf8, false, false, VectorByteSource::EndMode::Lazy);
    ASSERT_TRUE(there.finished);
    const Outcome back =
        Convert(via, LORVEX_UTF8, there.out, false, false, VectorByteSource::EndMode::Lazy);
    ASSERT_TRUE(back.finished);
    // Comparing to a bool keeps a failure from printing both texts, each about 188 KB long.
    EXPECT_TRUE(back.out == utf8);
  }
}

#if !defined(_WIN32)
// A source of generated text that is never held whole.
class GeneratedSource final : public lorvex::ByteSource {
 public:
  GeneratedSource(const std::string& pattern, uint64_t size) : pattern_(pattern), size_(size) {}
  int GetByte(uint8_t& out) override {
    if (at_ >= size_) return 0;
    // Byte at_ of the stream is pattern_[at_ % length], so one copy of the pattern stands for the
    // whole text. The pattern must not be empty when size is above 0, or the remainder would
    // divide by zero.
    out = static_cast<uint8_t>(pattern_[at_++ % pattern_.size()]);
    return 1;
  }
  int PeekByte(uint8_t& out) override {
    if (at_ >= size_) return 0;
    out = static_cast<uint8_t>(pattern_[at_ % pattern_.size()]);
    return 1;
  }
  // Call it only after a byte was read, since at_ is unsigned. The argument can be ignored because
  // the pattern yields the same byte again.
  int UngetByte(int) override {
    --at_;
    return 1;
  }
  int GetUnit16(uint16_t& out) override {
    uint8_t low, high;
    if (!GetByte(low) || !GetByte(high)) return 0;
    out = static_cast<uint16_t>(low | (high << 8));
    return 1;
  }
  // This source offers neither peeking at units nor going back to a mark, and says so with 0.
  int PeekUnit16(uint16_t&) override { return 0; }
  int Mark() override { return 0; }
  int Reset() override { return 0; }
  int AtEnd() override { return at_ >= size_ ? 1 : 0; }
  int Close() override { return 1; }

 private:
  std::string pattern_;
  uint64_t size_;
  uint64_t at_ = 0;
};

// Counts what it is given and keeps nothing.
class CountingSink final : public lorvex::ByteSink {
 public:
  // The comma expression adds to the count and then yields 1 for success, so the sink itself never
  // stops a conversion.
  int PutByte(int) override { return ++count, 1; }
  int PutUnit16(int) override { return count += 2, 1; }
  int PutString(const char*, int length) override { return count += length, 1; }
  int IsGood() override { return 1; }
  int Close() override { return 1; }
  uint64_t count = 0;
};

// ru_maxrss is the highest resident size the process has reached, in kilobytes on Linux. It never
// falls, so the difference of two readings shows only growth beyond the earlier peak.
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(PlainTextTest, ConvertsAStreamMuchLargerThanItsMemory) {
  const std::string pattern = "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t c\xC3\xB3 d\xE1\xBA\xA5u.\n";
  // Rounds 64 MiB down to whole patterns, so the stream cannot end inside a character: the pattern
  // is 26 bytes long, which gives 67108860 instead of 67108864.
  const uint64_t kSize = ((uint64_t{64} << 20) / pattern.size()) * pattern.size();
  const long before = PeakKilobytes();
  CodecSet codecs;
  GeneratedSource source(pattern, kSize);
  CountingSink sink;
  Recorder recorder(false);
  TextOutput output(*codecs.GetCodec(LORVEX_VNI), LORVEX_VNI, sink, true, recorder);
  EXPECT_TRUE(
      ConvertPlainText(*codecs.GetCodec(LORVEX_UTF8), LORVEX_UTF8, source, output, recorder));
  // Guards against a run that claims success after writing little.
  EXPECT_GT(sink.count, kSize / 2);
  // Holding the input or the output would add tens of megabytes.
  EXPECT_LT(PeakKilobytes() - before, 8 * 1024);
}

#endif  // the peak memory of a process is read through POSIX getrusage

}  // namespace
