// Hostile documents through the conversion exports: every run ends, converts what follows a
// bad token, writes the structure it read, and never writes into the caller's input.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "api/convert_rtf.h"
#include "api/convert_test_support.h"
#include "lorvex.h"
#include "stream/byte_source.h"
#include "stream/mem_byte_sink.h"
#include "testing/tool_runs.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

using lorvex::testing::MemConvert;

std::string Hostile(const std::string& name) {
  return lorvex::testing::ReadFile(std::string(LORVEX_TEST_DATA_DIR) + "/hostile/" + name);
}

TEST(HostileConvertTest, HostileFilesConvertWholeAndEnd) {
  struct Case {
    const char* file;
    int source;
    int target;
    std::string want;
  } cases[] = {
      // An escaped backslash joins the one beyond the formatting once, not at every end test.
      {"join_backslash_twice.rtf", LORVEX_VIQR, LORVEX_UNICODE, "{\\rtf1 \\\\\\b }"},
      {"join_backslash_group.rtf", LORVEX_VIQR, LORVEX_UNICODE, "{\\rtf1 \\\\{}}"},
      {"join_backslash_bare.rtf", LORVEX_VIQR, LORVEX_UTF8, "\\\\\\a "},
      // A bad first token is copied, and the document after it converted.
      {"close_before_open.rtf", LORVEX_TCVN3, LORVEX_UNICODE, "}{\\rtf1 abc}"},
      {"bad_hex_first.rtf", LORVEX_VNI, LORVEX_UNICODE, "\\'zz{\\rtf1 abc}"},
      {"bad_hex_before_brace.rtf", LORVEX_VNI, LORVEX_UNICODE, "\\'4{\\rtf1 abc}"},
      {"unicode_then_close_first.rtf", LORVEX_UNICODE, LORVEX_UNICODE, "\\u7871\\'3f}{\\rtf1 abc}"},
      // Parameters keep their meaning when their digits do not fit the token.
      {"bin_long_param.rtf", LORVEX_VIQR, LORVEX_UNICODE, "{\\rtf1 \\bin6 {}\\}x}"},
      {"font_long_param.rtf", LORVEX_VNI, LORVEX_UNICODE,
       "{\\rtf1{\\fonttbl{\\f1\\fcharset0 Times New Roman;}}\\f1 a}"},
      // No character beyond 16 bits: the word is copied and its fallback stays text.
      {"unicode_out_of_range.rtf", LORVEX_UNICODE, LORVEX_UTF8,
       "{\\rtf1 \\u65536 x\\u2147483647 y}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const lorvex::testing::ConvertResult run = MemConvert(c.source, c.target, Hostile(c.file), 0);
    EXPECT_EQ(run.result, LORVEX_OK);
    EXPECT_EQ(run.output, c.want);
  }
}

TEST(HostileConvertTest, ASaturatedSinkEndsTheRunWithTheRequiredSize) {
  InitLorvex();
  std::string rtf = Hostile("join_backslash_twice.rtf");
  std::vector<unsigned char> input(rtf.begin(), rtf.end());
  unsigned char output[4];
  int inputLength = static_cast<int>(input.size());
  int outputSize = sizeof output;
  EXPECT_EQ(RtfMemConvert(LORVEX_VIQR, LORVEX_UNICODE, input.data(), output, &inputLength,
                          &outputSize, 0),
            LORVEX_WRITE_FAILED);
  EXPECT_EQ(outputSize, 14);  // "{\rtf1 \\\b }" and the terminator
}

TEST(HostileConvertTest, EveryCallConvertsTheSameDocumentToTheSameBytes) {
  // The escape state of the backslash-x target must not carry over from one call to the next.
  const std::string rtf = "{\\rtf1 a\\u7879?a}";
  const lorvex::testing::ConvertResult first =
      MemConvert(LORVEX_UNICODE, LORVEX_HEX_ESCAPE, rtf, 0);
  const lorvex::testing::ConvertResult second =
      MemConvert(LORVEX_UNICODE, LORVEX_HEX_ESCAPE, rtf, 0);
  EXPECT_EQ(first.result, LORVEX_OK);
  EXPECT_EQ(first.output, second.output);
  EXPECT_EQ(first.output.substr(0, 8), "{\\rtf1 a");
}

TEST(HostileConvertTest, ANullStreamIsRefused) {
  InitLorvex();
  EXPECT_EQ(RtfFileStreamConvert(LORVEX_TCVN3, LORVEX_UNICODE, nullptr, stdout, 0),
            LORVEX_BAD_LENGTH);
  EXPECT_EQ(RtfFileStreamConvert(LORVEX_TCVN3, LORVEX_UNICODE, stdin, nullptr, 0),
            LORVEX_BAD_LENGTH);
}

// A source over bytes that notes how far beyond its mark a lookahead reads: what a stream
// that cannot seek would have to keep for the Reset.
class LookaheadMeter final : public lorvex::ByteSource {
 public:
  explicit LookaheadMeter(std::string bytes) : bytes_(std::move(bytes)) {}
  int GetByte(uint8_t& out) override {
    if (position_ >= bytes_.size()) return 0;
    out = static_cast<uint8_t>(bytes_[position_++]);
    if (marked_ && position_ - mark_ > deepest_) deepest_ = position_ - mark_;
    return 1;
  }
  int PeekByte(uint8_t& out) override {
    if (position_ >= bytes_.size()) return 0;
    out = static_cast<uint8_t>(bytes_[position_]);
    return 1;
  }
  int UngetByte(int) override {
    if (position_ > 0) --position_;
    return 1;
  }
  int GetUnit16(uint16_t&) override { return 0; }
  int PeekUnit16(uint16_t&) override { return 0; }
  int Mark() override {
    mark_ = position_;
    marked_ = true;
    return 1;
  }
  int Reset() override {
    if (!marked_) return 0;
    position_ = mark_;
    marked_ = false;  // the reader resets once per lookahead
    return 1;
  }
  int AtEnd() override { return position_ >= bytes_.size(); }
  int Close() override { return 1; }
  size_t Deepest() const { return deepest_; }

 private:
  std::string bytes_;
  size_t position_ = 0;
  size_t mark_ = 0;
  bool marked_ = false;
  size_t deepest_ = 0;
};

TEST(HostileConvertTest, TheJoinLookaheadGivesUpPastItsBound) {
  // A big ignored destination between a letter and the mark that would complete it.
  const std::string big(1 << 20, 'x');
  const std::string rtf = "{\\rtf1 Vie{\\*\\comment " + big + "}^.t}";
  LookaheadMeter source(rtf);
  std::vector<uint8_t> output(rtf.size() + 64);
  lorvex::MemByteSink sink(output.data(), static_cast<int>(output.size()));
  EXPECT_EQ(lorvex::ConvertRtf(LORVEX_VIQR, LORVEX_UNICODE, source, sink, 0), LORVEX_OK);
  EXPECT_LE(source.Deepest(), size_t{65 * 1024});
  // The mark beyond the bound stays where it stands; a near one joins its letter.
  const std::string out(output.begin(), output.begin() + sink.RequiredSize());
  EXPECT_NE(out.find("{\\rtf1 Vie{"), std::string::npos);
  EXPECT_NE(out.find(big + "}^.t}"), std::string::npos);
  EXPECT_EQ(MemConvert(LORVEX_VIQR, LORVEX_UNICODE, "{\\rtf1 Vie{\\b }^.t}", 0).output,
            "{\\rtf1 Vi\\'ea{\\b }.t}");
}

#if defined(__linux__)
// size bytes of read-only memory: the document, then zero bytes.
class ReadOnlyPages {
 public:
  ReadOnlyPages(const std::string& content, size_t size) : size_(size) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(p, MAP_FAILED);
    std::memcpy(p, content.data(), content.size());
    mprotect(p, size, PROT_READ);
    data_ = static_cast<const unsigned char*>(p);
  }
  ~ReadOnlyPages() { munmap(const_cast<unsigned char*>(data_), size_); }
  const unsigned char* data() const { return data_; }

 private:
  size_t size_;
  const unsigned char* data_;
};

TEST(HostileConvertTest, ReadOnlyInputIsReadAndNeverWritten) {
  InitLorvex();
  // Every place where the reader gives a byte back: after a control word, a \u fallback, a
  // bad hex digit.
  const std::string rtf = "{\\rtf1 \\b x\\u7871\\'4{\\i y}\\'zz}";
  ReadOnlyPages input(rtf, static_cast<size_t>(sysconf(_SC_PAGESIZE)));
  for (int counted = 0; counted < 2; ++counted) {
    SCOPED_TRACE(counted ? "counted" : "zero-terminated");
    std::vector<unsigned char> output(256);
    int inputLength = counted ? static_cast<int>(rtf.size()) : -1;
    int outputSize = static_cast<int>(output.size());
    EXPECT_EQ(RtfMemConvert(LORVEX_UNICODE, LORVEX_UTF8, input.data(), output.data(), &inputLength,
                            &outputSize, 0),
              LORVEX_OK);
    inputLength = counted ? static_cast<int>(rtf.size()) : -1;
    outputSize = static_cast<int>(output.size());
    EXPECT_EQ(RtfMemExtractText(input.data(), output.data(), &inputLength, &outputSize, 1),
              LORVEX_OK);
  }
}

TEST(HostileConvertTest, AZeroTerminatedDocumentBeyondIntMaxIsRefusedNotCut) {
  InitLorvex();
  // INT_MAX + 1 MiB of text without a zero byte: one page of memory mapped again and again,
  // then a zero page.
  const size_t chunk = size_t{1} << 20;
  const size_t chunks = (static_cast<size_t>(INT_MAX) + chunk) / chunk + 1;
  const size_t total = (chunks + 1) * chunk;
  int fd = memfd_create("lorvex-text", 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(chunk)), 0);
  void* page = mmap(nullptr, chunk, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ASSERT_NE(page, MAP_FAILED);
  std::memset(page, 'a', chunk);
  munmap(page, chunk);
  char* base = static_cast<char*>(
      mmap(nullptr, total, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
  ASSERT_NE(base, MAP_FAILED);
  for (size_t i = 0; i < chunks; ++i) {
    ASSERT_NE(mmap(base + i * chunk, chunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0), MAP_FAILED);
  }
  close(fd);
  const unsigned char* input = reinterpret_cast<const unsigned char*>(base);
  unsigned char output[16];
  int inputLength = -1;
  int outputSize = sizeof output;
  EXPECT_EQ(RtfMemConvert(LORVEX_TCVN3, LORVEX_UTF8, input, output, &inputLength, &outputSize, 0),
            LORVEX_BAD_LENGTH);
  inputLength = -1;
  outputSize = sizeof output;
  EXPECT_EQ(RtfMemExtractText(input, output, &inputLength, &outputSize, 0), LORVEX_BAD_LENGTH);
  munmap(base, total);
}
#endif

}  // namespace
