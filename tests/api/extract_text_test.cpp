/*
 * Runs RtfMemExtractText on small RTF strings held in memory and compares the result code, stored
 * bytes and reported sizes with tables of expected values. Extract makes the call on a copy of the
 * input and returns what came back as an Extraction, while Wide builds the expected bytes for the
 * 16-bit form. The table tests loop over their cases under a SCOPED_TRACE, so a failure names its
 * case. The bad-length test calls the function directly, and the table row test goes through
 * ExtractUnits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/convert_test_support.h"
#include "lorvex.h"

namespace {

// What one call left behind. outputSize is the size the call reported, which can exceed the
// capacity: kHello with 5 bytes of room stores 5 and reports 13.
struct Extraction {
  int result;
  std::string output;  // the stored bytes, up to the reported size or the capacity
  int outputSize;
  int inputLength;
};

constexpr int kRoomy = 1 << 16;

// Runs RtfMemExtractText over a copy of rtf; length -1 appends a zero byte to the input.
Extraction Extract(const std::string& rtf, int wide, int capacity = kRoomy, int length = -2) {
  InitLorvex();
  std::vector<unsigned char> input(rtf.begin(), rtf.end());
  int inputLength = length == -2 ? static_cast<int>(input.size()) : length;
  // The zero byte goes in after inputLength is set, so the call has to find the end itself. It
  // also makes an empty document non-empty here, so a valid pointer is passed instead of null.
  if (length == -1) input.push_back(0);
  // The four extra '#' bytes are a guard zone that the call is not told about. They also show
  // which bytes within the capacity stayed unwritten.
  std::vector<unsigned char> output(static_cast<size_t>(capacity) + 4, '#');
  int outputSize = capacity;
  Extraction e;
  e.result =
      RtfMemExtractText(input.empty() ? nullptr : input.data(),
                        capacity == 0 ? nullptr : output.data(), &inputLength, &outputSize, wide);
  e.outputSize = outputSize;
  e.inputLength = inputLength;
  // Clamped because the reported size may be larger than the buffer; without this, assign would
  // read past the end of output.
  const int stored = outputSize < capacity ? outputSize : capacity;
  e.output.assign(output.begin(), output.begin() + (stored > 0 ? stored : 0));
  EXPECT_EQ(std::string(output.end() - 4, output.end()), "####") << "wrote beyond the capacity";
  return e;
}

// Lays out each unit low byte first, the order the 16-bit form stores: U+1EA3 becomes A3 1E. No
// terminator is added, so callers append two zero bytes.
std::string Wide(const std::u16string& units) {
  std::string bytes;
  for (char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

const std::string kHello = "{\\rtf1 Hello\\par World}";
// The explicit length keeps the embedded zero: 5 + 2 + 5 characters and the terminator make 13.
const std::string kHelloText("Hello\r\nWorld\0", 13);

TEST(ExtractTextTest, FollowsTheMemoryBufferConvention) {
  // On result 6 the output holds what fitted and wantSize is still the full requirement,
  // terminator included. A counted input length ends at 0, while -1 is left as it was. In
  // unit_never_split, 12 units fill 24 of 25 bytes; the last byte stays '#' because half a
  // terminator is not written.
  struct Case {
    const char* name;
    std::string rtf;
    int wide;
    int capacity;
    int length;  // -2: the input's size
    int wantResult;
    std::string wantOutput;
    int wantSize;
    int wantLength;
  } cases[] = {
      {"empty", "", 0, kRoomy, -2, 0, std::string(1, '\0'), 1, 0},
      {"empty_wide", "", 1, kRoomy, -2, 0, std::string(2, '\0'), 2, 0},
      {"empty_nul_terminated", "", 0, kRoomy, -1, 0, std::string(1, '\0'), 1, -1},
      {"hello", kHello, 0, kRoomy, -2, 0, kHelloText, 13, 0},
      {"hello_wide", kHello, 1, kRoomy, -2, 0, Wide(u"Hello\r\nWorld") + std::string(2, '\0'), 26,
       0},
      {"trailing_zero_dropped", kHello + std::string(1, '\0'), 0, kRoomy, -2, 0, kHelloText, 13, 0},
      {"nul_terminated", kHello, 0, kRoomy, -1, 0, kHelloText, 13, -1},
      {"output_too_small", kHello, 0, 5, -2, 6, "Hello", 13, 0},
      {"terminator_does_not_fit", kHello, 0, 12, -2, 6, kHelloText.substr(0, 12), 13, 0},
      {"measure_only", kHello, 0, 0, -2, 6, "", 13, 0},
      {"unit_never_split", kHello, 1, 25, -2, 6, Wide(u"Hello\r\nWorld") + "#", 26, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Extraction e = Extract(c.rtf, c.wide, c.capacity, c.length);
    EXPECT_EQ(e.result, c.wantResult);
    EXPECT_EQ(e.output, c.wantOutput);
    EXPECT_EQ(e.outputSize, c.wantSize);
    EXPECT_EQ(e.inputLength, c.wantLength);
  }
}

TEST(ExtractTextTest, BadInputLengthTouchesNothing) {
  InitLorvex();
  unsigned char input[] = "{\\rtf1 x}";
  unsigned char output[4] = {'#', '#', '#', '#'};
  // Extract uses -2 as its own marker for the input's size and would replace it, so this test
  // passes the value straight to the call.
  int inputLength = -2;
  int outputSize = 4;
  EXPECT_EQ(RtfMemExtractText(input, output, &inputLength, &outputSize, 0), -1);
  EXPECT_EQ(inputLength, -2);
  EXPECT_EQ(outputSize, 4);
  EXPECT_EQ(std::string(output, output + 4), "####");
}

TEST(ExtractTextTest, ExtractsBodyTextInBothForms) {
  struct Case {
    const char* name;
    std::string rtf;
    std::string want8;
    std::u16string want16;
  } cases[] = {
      {"hex_1252", "\\'e9", "\xe9", u"\u00e9"},
      {"unicode_above_latin1", "\\u7843?", "?", u"\u1ea3"},
      {"unicode_latin1", "\\u233?", "\xe9", u"\u00e9"},
      {"emdash_1252", "\\emdash", "\x97", u"\u2014"},
      {"endash_1258", "\\ansicpg1258\\endash", "\x96", u"\u2013"},
      {"combining_mark_1258", "\\ansicpg1258 a\\'d2", "a?", u"a\u0309"},
      {"hex_1250", "\\ansicpg1250\\'b9\\'e9", "?\xe9", u"\u0105\u00e9"},
      {"raw_1252_high_byte", "\x80", "\x80", u"\u20ac"},
      {"skipped_destinations",
       "{\\info x}{\\fonttbl{\\f0 Arial;}}{\\*\\foo y}{\\pict z}{\\stylesheet s}{\\foo w}", "w",
       u"w"},
      {"user_props", "{\\userprops p}q", "q", u"q"},
      {"raw_line_ends_dropped", "a\r\nb\n", "ab", u"ab"},
      {"escaped_line_end", "\\'0d", "\r\n", u"\r\n"},
      {"tabs_and_quotes", "\\tab\\cell\\ldblquote\\rdblquote", "\t\t\"\"", u"\t\t\"\""},
      {"rows_and_lines", "a\\row b\\line c", "a\r\nb\r\nc", u"a\r\nb\r\nc"},
      {"bin_data_skipped", "\\bin2 abc", "c", u"c"},
      {"escaped_specials", "\\{\\}\\\\", "{}\\", u"{}\\"},
      {"unicode_then_control_word", "\\u7843\\par x", "?\r\nx", u"\u1ea3\r\nx"},
      {"unicode_then_unicode", "\\u7843\\u7845?", "??", u"\u1ea3\u1ea5"},
      {"uc0", "\\uc0\\u7879 t", "?t", u"\u1ec7t"},
      {"uc2", "\\uc2\\u7879 abc", "ac", u"\u1ec7c"},
      {"unicode_negative", "\\u-3913?", "?", u"\uf0b7"},
      {"symbol_font", "{\\fonttbl{\\f3\\fcharset2 Symbol;}}\\f3\\'b7 a", "\xb7 a", u"\uf0b7 a"},
      {"uc_scoped", "{\\uc0\\u7879}\\u7879 t", "?t", u"\u1ec7\u1ec7"},
      {"header_ends_its_paragraph", "{\\header Header}Body", "Header\r\nBody", u"Header\r\nBody"},
      {"footer_with_its_own_par", "{\\footerl F\\par}B", "F\r\nB", u"F\r\nB"},
      {"empty_header_adds_nothing", "A\\par{\\headerr}B", "A\r\nB", u"A\r\nB"},
      {"nested_groups_in_header", "{\\header {\\b H}x}B", "Hx\r\nB", u"Hx\r\nB"},
      {"mac_code_page", "\\mac \\'ee\\'f2\\'f3", "\xd3\xda\xdb", u"\u00d3\u00da\u00db"},
      {"pc_code_page", "\\pc \\'82", "\xe9", u"\u00e9"},
      {"pca_code_page", "\\pca \\'d5", "?", u"\u0131"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Extraction narrow = Extract(c.rtf, 0);
    EXPECT_EQ(narrow.result, 0);
    EXPECT_EQ(narrow.output, c.want8 + std::string(1, '\0'));
    Extraction wide = Extract(c.rtf, 1);
    EXPECT_EQ(wide.result, 0);
    EXPECT_EQ(wide.output, Wide(c.want16) + std::string(2, '\0'));
  }
}

TEST(ExtractTextTest, ExtractsTheBundledExample) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset0 Times New Roman;}}\n"
      "{\\info{\\title Hello}}\n"
      "\\f0 Xin ch\\u224\\'e0o th\\u7871\\'3f gi\\u7899\\'3fi!\\par\n"
      "Hello, world.\\par\n}\n";
  Extraction e = Extract(rtf, 1);
  EXPECT_EQ(e.result, 0);
  EXPECT_EQ(e.output,
            Wide(u"Xin ch\u00e0o th\u1ebf gi\u1edbi!\r\nHello, world.\r\n") + std::string(2, '\0'));
}

// Cells are separated by tabs; a row ends with its line, not with a tab after its last cell.
TEST(ExtractTextTest, RowsEndWithoutATrailingTab) {
  // The second row has an empty last cell, so one tab remains after "c", and its \row is found
  // even though it sits in another group. The final \cell has no \row after it and keeps its tab.
  EXPECT_EQ(
      lorvex::testing::ExtractUnits("{\\rtf1\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row"
                                    "\\trowd\\cellx1000 c\\cell\\cell }{\\row }d\\cell}"),
      u"a\tb\r\nc\t\r\nd\t");
}

}  // namespace
