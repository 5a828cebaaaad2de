// Malformed and hostile documents: each extracts what the reader delivers, with result 0, and
// nothing is written beyond the caller's buffer (run under the sanitizers for reads and leaks).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lorvex.h"

namespace {

struct Outcome {
  int result;
  std::string text;  // without the terminator
};

// Extracts into a buffer of exactly the capacity, with a guard zone behind it.
Outcome ExtractInto(std::string rtf, int wide, int capacity) {
  InitLorvex();
  std::vector<unsigned char> input(rtf.begin(), rtf.end());
  std::vector<unsigned char> output(static_cast<size_t>(capacity) + 16, 0xA5);
  int inputLength = static_cast<int>(input.size());
  int outputSize = capacity;
  Outcome run;
  run.result = RtfMemExtractText(input.empty() ? nullptr : input.data(), output.data(),
                                 &inputLength, &outputSize, wide);
  for (size_t i = static_cast<size_t>(capacity); i < output.size(); ++i) {
    EXPECT_EQ(output[i], 0xA5) << "byte " << i << " beyond the capacity was written";
  }
  const int terminator = wide ? 2 : 1;
  if (outputSize <= capacity && outputSize >= terminator) {
    run.text.assign(output.begin(), output.begin() + (outputSize - terminator));
  }
  EXPECT_EQ(inputLength, 0);
  return run;
}

Outcome Extract(const std::string& rtf) {
  return ExtractInto(rtf, 0, static_cast<int>(rtf.size()) + 16);
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(std::string(LORVEX_TEST_DATA_DIR) + "/hostile/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ExtractHostileTest, HostileFilesGiveTheReadersText) {
  struct Case {
    const char* file;
    std::string want;
  } cases[] = {
      {"unbalanced_braces.rtf", "abc"},
      {"final_backslash.rtf", "end"},
      {"bad_hex.rtf", "azzb4"},  // a byte that is no hex digit is read as itself
      {"bin_past_end.rtf", "a"},
      {"huge_bin_count.rtf", "a"},
      {"unicode_fallbacks.rtf", "?ABCD\r\nE"},
      {"unclosed_groups.rtf", "a"},
      {"long_control_word.rtf", "ok"},
      {"zero_byte.rtf", std::string("a\0b", 3)},
      {"unterminated_hex.rtf", ""},
      {"huge_uc.rtf", "?\r\nx?y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string rtf = ReadFile(c.file);
    Outcome run = Extract(rtf);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.text, c.want);
    // Too small an output is reported, never overrun, in both forms.
    for (int wide = 0; wide <= 1; ++wide) {
      for (int capacity : {0, 1, 3}) {
        Outcome small = ExtractInto(rtf, wide, capacity);
        EXPECT_TRUE(small.result == 0 || small.result == 6);
      }
    }
  }
}

TEST(ExtractHostileTest, AMillionNestedGroupsAreFreedWithoutRecursion) {
  const int depth = 1000000;
  const std::string balanced = std::string(depth, '{') + "x" + std::string(depth, '}');
  Outcome run = Extract(balanced);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.text, "x");

  // Left open, the frames are freed when the reader goes.
  Outcome open = Extract(std::string(depth, '{') + "y");
  EXPECT_EQ(open.result, 0);
  EXPECT_EQ(open.text, "y");
}

TEST(ExtractHostileTest, AControlWordOfTenThousandLettersTurnsIntoNoText) {
  const std::string word = "\\" + std::string(10000, 'q');
  Outcome run = Extract("{\\rtf1 a" + word + " b" + word + "123456789012345678901234567890123 c}");
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.text, "abc");
}

}  // namespace
