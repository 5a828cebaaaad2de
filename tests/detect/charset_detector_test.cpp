/*
 * Feeds small RTF documents from memory to DetectCharset and checks what comes back: the verdict,
 * the charset, the list of fonts with their evidence, and how much input was read. DetectString is
 * the shared path: it wraps a string in a byte source, runs the detector and can report the bytes
 * left over. A table of documents pins the verdicts, one test checks the font evidence in detail,
 * and the last two use oversized documents and the files of the hostile data directory to check
 * the limits on reading and on kept fonts.
 */
#include "detect/charset_detector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "detect/detect_fixtures.h"
#include "lorvex.h"
#include "stream/mem_byte_source.h"

namespace lorvex {
namespace {

using testing::OneFontDocument;

// The byte buffer and the source end with this call, yet the tests read font names from the
// returned Detection, so it must hold no pointers into either. The leftover count is taken after
// detection, so size minus unread is what the detector consumed.
Detection DetectString(const std::string& rtf, int* unread = nullptr) {
  std::vector<uint8_t> bytes(rtf.begin(), rtf.end());
  MemByteSource source(bytes.data(), static_cast<int>(bytes.size()));
  Detection detection = DetectCharset(source);
  if (unread != nullptr) *unread = source.Remaining();
  return detection;
}

struct VerdictCase {
  const char* name;
  std::string rtf;
  Verdict verdict;
  int charset;             // OneCharset, Unicode, Viqr
  // Compared element by element, so the order counts: the charsets must come out as listed here.
  // Rows with another verdict leave it empty, which also checks that the detector reports no mixed
  // charsets for them.
  std::vector<int> mixed;  // Mixed
};

// "cộng hòa" in each charset, in one of its fonts.
const VerdictCase kVerdictCases[] = {
    {"tcvn3", OneFontDocument(" .VnTime", "c\\'e9ng h\\'dfa"), Verdict::OneCharset, 20, {}},
    {"vps", OneFontDocument(" VPS Times", "c\\'b6ng h\\'f2a"), Verdict::OneCharset, 21, {}},
    {"viscii", OneFontDocument(" VN-TienGiang", "c\\'b5ng h\\'f2a"), Verdict::OneCharset, 22, {}},
    {"bkhcm1", OneFontDocument(" VnTimes", "c\\'eeng h\\'cea"), Verdict::OneCharset, 23, {}},
    {"vni", OneFontDocument(" VNI-Times", "co\\'e4ng ho\\'f8a"), Verdict::OneCharset, 40, {}},
    {"bkhcm2", OneFontDocument(" VnTimes2", "c\\'f6\\'e5ng ho\\'e2a"), Verdict::OneCharset, 41, {}},
    {"vietware_x",
     OneFontDocument(" VNtimes new roman", "c\\'e4\\'fcng ho\\'eca"),
     Verdict::OneCharset,
     42,
     {}},
    {"windows_1258",
     OneFontDocument("\\fcharset163 Times New Roman", "c\\'f4\\'f2ng ho\\'cca"),
     Verdict::OneCharset,
     LORVEX_WINCP_1258,
     {}},
    // No font of the tables is a VIETWARE-F font: its documents do not show their charset.
    {"vietware_f_unlisted_font",
     OneFontDocument(" VW Times", "C\\'e8NG H\\'dfA"),
     Verdict::Unknown,
     kNoCharset,
     {}},
    {"mixed_tcvn3_vni_unicode",
     "{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}{\\f2 Times New Roman;}}"
     "\\f0 c\\'e9ng\\par\\f1 Vie\\'e4t\\par\\f2 Vi\\u7879?t}",
     Verdict::Mixed,
     kNoCharset,
     {20, 40, LORVEX_UNICODE}},
    {"tcvn3_with_plain_english_in_times",
     "{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 Times New Roman;}}\\f0 C\\'e9NG\\f1  page 2}",
     Verdict::OneCharset,
     20,
     {}},
    {"tcvn3_with_cafe_in_times",
     "{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 Times New Roman;}}\\f0 C\\'e9NG\\f1  caf\\'e9}",
     Verdict::Mixed,
     kNoCharset,
     {20, LORVEX_UNICODE}},
    {"already_converted",
     OneFontDocument(" Times New Roman", "c\\u7897?ng h\\u242?a"),
     Verdict::Unicode,
     LORVEX_UNICODE,
     {}},
    {"well_known_unicode_font",
     OneFontDocument(" Calibri Light", "hello"),
     Verdict::Unicode,
     LORVEX_UNICODE,
     {}},
    {"viqr_without_legacy_fonts",
     OneFontDocument(" Arial", "Vie^.t Nam xin cha`o ca'c ba.n, ddu+o+`ng pho^'"),
     Verdict::Viqr,
     LORVEX_VIQR,
     {}},
    {"viqr_marks_and_no_font_table",
     "{\\rtf1 Nguye^~n Va(n Ba\\'b4y, Ho^` Chi' Minh}",
     Verdict::Viqr,
     LORVEX_VIQR,
     {}},
    {"english_punctuation_is_not_viqr",
     OneFontDocument(" Arial", "You're right, isn't it? Yes. Call me (at 5) a.s.a.p."),
     Verdict::Unicode,
     LORVEX_UNICODE,
     {}},
    {"no_font_table_eight_bit_text",
     "{\\rtf1\\ansi C\\'e9NG H\\'dfA}",
     Verdict::Unknown,
     kNoCharset,
     {}},
    {"no_font_table_unicode_letters",
     "{\\rtf1\\ansi Vi\\u7879?t Nam}",
     Verdict::Unicode,
     LORVEX_UNICODE,
     {}},
    {"unlisted_font_ascii_text",
     OneFontDocument(" Foo Sans", "plain text"),
     Verdict::Unknown,
     kNoCharset,
     {}},
    {"fonts_without_text",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 .VnTime;}}}",
     Verdict::OneCharset,
     20,
     {}},
    {"empty_input", "", Verdict::Unknown, kNoCharset, {}},
    // The alternative name, the PANOSE digits and embedded data are no part of the name.
    {"alternative_name_not_in_name",
     "{\\rtf1{\\fonttbl{\\f0\\fcharset0 .VnTime{\\*\\panose 02020603050405020304}"
     "{\\*\\falt Times New Roman};}}\\f0 C\\'e9NG}",
     Verdict::OneCharset,
     20,
     {}},
    {"names_read_whatever_the_document_code_page",
     "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 .VnTime;}{\\f1 VNI-Times;}}"
     "\\f0 C\\'e9NG}",
     Verdict::OneCharset,
     20,
     {}},
    {"font_table_without_entry_groups",
     "{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman .VnTime;}\\f1 C\\'e9NG}",
     Verdict::OneCharset,
     20,
     {}},
    // The text is in the TCVN3 font, the VNI font is only listed.
    {"listed_font_without_text_does_not_count",
     "{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}}\\f0 C\\'e9NG}",
     Verdict::OneCharset,
     20,
     {}},
};

TEST(CharsetDetectorTest, GivesTheVerdictOfEachDocument) {
  for (const VerdictCase& c : kVerdictCases) {
    SCOPED_TRACE(c.name);
    const Detection detection = DetectString(c.rtf);
    EXPECT_EQ(detection.verdict, c.verdict);
    EXPECT_EQ(detection.charset, c.charset);
    EXPECT_EQ(std::vector<int>(detection.mixed, detection.mixed + detection.mixedCount), c.mixed);
  }
}

// Covers what the verdict table does not look at: the number, name, charset and character count
// kept for a font entry, and the tallies per charset.
TEST(CharsetDetectorTest, ListsEachFontWithItsCharsetAndCharacters) {
  const Detection detection = DetectString(
      "{\\rtf1{\\fonttbl{\\f0\\froman{\\*\\panose 02020603}.VnTime;}{\\f3 VNI-Times;}"
      "{\\f7\\fcharset2 Symbol;}}\\f0 C\\'e9NG H\\'dfA {\\f3 ab c}\\f7 x\\par\\f9 zz}");
  // Fatal on mismatch, because the loop below indexes three fonts. The text set in \f9 must not
  // add a fourth.
  ASSERT_EQ(detection.fontCount, 3);
  struct Want {
    int number;
    const char* name;
    int charset;
    int64_t characters;
  };
  // Spaces are not counted and an escaped byte is one character: "C\'e9NG H\'dfA" gives 4 + 3 = 7
  // for \f0, "ab c" gives 3 for \f3, and "x" gives 1 for \f7. Leaving the \f3 group adds nothing
  // more to \f0, since only \f7 and \f9 text follows.
  const Want kWant[] = {{0, ".VnTime", 20, 7}, {3, "VNI-Times", 40, 3}, {7, "Symbol", -1, 1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kWant[i].name);
    const FontEvidence& font = detection.fonts[i];
    EXPECT_EQ(font.number, kWant[i].number);
    // Built from pointer and length, so the check does not depend on a terminating zero. The first
    // entry also shows that the \panose group ahead of the name stays out of it.
    EXPECT_EQ(std::string(font.name, font.nameLength), kWant[i].name);
    EXPECT_EQ(font.charset, kWant[i].charset);
    EXPECT_EQ(font.characters, kWant[i].characters);
  }
  // \f9 is in no entry: its text counts as text in no known font, with Symbol's.
  EXPECT_EQ(detection.TallyOf(kNoCharset)->characters, 3);
  EXPECT_EQ(detection.TallyOf(20)->fonts, 1);
  EXPECT_TRUE(detection.hasFontTable);
  EXPECT_TRUE(detection.fontTableClosed);
  EXPECT_FALSE(detection.sampleCut);
}

// Bad input: every document ends in a verdict, and no more than the bound is read.
TEST(CharsetDetectorTest, StaysWithinItsBoundsOnHostileDocuments) {
  // About 84,000 bytes: 5000 entries of 13 characters plus the digits of their number. The case
  // expects no cut, so kDetectScanBytes has to stay above that size. The only text is in the last
  // font, 4999.
  std::string manyFonts = "{\\rtf1{\\fonttbl";
  for (int i = 0; i < 5000; ++i) manyFonts += "{\\f" + std::to_string(i) + " .VnTime;}";
  manyFonts += "}\\f4999 C\\'e9NG}";

  // Runs 4096 bytes past the scan bound inside the font table, so the detector has to decide
  // without a closing brace or body text. VNI-Times is the one listed font that points to a
  // charset, hence OneCharset.
  std::string unclosed = "{\\rtf1{\\fonttbl{\\f0 VNI-Times;}";
  while (unclosed.size() < static_cast<size_t>(kDetectScanBytes) + 4096) {
    unclosed += "{\\f1\\fnil Foo;}";
  }
  std::string longBody = OneFontDocument(" .VnTime", "");
  // Takes off the closing brace of the document so that the repeated text lands inside its group;
  // the brace goes back on after the loop.
  longBody.pop_back();
  while (longBody.size() < static_cast<size_t>(kDetectScanBytes) * 2) longBody += "C\\'e9NG ";
  longBody += "}";
  // The 100 extra bytes must stay above the 64 bytes of slack allowed below: a detector that read
  // this input to its end would consume kDetectScanBytes + 100 and fail the check.
  const std::string noFontTable(static_cast<size_t>(kDetectScanBytes) + 100, 'a');

  struct BoundCase {
    const char* name;
    // A reference to the strings built above, which spares copying the large documents; they must
    // outlive the table.
    const std::string& rtf;
    Verdict verdict;
    bool cut;
  };
  const BoundCase kCases[] = {
      {"thousands_of_fonts", manyFonts, Verdict::OneCharset, false},
      {"font_table_never_closes", unclosed, Verdict::OneCharset, true},
      {"long_body", longBody, Verdict::OneCharset, true},
      {"no_font_table_long_text", noFontTable, Verdict::Unknown, true},
  };
  for (const BoundCase& c : kCases) {
    SCOPED_TRACE(c.name);
    int unread = 0;
    const Detection detection = DetectString(c.rtf, &unread);
    EXPECT_EQ(detection.verdict, c.verdict);
    EXPECT_EQ(detection.sampleCut != 0, c.cut);
    const int64_t read = static_cast<int64_t>(c.rtf.size()) - unread;
    EXPECT_LE(read, kDetectScanBytes + 64);
  }
  // Separates the two counts: fontsTotal and the charset's tally go on to 5000, while the list of
  // kept fonts stops at kEvidenceFonts. Text in a font beyond that list still has to lead to the
  // right verdict.
  const Detection many = DetectString(manyFonts);
  EXPECT_EQ(many.fontsTotal, 5000);
  EXPECT_EQ(many.fontCount, kEvidenceFonts);
  EXPECT_EQ(many.TallyOf(20)->fonts, 5000);
}

// Expects zero bytes left over, so a file put in this directory has to be small enough for the
// detector to read whole, unlike the oversized documents above.
TEST(CharsetDetectorTest, ReadsEveryHostileInputToAnEnd) {
  namespace fs = std::filesystem;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(std::string(LORVEX_TEST_DATA_DIR) + "/hostile")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream file(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string data((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // Starts at -1 so that a count that was never filled in cannot pass for the expected 0.
    int unread = -1;
    const Detection detection = DetectString(data, &unread);
    EXPECT_EQ(unread, 0);
    EXPECT_LE(detection.fontCount, kEvidenceFonts);
  }
}

}  // namespace
}  // namespace lorvex
