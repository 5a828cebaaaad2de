/*
 * Drives the RTF reader over short inputs held in memory and checks the tokens it gives and the
 * state it keeps. Table tests go through Tokenize, which turns each token into one line with
 * Describe, so a whole reading compares as a list of strings. State tests mostly use
 * ReaderFixture, which owns the bytes, the source and the reader, and step to a counted token
 * before looking at code page, font, destination or offset. Others test the font table by itself.
 * PrepareKeywordIndex runs before the first NextToken of every reader.
 */
#include "rtf/rtf_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "rtf/control_word_table.h"
#include "stream/mem_byte_source.h"

namespace lorvex {
namespace {

// Printable bytes stand for themselves and the rest become hex: A gives A, a space gives 0x20, a
// carriage return 0x0d. The buffer also holds a full 16-bit value such as 0xffff with its
// terminator.
std::string ByteText(unsigned b) {
  if (b > 0x20 && b < 0x7F) return std::string(1, static_cast<char>(b));
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02x", b);
  return hex;
}

// One line per token: "text A", "uni 1EA3 ?" (isUnicode: unit, then byteValue), "word fs -24
// #row sp", "{", "}"; then " bin" while inBinary, "@S/@T/@E/@U" outside Normal, "!r" for a
// non-zero result.
std::string Describe(const RtfReader& reader, int result) {
  const RtfToken& t = reader.token();
  std::string s;
  switch (t.kind) {
    case TokenKind::Text:
      if (t.isUnicode) {
        char unit[8];
        std::snprintf(unit, sizeof unit, "%04X", t.unit);
        s = std::string("uni ") + unit + " " + ByteText(t.byteValue);
      } else {
        s = "text " + ByteText(t.unit);
      }
      break;
    case TokenKind::ControlWord:
      s = "word ";
      if (t.nameLength == 0) {
        s += "<empty>";
      } else if (t.nameLength == 1) {
        // A control symbol can be an unprintable byte: a backslash before a carriage return gives
        // word 0x0d.
        s += ByteText(static_cast<unsigned char>(t.name[0]));
      } else {
        s += t.name;
      }
      if (t.hasParam) s += std::string(" ") + t.paramText;
      // A negative index adds nothing, as for \fs, which the keyword table does not hold. The
      // expected lists contain these numbers, so moving a row of that table changes them.
      if (t.keywordIndex >= 0) s += " #" + std::to_string(t.keywordIndex);
      if (t.spaceDelimited) s += " sp";
      break;
    case TokenKind::GroupOpen:
      s = "{";
      break;
    case TokenKind::GroupClose:
      s = "}";
      break;
    case TokenKind::None:
      s = "none";
      break;
  }
  if (reader.inBinary()) s += " bin";
  const char* destinations = "-STEU";
  if (reader.destination() != RtfDestination::Normal) {
    s += std::string(" @") + destinations[static_cast<int>(reader.destination())];
  }
  if (result != ReadOk) s += " !" + std::to_string(result);
  return s;
}

std::vector<std::string> Tokenize(const std::string& rtf, int plainText) {
  PrepareKeywordIndex();
  std::vector<uint8_t> data(rtf.begin(), rtf.end());
  MemByteSource source(data.data(), static_cast<int>(data.size()));
  RtfReader reader(source);
  reader.SetPlainTextMode(plainText);
  std::vector<std::string> out;
  for (;;) {
    const int result = reader.NextToken();
    // Only kind None ends the loop. An error result does not, so the tokens after a bad one are
    // checked too: \'4G gives word ' with !4, then text 4 and text G.
    if (reader.token().kind == TokenKind::None) break;
    out.push_back(Describe(reader, result));
  }
  return out;
}

using Tokens = std::vector<std::string>;

struct TokenCase {
  const char* name;
  // 1 turns words with a text equivalent into text, so \par reads as text 0x0d; 0 keeps them as
  // words for conversion.
  int plainText;
  std::string rtf;
  Tokens want;
};

const TokenCase kTokenCases[] = {
    {"plain_par",
     1,
     "{\\rtf1 A\\par B}",
     {"{", "word rtf 1 sp", "text A", "text 0x0d", "text B", "}"}},
    {"conversion_par",
     0,
     "{\\rtf1 A\\par B}",
     {"{", "word rtf 1 sp", "text A", "word par #46 sp", "text B", "}"}},
    {"substitutes_plain",
     1,
     "\\tab\\emdash\\endash\\ldblquote\\cell\\line",
     {"text 0x09", "text 0x97", "text 0x96", "text \"", "text 0x09", "text 0x0d"}},
    {"escaped_specials_conversion", 0, "\\\\\\{\\}", {"text \\", "text {", "text }"}},
    {"escaped_specials_plain", 1, "\\\\\\{\\}", {"text \\", "text {", "text }"}},
    {"negative_param", 0, "\\fs-24x", {"word fs -24", "text x"}},
    {"dash_without_digits", 0, "\\fs-x", {"word fs", "text x"}},
    {"control_symbol", 0, "\\~\\-x", {"word ~", "word -", "text x"}},
    {"escaped_line_break_conversion", 0, "\\\r", {"word 0x0d #30"}},
    {"escaped_line_break_plain", 1, "\\\n", {"text 0x0d"}},
    {"hex_1252", 0, "\\'e2", {"text 0xe2"}},
    {"hex_1258",
     0,
     "\\ansicpg1258\\'e2\\'d2",
     {"word ansicpg 1258 #36", "uni 00E2 0xe2", "uni 0309 ?"}},
    {"hex_1250", 0, "\\ansicpg1250\\'8a", {"word ansicpg 1250 #36", "uni 0160 ?"}},
    {"ansicpg_without_param",
     0,
     "\\ansicpg1258\\ansicpg \\'e2",
     {"word ansicpg 1258 #36", "word ansicpg #36 sp", "text 0xe2"}},
    {"bad_hex", 0, "\\'4Gx", {"word ' #33 !4", "text 4", "text G", "text x"}},
    {"bad_hex_before_brace", 0, "\\'4{x}", {"word ' #33 !4", "text 4", "{", "text x", "}"}},
    {"long_param_reformatted",
     0,
     "\\bin000000000000000000000000000000000000002 ab",
     {"word bin 2 #31 sp bin", "text a bin", "text b bin"}},
    {"unicode_beyond_16_bits", 0, "\\u65536 x", {"word u 65536 #34 sp", "text x"}},
    {"unicode_far_beyond", 0, "\\u2147483647 x", {"word u 2147483647 #34 sp", "text x"}},
    {"hex_at_end", 0, "\\'4", {"word ' #33 !7"}},
    {"unicode_fallback", 0, "\\u7855?", {"uni 1EAF ?"}},
    {"unicode_hex_fallback", 0, "\\u7855\\'e2", {"uni 1EAF 0xe2"}},
    {"unicode_fallback_last_byte", 0, "\\u233e", {"uni 00E9 e"}},
    {"unicode_brace", 0, "\\u7855{x}", {"uni 1EAF ? !8", "{", "text x", "}"}},
    {"unicode_negative", 0, "\\u-4000?", {"uni F060 ?"}},
    {"unicode_below_16_bits", 0, "\\u-32769?", {"word u -32769 #34", "text ?"}},
    {"unicode_line_breaks_skipped", 0, "\\u7879\r\nx", {"uni 1EC7 x"}},
    {"unicode_then_control_word", 0, "\\u7843\\par", {"uni 1EA3 ?", "word par #46"}},
    {"unicode_then_control_word_plain", 1, "\\u7843\\par x", {"uni 1EA3 ?", "text 0x0d", "text x"}},
    {"unicode_then_unicode", 0, "\\u7843\\u7845?", {"uni 1EA3 ?", "uni 1EA5 ?"}},
    {"unicode_then_final_backslash", 0, "\\u7843\\", {"uni 1EA3 ? !8", "word <empty> !7"}},
    {"uc0", 0, "\\uc0\\u7879 t", {"word uc 0 #53", "uni 1EC7 ?", "text t"}},
    {"uc2", 0, "\\uc2\\u7879 abc", {"word uc 2 #53", "uni 1EC7 a", "text c"}},
    {"uc2_hex_counts_one",
     0,
     "\\uc2\\u7879\\'e1\\'e2c",
     {"word uc 2 #53", "uni 1EC7 0xe1", "text c"}},
    {"uc2_brace_ends_fallback", 0, "\\uc2\\u7879a}", {"word uc 2 #53", "uni 1EC7 a !8", "} !1"}},
    {"uc_scoped_by_group", 0, "{\\uc0}\\u7879 t", {"{", "word uc 0 #53", "}", "uni 1EC7 t"}},
    {"line_breaks_conversion",
     0,
     "\\b\r\nX\r\nY",
     {"word b", "text 0x0d", "text 0x0a", "text X", "text Y"}},
    {"line_breaks_plain", 1, "\\b\r\nX\r\n", {"word b", "text X"}},
    {"final_backslash", 0, "abc\\", {"text a", "text b", "text c", "word <empty> !7"}},
    {"unbalanced_close", 0, "}a{", {"} !1", "text a", "{"}},
    {"zero_byte_is_text", 0, std::string("a\0b", 3), {"text a", "text 0x00", "text b"}},
    {"bin_data",
     0,
     "\\bin3 {\\}x",
     {"word bin 3 #31 sp bin", "text { bin", "text \\ bin", "text } bin", "text x"}},
    {"bin_zero", 0, "\\bin0 x", {"word bin 0 #31 sp", "text x"}},
    {"bin_past_end", 0, "\\bin9 ab", {"word bin 9 #31 sp bin", "text a bin", "text b bin"}},
    {"bin_in_skipped_group",
     0,
     "{\\pict\\bin2 }{x}",
     {"{", "word pict #17 @S", "word bin 2 #31 sp bin @S", "text } bin @S", "text { bin @S",
      "text x @S", "}"}},
    {"star_unknown_plain",
     1,
     "{\\*\\foo t}u",
     {"{", "word * #32", "word foo sp @S", "text t @S", "}", "text u"}},
    {"star_unknown_conversion",
     0,
     "{\\*\\foo t}",
     {"{", "word * #32", "word foo sp", "text t", "}"}},
    {"star_known_plain",
     1,
     "{\\*\\fonttbl x}",
     {"{", "word * #32", "word fonttbl #6 sp @T", "text x @T", "}"}},
    {"skipped_group_ignores_specials",
     1,
     "{\\xe\\u7843?\\'e2}",
     {"{", "word xe #27 @S", "word u 7843 #34 @S", "text ? @S", "word ' #33 @S", "text e @S",
      "text 2 @S", "}"}},
    {"userprops", 0, "{\\userprops a}", {"{", "word userprops #28 sp @U", "text a @U", "}"}},
    // Double-byte code pages: the byte after a lead byte is its trail, even \, { or } raw; a
    // trail written \'hh is the escape; a trail that could lead does not lead again.
    {"shift_jis_raw_trails_are_text",
     0,
     "{{\\ansicpg932 \\'83\\\\'95\\\x83{\x83}}\\b}",
     {"{", "{", "word ansicpg 932 #36 sp", "uni 30FB ?", "uni 005C \\", "uni 30FB ?", "uni 005C \\",
      "uni 30FB ?", "uni 007B {", "uni 30FB ?", "uni 007D }", "}", "word b", "}"}},
    {"shift_jis_escaped_trail_and_trail_in_lead_range",
     0,
     "{\\ansicpg932 \\'83\\'5c\\'83\\'83\\\\b}",
     {"{", "word ansicpg 932 #36 sp", "uni 30FB ?", "uni 005C \\", "uni 30FB ?", "uni 30FB ?",
      "text \\", "uni 0062 b", "}"}},
    {"big5_and_gbk_leads_take_raw_braces",
     0,
     "{\\ansicpg950 \xa4}x}{\\ansicpg936 \xb0{y}",
     {"{", "word ansicpg 950 #36 sp", "uni 003F ?", "uni 007D }", "uni 0078 x", "}", "{",
      "word ansicpg 936 #36 sp", "uni 003F ?", "uni 007B {", "uni 0079 y", "}"}},
    {"single_byte_code_page_keeps_syntax",
     0,
     "{\\ansicpg1251 \\'e0\\b}",
     {"{", "word ansicpg 1251 #36 sp", "uni 0430 ?", "word b", "}"}},
};

TEST(RtfReaderTest, TokenizesTableOfCases) {
  for (const TokenCase& c : kTokenCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tokenize(c.rtf, c.plainText), c.want);
  }
}

TEST(RtfReaderTest, OverlongWordsAndParametersStayInTheirFields) {
  // Names keep 39 characters. Further letters are read and dropped, so 60 letters followed by 12
  // still give the parameter 12.
  const std::string letters(60, 'a');
  const std::string thousands(10000, 'z');
  struct Case {
    const char* name;
    std::string rtf;
    Tokens want;
  } cases[] = {
      {"long_name",
       "\\" + letters + "12 x",
       {"word " + letters.substr(0, 39) + " 12 sp", "text x"}},
      {"ten_thousand_letters", "\\" + thousands + "x", {"word " + thousands.substr(0, 39)}},
      {"long_name_no_lookup",
       "\\" + std::string(39, 'p') + "ar x",
       {"word " + std::string(39, 'p') + " sp", "text x"}},
      {"long_param", "\\fs" + std::string(50, '7') + "x", {"word fs 2147483647", "text x"}},
      {"long_negative_param",
       "\\fs-" + std::string(40, '1') + " x",
       {"word fs -2147483648 sp", "text x"}},
      {"leading_zeros_beyond_the_field",
       "\\fs" + std::string(40, '0') + "24x",
       {"word fs 24", "text x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tokenize(c.rtf, 0), c.want);
  }
}

// A value past either end of int32_t stops at that end: 2147483648 gives INT32_MAX and -2147483649
// gives INT32_MIN. The number must not wrap on the way, even with 29 digits.
TEST(RtfReaderTest, ParametersBeyondTheIntRangeSaturate) {
  struct Case {
    std::string rtf;
    int32_t param;
  } cases[] = {
      {"\\fs2147483647", INT32_MAX},
      {"\\fs2147483648", INT32_MAX},
      {"\\fs99999999999999", INT32_MAX},
      {"\\fs-2147483648", INT32_MIN},
      {"\\fs-2147483649", INT32_MIN},
      {"\\fs-" + std::string(29, '9'), INT32_MIN},
      {"\\fs007", 7},
  };
  PrepareKeywordIndex();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    std::vector<uint8_t> data(c.rtf.begin(), c.rtf.end());
    MemByteSource source(data.data(), static_cast<int>(data.size()));
    RtfReader reader(source);
    reader.NextToken();
    EXPECT_EQ(reader.token().param, c.param);
  }
}

// A reader over text that it owns, for the state tests.
struct ReaderFixture {
  explicit ReaderFixture(const std::string& rtf) : data(rtf.begin(), rtf.end()) {
    PrepareKeywordIndex();
  }
  // Members are initialized in this order and each is built from the one before: source gets a
  // pointer into data, and reader gets source. Reordering them would use a member before it
  // exists.
  std::vector<uint8_t> data;
  MemByteSource source{data.data(), static_cast<int>(data.size())};
  RtfReader reader{source};

  // Ignores results and leaves the reader on the last token read, so the counts in the tests
  // include that token.
  void Skip(int tokens) {
    for (int i = 0; i < tokens; ++i) reader.NextToken();
  }
};

// Counts the bytes the reader takes, to show how often it goes over the same input.
class CountingSource final : public ByteSource {
 public:
  explicit CountingSource(const std::string& text)
      : data_(text.begin(), text.end()), inner_(data_.data(), static_cast<int>(data_.size())) {}
  // Each call counts, also one that takes a byte again after UngetByte or Reset; peeks do not
  // count.
  int GetByte(uint8_t& out) override { return ++reads, inner_.GetByte(out); }
  int PeekByte(uint8_t& out) override { return inner_.PeekByte(out); }
  int UngetByte(int byte) override { return inner_.UngetByte(byte); }
  int GetUnit16(uint16_t& out) override { return inner_.GetUnit16(out); }
  int PeekUnit16(uint16_t& out) override { return inner_.PeekUnit16(out); }
  int Mark() override { return inner_.Mark(); }
  int Reset() override { return inner_.Reset(); }
  int AtEnd() override { return inner_.AtEnd(); }
  int Close() override { return inner_.Close(); }
  long reads = 0;

 private:
  // Declared before inner_, which gets a pointer into it during construction.
  std::vector<uint8_t> data_;
  MemByteSource inner_;
};

TEST(RtfReaderTest, AControlWordEndsALongFallbackAtOnce) {
  // A huge \uc must not make the reader go over the word after \u once per fallback due.
  PrepareKeywordIndex();
  const std::string rtf = "\\uc100000\\u7879\\par x";
  CountingSource source(rtf);
  RtfReader reader(source);
  std::vector<std::string> tokens;
  for (;;) {
    const int result = reader.NextToken();
    if (reader.token().kind == TokenKind::None) break;
    tokens.push_back(Describe(reader, result));
  }
  EXPECT_EQ(tokens, (Tokens{"word uc 100000 #53", "uni 1EC7 ?", "word par #46 sp", "text x"}));
  // The input has 21 bytes, so 42 reads are allowed: room to take each byte twice. Going over \par
  // again for each of the 100000 fallbacks would pass that at once.
  EXPECT_LE(source.reads, static_cast<long>(2 * rtf.size()));
}

TEST(RtfReaderTest, FontTableRecordsCodePagesAndFontsSelectThem) {
  ReaderFixture f(
      "{\\fonttbl{\\f0\\fcharset163 .VnTime;}{\\f1\\fcharset0 Arial;}{\\f3\\fcharset2 Symbol;}"
      "{\\f4 Plain;}}\\f0 \\f2 ");
  int selections = 0;
  // The comma reads a token first and then tests it, so the loop body never sees the None that
  // ends the input.
  while (f.reader.NextToken(), f.reader.token().kind != TokenKind::None) {
    // The \f words inside the font table are left out by their destination, which leaves the \f0
    // and \f2 after it.
    if (f.reader.token().kind == TokenKind::ControlWord &&
        f.reader.destination() == RtfDestination::Normal &&
        std::string(f.reader.token().name) == "f") {
      ++selections;
      if (f.reader.token().param == 0) {
        EXPECT_EQ(f.reader.codePage(), 1258);
      } else {
        // Font 2 is not in the table: it still becomes the current number, but the code page falls
        // back to the default.
        EXPECT_EQ(f.reader.codePage(), f.reader.defaultCodePage());
        EXPECT_EQ(f.reader.fontNumber(), 2);
      }
    }
  }
  // Without this count the checks in the loop could pass by never running.
  EXPECT_EQ(selections, 2);
  // Charset -1 means that the entry had no \fcharset. Fonts 3 and 4 get no code page from their
  // charset and end up with 1252 here.
  struct Want {
    int number, codePage, charset;
  } wants[] = {{0, 1258, 163}, {1, 1252, 0}, {3, 1252, 2}, {4, 1252, -1}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.number);
    const FontInfo* info = f.reader.FindFont(w.number);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->codePage, w.codePage);
    EXPECT_EQ(info->charset, w.charset);
  }
  EXPECT_EQ(f.reader.FindFont(2), nullptr);
}

TEST(RtfReaderTest, FontEntriesOutsideGroupsAreEachRecorded) {
  ReaderFixture f("{\\fonttbl\\f0 A;\\f1 B;}");
  f.Skip(7);  // up to "B"
  // Font 1 is found although neither its semicolon nor the closing brace has been read; entries
  // without braces of their own do not wait for them.
  EXPECT_NE(f.reader.FindFont(0), nullptr);
  EXPECT_NE(f.reader.FindFont(1), nullptr);
  EXPECT_EQ(f.reader.fontNumber(), 1);
  EXPECT_EQ(f.reader.destination(), RtfDestination::FontEntry);
}

// The numbers -1, 99 and 199 differ by multiples of 100, so a hash by that remainder puts them
// together. A lookup must compare the number itself: 199 was not added and must not find 99.
TEST(FontCodePageTableTest, NumbersSharingABucketAreToldApart) {
  FontCodePageTable fonts;
  fonts.Add(-1, 1250, 0);
  fonts.Add(99, 1258, 1);
  fonts.Add(99, 1252, 0);  // already recorded: no change
  ASSERT_NE(fonts.Find(-1), nullptr);
  ASSERT_NE(fonts.Find(99), nullptr);
  EXPECT_EQ(fonts.Find(-1)->codePage, 1250);
  EXPECT_EQ(fonts.Find(99)->codePage, 1258);
  EXPECT_EQ(fonts.Find(99)->capsMark, 1);
  EXPECT_EQ(fonts.Find(199), nullptr);
  fonts.Clear();
  EXPECT_EQ(fonts.Find(99), nullptr);
}

TEST(RtfReaderTest, SymbolAndOtherCodePagesConvertTextBytes) {
  // A symbol font keeps its bytes raw; an unknown code page keeps the byte value as its unit.
  ReaderFixture f("{\\fonttbl{\\f5\\fcharset2 S;}}\\f5\\'e2\\ansicpg99999\\'e2");
  f.reader.SetSymbolFontCodePage(kSymbolCodePage);  // as the extraction reads symbol fonts
  f.Skip(11);
  EXPECT_EQ(f.reader.token().kind, TokenKind::Text);
  EXPECT_EQ(f.reader.token().unit, 0xE2);
  EXPECT_EQ(f.reader.token().isUnicode, 0);
  f.Skip(2);
  // \ansicpg takes effect at once, over the page of the selected font.
  EXPECT_EQ(f.reader.codePage(), 99999);
  EXPECT_EQ(f.reader.token().unit, 0xE2);
  EXPECT_EQ(f.reader.token().isUnicode, 1);
  EXPECT_EQ(f.reader.token().byteValue, 0xE2);
}

TEST(RtfReaderTest, CharsetsMapToCodePages) {
  // The second argument comes back when the charset names no page of its own; 7 cannot be mistaken
  // for one of the mapped pages. Charset -163 must not be taken for 163.
  EXPECT_EQ(RtfReader::CharsetToCodePage(0, 7), 1252);
  EXPECT_EQ(RtfReader::CharsetToCodePage(163, 7), 1258);
  EXPECT_EQ(RtfReader::CharsetToCodePage(238, 7), 1250);
  EXPECT_EQ(RtfReader::CharsetToCodePage(2, 7), 7);
  EXPECT_EQ(RtfReader::CharsetToCodePage(-163, 7), 7);
}

TEST(RtfReaderTest, PlainRestoresTheDocumentCodePageAndGroupsRestoreTheirs) {
  ReaderFixture f("\\ansicpg1250{\\ansicpg1258}\\'e2{\\plain}");
  f.Skip(4);
  EXPECT_EQ(f.reader.defaultCodePage(), 1258);  // \ansicpg outlives its group
  EXPECT_EQ(f.reader.codePage(), 1250);         // the group restored its code page
  f.Skip(1);
  EXPECT_EQ(f.reader.token().unit, 0x00E2);
  // \plain takes the document's default, by now 1258, and not the 1250 in force before its group.
  f.Skip(2);
  EXPECT_EQ(f.reader.codePage(), 1258);
}

TEST(RtfReaderTest, TokenStartIsTheOffsetOfEachTokensFirstByte) {
  struct Case {
    const char* name;
    int plainText;
    std::string rtf;
    std::vector<int64_t> starts;
  } cases[] = {
      {"words_and_text", 0, "{\\b x}", {0, 1, 4, 5}},
      {"dropped_line_breaks", 0, "a\r\nb", {0, 3}},
      {"given_back_control_word", 0, "\\u7843\\par x", {0, 6, 11}},
      {"bin_data", 0, "\\bin2 ab", {0, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderFixture f(c.rtf);
    f.reader.SetPlainTextMode(c.plainText);
    std::vector<int64_t> starts;
    while (f.reader.NextToken(), f.reader.token().kind != TokenKind::None) {
      starts.push_back(f.reader.tokenStart());
    }
    EXPECT_EQ(starts, c.starts);
  }
}

TEST(RtfReaderTest, RestoreReturnsToTheSnapshotAfterGroupsOpenAndClose) {
  ReaderFixture f("{\\f1{\\xe A}{{x}}}");
  f.Skip(5);  // standing on "A" inside \xe
  ASSERT_EQ(f.reader.token().kind, TokenKind::Text);
  const int64_t start = f.reader.tokenStart();
  ASSERT_EQ(f.reader.Snapshot(), 1);
  f.reader.SetPlainTextMode(1);
  f.Skip(4);  // } { { x
  // The lookahead has closed the \xe group, so its frame is popped by now and Restore must bring
  // it back.
  EXPECT_EQ(f.reader.destination(), RtfDestination::Normal);
  EXPECT_EQ(f.reader.token().unit, 'x');
  ASSERT_EQ(f.reader.Restore(), 1);
  // A snapshot is used up by its Restore, so a second one reports 0.
  EXPECT_EQ(f.reader.Restore(), 0);
  EXPECT_EQ(f.reader.token().kind, TokenKind::Text);
  EXPECT_EQ(f.reader.token().unit, 'A');
  EXPECT_EQ(f.reader.tokenStart(), start);
  EXPECT_EQ(f.reader.destination(), RtfDestination::Skipped);
  EXPECT_EQ(f.reader.plainTextMode(), 0);
  // The frame popped during the lookahead is still there to pop again.
  Tokens rest;
  // An error also ends the loop, which leaves the list short and fails the comparison below.
  while (f.reader.NextToken() == ReadOk && f.reader.token().kind != TokenKind::None) {
    rest.push_back(Describe(f.reader, ReadOk));
  }
  EXPECT_EQ(rest, (Tokens{"}", "{", "{", "text x", "}", "}", "}"}));
  EXPECT_EQ(f.reader.fontNumber(), 0);
}

TEST(RtfReaderTest, SnapshotCarriesTheGivenBackBytes) {
  ReaderFixture f("\\u7843\\par x");
  f.reader.NextToken();
  // In its search for a fallback the reader has gone into \par and given it back, so those bytes
  // are pending when the snapshot is taken.
  ASSERT_EQ(f.reader.Snapshot(), 1);
  f.Skip(2);
  EXPECT_EQ(f.reader.token().unit, 'x');
  f.reader.Restore();
  f.reader.NextToken();
  EXPECT_EQ(Describe(f.reader, ReadOk), "word par #46 sp");
  EXPECT_EQ(f.reader.tokenStart(), 6);
}

TEST(RtfReaderTest, SnapshotCarriesTheUnicodeSkipCount) {
  ReaderFixture f("\\uc0{\\uc2 a}\\u7879 t");
  f.Skip(1);
  ASSERT_EQ(f.reader.Snapshot(), 1);
  f.Skip(3);  // { \uc2 a
  f.reader.Restore();
  f.Skip(5);
  EXPECT_EQ(Describe(f.reader, ReadOk), "uni 1EC7 ?");
}

TEST(RtfReaderTest, DestroyingDuringASnapshotFreesEveryFrame) {
  // Run under the sanitizers: no frame may leak or be freed twice.
  ReaderFixture f("{{{a}}}{{");
  f.Skip(4);
  ASSERT_EQ(f.reader.Snapshot(), 1);
  // The lookahead closes the three groups open at the snapshot and opens two more, and the fixture
  // is then destroyed without Restore. Frames popped and frames added must both be freed, each
  // once.
  f.Skip(5);
}

TEST(RtfReaderTest, SeekTextStopsAtTheNextBodyTextInAConvertibleCodePage) {
  ReaderFixture f("\\b{\\info x}\\par y");
  f.reader.NextToken();
  // Needed for the 13 below: in conversion mode \par stays a word and is not text.
  f.reader.SetPlainTextMode(1);
  EXPECT_EQ(f.reader.SeekText(), 1);
  EXPECT_EQ(f.reader.token().unit, 13);  // \par reads as text here
  EXPECT_EQ(f.reader.SeekText(), 1);     // the current token counts
  EXPECT_EQ(f.reader.token().unit, 13);

  ReaderFixture other("\\ansicpg99999 y");
  other.reader.NextToken();
  // Text is found, but its code page cannot be converted, so the result is 0 with the reader
  // standing on that text.
  EXPECT_EQ(other.reader.SeekText(), 0);
  EXPECT_EQ(other.reader.token().kind, TokenKind::Text);

  ReaderFixture none("\\b{\\info x}");
  none.reader.NextToken();
  // The only text is inside \info, which is not body text, so the seek finds nothing.
  EXPECT_EQ(none.reader.SeekText(), 0);
}

TEST(FontCodePageTableTest, KeepsEveryFontThroughGrowthWhateverItsNumber) {
  // Numbers that share low digits or low bits, at the ends of the int range and negative.
  std::vector<int> numbers = {INT32_MIN, INT32_MAX, 0, -1};
  for (int i = 1; i <= 500; ++i) {
    numbers.push_back(i * 100);
    numbers.push_back(i * 4096 + 1);
    numbers.push_back(-i * 65536);
  }
  FontCodePageTable fonts;
  for (size_t i = 0; i < numbers.size(); ++i) {
    // Pages run from 1250 to 1258 in turn, so a mix-up of neighbours shows. The repeat below
    // offers page 1, which no font here has, so an overwrite would show as well.
    fonts.Add(numbers[i], 1250 + static_cast<int>(i % 9), static_cast<int>(i % 2));
    fonts.Add(numbers[i], 1, 1);  // a second entry of one number changes nothing
  }
  for (size_t i = 0; i < numbers.size(); ++i) {
    SCOPED_TRACE(numbers[i]);
    const FontInfo* info = fonts.Find(numbers[i]);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->number, numbers[i]);
    EXPECT_EQ(info->codePage, 1250 + static_cast<int>(i % 9));
    EXPECT_EQ(info->capsMark, static_cast<int>(i % 2));
  }
  EXPECT_EQ(fonts.Find(7), nullptr);
  // Up to the bound, and no further: the record of a huge font table stays small.
  for (int n = 2; n <= 101; ++n) fonts.Add(-n, 1250, 0);
  // The 4 + 3 * 500 = 1504 numbers from before and the 100 of the loop above are all different.
  // Beyond counts those that found no room; the repeated entries are not in the sum.
  EXPECT_EQ(fonts.Beyond(), numbers.size() + 100 - FontCodePageTable::kMaxFonts);
  // Counted in order of adding, -32 is number 1535 and -100 is number 1603, so these two checks
  // hold only while kMaxFonts lies from 1535 to 1602.
  EXPECT_NE(fonts.Find(-32), nullptr);
  EXPECT_EQ(fonts.Find(-100), nullptr);
  EXPECT_EQ(fonts.AllocationFailed(), 0);
}

}  // namespace
}  // namespace lorvex
