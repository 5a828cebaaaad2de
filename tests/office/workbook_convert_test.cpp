/*
 * Checks the conversion of Excel workbooks from legacy Vietnamese fonts to Unicode. Whole-package
 * tests run a stored workbook through ConvertPackage, compare its entries before and after, and
 * have LibreOffice read the result. Smaller ones call the steps for sheet references in formulas
 * and for header codes directly, with their own tables of inputs and results. The rest cover
 * refusals: malformed parts, and a named source charset that the fonts do not bear out.
 */
#include "office/workbook_convert.h"

#include "office/office_convert.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "charset/codec_set.h"
#include "lorvex.h"
#include "office/font_choice.h"
#include "office/package_fonts.h"
#include "office/package_text.h"
#include "libreoffice_read.h"
#include "zip_fixture.h"

namespace lorvex {
namespace {

using testing::FixtureEntry;
using testing::MakeZip;
using testing::ReadFileBytes;
using testing::ReadZip;

const char* const kFixture = LORVEX_TEST_DATA_DIR "/office/legacy_workbook.xlsx";

// Gives access by entry name, for checks where order does not matter; if a name occurred twice,
// the later entry would win.
std::map<std::string, std::string> Entries(const std::string& package) {
  std::map<std::string, std::string> entries;
  for (auto& [name, data] : ReadZip(package)) entries[name] = data;
  return entries;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Checks the outcome on the way, so callers state only the status they expect. The kind must be
// Workbook even when nothing was converted, and a failed check does not stop the caller.
std::string Convert(const std::string& input, int source, PackageStatus expected = PackageStatus::Converted) {
  std::string out;
  const PackageOutcome outcome = ConvertPackage(source, LORVEX_UNICODE, input, {}, out);
  EXPECT_EQ(outcome.status, expected) << outcome.reason;
  EXPECT_EQ(outcome.kind, PackageKind::Workbook);
  return out;
}

// The fixture converted, part by part: every text in its font's charset, the shared string
// used in two fonts split, and nothing else changed.
TEST(WorkbookConvertTest, ConvertsTheWorkbookTextByItsFonts) {
  const std::string input = ReadFileBytes(kFixture);
  ASSERT_FALSE(input.empty());
  // Detecting the charset and naming the right one must lead to the same result.
  for (int source : {LORVEX_AUTO, LORVEX_TCVN3}) {
    SCOPED_TRACE(source);
    const std::string output = Convert(input, source);
    const auto before = ReadZip(input);
    const auto after = ReadZip(output);
    ASSERT_EQ(after.size(), before.size());
    // The list works both ways: a listed part must differ from the input, and a part not listed
    // must be identical.
    const std::set<std::string> changed = {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml", "xl/workbook.xml",
                                           "xl/styles.xml", "xl/comments/comment1.xml", "docProps/core.xml"};
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].first, before[i].first);
      if (changed.count(before[i].first) == 0) EXPECT_EQ(after[i].second, before[i].second) << before[i].first;
      else EXPECT_NE(after[i].second, before[i].second) << before[i].first;
    }

    auto parts = Entries(output);
    const std::string& strings = parts["xl/sharedStrings.xml"];
    // Six items, numbered 0 to 5: the string split in two adds number 5 at the end, so the indexes
    // already used by cells stay valid.
    EXPECT_TRUE(Contains(strings, "count=\"6\" uniqueCount=\"6\"")) << strings;
    EXPECT_TRUE(Contains(strings, "<si><t>Kính gửi: Ông Nguyễn Văn An,</t></si>"));
    // An item left alone keeps even its character references, while converted items are written as
    // plain characters.
    EXPECT_TRUE(Contains(strings, "<si><t>C&#224; ph&#234; s&#7919;a &#273;&#225;</t></si>"));  // Arial: as it was
    EXPECT_TRUE(Contains(strings, "<si><t>CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM</t></si>"));       // capitals font
    // The closing line: kept for the Arial cell (item 3), converted as a new item 5 for .VnTime.
    EXPECT_TRUE(Contains(strings, "<si><t>Tr&#169;n tr&#228;ng c&#182;m &#172;n.</t></si>"));
    EXPECT_TRUE(Contains(strings, "<si><t>Trân trọng cảm ơn.</t></si></sst>"));
    // A rich text item is converted run by run: this run had a legacy font, and the Arial run
    // after it keeps its é.
    EXPECT_TRUE(Contains(strings, "<t xml:space=\"preserve\">Hà Nội </t>"));
    EXPECT_TRUE(Contains(strings, "<rFont val=\"Arial\"/><sz val=\"11\"/></rPr><t>café</t>"));
    EXPECT_FALSE(Contains(strings, ".VnTime"));

    const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
    // Both cells showed the same shared string. A3, with a legacy font, moves to the new item 5,
    // while B3 keeps item 3.
    EXPECT_TRUE(Contains(sheet, "<c r=\"A3\" s=\"1\" t=\"s\"><v>5</v></c><c r=\"B3\" s=\"2\" t=\"s\"><v>3</v></c>"));
    EXPECT_TRUE(Contains(sheet, "<v>1234.5</v>"));
    EXPECT_TRUE(Contains(sheet, "<f>LEN(A1)&amp;\"H&#181; N&#233;i\"</f>"));  // a formula's literal stays
    EXPECT_TRUE(Contains(sheet, "<t>Chúng tôi trân trọng mời ông đến dự buổi gặp mặt đầu năm tại Hà Nội.</t>"));
    // The header names its font inside its text, so the code is renamed there; the Bold style and
    // the centring code remain.
    EXPECT_TRUE(Contains(sheet, "<oddHeader>&amp;C&amp;\"Times New Roman,Bold\"Hà Nội</oddHeader>")) << sheet;
    EXPECT_TRUE(Contains(sheet, "<oddFooter>&amp;LTrang &amp;P</oddFooter>"));

    const std::string& workbook = parts["xl/workbook.xml"];
    // The sheet's name changes, so the defined name that refers to it must change with it or it
    // would point to no sheet.
    EXPECT_TRUE(Contains(workbook, "name=\"Hà Nội\" sheetId=\"1\""));
    EXPECT_TRUE(Contains(workbook, "comment=\"Hà Nội\">'Hà Nội'!$A$1</definedName>"));
    EXPECT_TRUE(Contains(parts["xl/styles.xml"], "<font><name val=\"Times New Roman\"/><sz val=\"12\"/></font>"));
    EXPECT_TRUE(Contains(parts["xl/styles.xml"], "<name val=\"Calibri\"/>"));
    EXPECT_TRUE(Contains(parts["xl/comments/comment1.xml"], "<t>Chúng tôi trân trọng mời ông"));
    EXPECT_TRUE(Contains(parts["docProps/core.xml"], "<dc:title xmlns:dc=\"http://purl.org/dc/elements/1.1/\">Kính gửi"));

    // Converted once: a second conversion finds nothing to convert, and a named one says why.
    Convert(output, LORVEX_AUTO, PackageStatus::Unchanged);
    // Naming the source still converts nothing, but the status differs from the automatic case so
    // that the caller can explain why.
    Convert(output, LORVEX_TCVN3, PackageStatus::SourceMismatch);
  }
}

// LibreOffice reads the converted workbook and shows the intended Unicode text.
TEST(WorkbookConvertTest, LibreOfficeReadsTheConvertedText) {
  if (!testing::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  const std::string csv = testing::LibreOfficeSave(Convert(ReadFileBytes(kFixture), LORVEX_AUTO), "xlsx",
                                                   "csv:Text - txt - csv (StarCalc):44,34,76", "csv");
  // The 28 is worked out by LibreOffice from the formula LEN(A1) followed by a literal: the
  // converted first cell has 28 characters, one for each Vietnamese letter. The literal after it
  // stays in its old form.
  EXPECT_EQ(csv,
            "\"Kính gửi: Ông Nguyễn Văn An,\",Cà phê sữa đá\n"
            "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM,\n"
            "Trân trọng cảm ơn.,Tr\u00a9n tr\u00e4ng c\u00b6m \u00acn.\n"  // the Arial cell as it was
            "Hà Nội café,\n"
            "1234.5,28Hµ Néi\n"
            "Chúng tôi trân trọng mời ông đến dự buổi gặp mặt đầu năm tại Hà Nội.,\n");
}

TEST(WorkbookConvertTest, RenamesSheetReferencesOutsideStringLiterals) {
  // Maps old sheet names to new ones. A name counts as a reference only when an exclamation mark
  // follows it, so a bare name is left alone, quoted or not.
  const std::map<std::string, std::string> renamed = {{"Hµ Néi", "Hà Nội"}, {"B¶ng", "Bảng"}};
  const struct {
    const char* formula;
    const char* expected;
  } cases[] = {
      {"'Hµ Néi'!A1+1", "'Hà Nội'!A1+1"},
      {"SUM(B¶ng!A1:A3)", "SUM('Bảng'!A1:A3)"},
      {"\"'Hµ Néi'!A1\"&B¶ng", "\"'Hµ Néi'!A1\"&B¶ng"},  // a literal, and a name that is no reference
      {"'Other'!A1&\"a\"\"b\"", "'Other'!A1&\"a\"\"b\""},
      {"'Hµ Néi'", "'Hµ Néi'"},
  };
  for (const auto& c : cases) EXPECT_EQ(RenameSheetReferences(c.formula, renamed), c.expected) << c.formula;
}

TEST(WorkbookConvertTest, HeaderFooterStretchesTakeTheFontTheCodesName) {
  CodecSet codecs;
  PackageText converter(codecs, LORVEX_UNICODE);
  ASSERT_TRUE(converter.Ready());
  // The fonts used by the cases are registered and a sample of TCVN3 text is counted before Decide
  // runs, since with automatic detection the choice has to come from the text seen.
  PackageFonts packageFonts(LORVEX_AUTO, LORVEX_UNICODE, 1, codecs);
  for (const char* name : {".VnTime", ".VnTimeH", "Arial", "Calibri", "-"}) packageFonts.Intern(name);
  packageFonts.CountText(0, U"H\u00b5 N\u00e9i");
  FontChoices fonts(packageFonts);
  PackageOutcome outcome;
  ASSERT_TRUE(fonts.Decide(LORVEX_AUTO, {}, outcome));
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"&L&\".VnTime\"H\u00b5 &&N\u00e9i&R&P H\u00b5", "&L&\"Times New Roman\"Hà &&Nội&R&P H\u00b5"},
      {"&C&12&K00FF00&\".VnTimeH,Bold\"h\u00b5", "&C&12&K00FF00&\"Times New Roman,Bold\"HÀ"},
      {"&\"Arial,Italic\"H\u00b5&\"-,Regular\"x", "&\"Arial,Italic\"H\u00b5&\"-,Regular\"x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertHeaderFooter(c.text, "Calibri", fonts, &converter), c.expected);
}

TEST(WorkbookConvertTest, ReportsWhatCannotBeRead) {
  const std::string sheetPath = "xl/worksheets/sheet1.xml";
  // One part stops before its elements are closed and the other closes them in the wrong order.
  // The reason has to name the part at fault, not just the package.
  const struct {
    std::vector<FixtureEntry> entries;
    const char* reason;
  } cases[] = {
      {{{"xl/workbook.xml", "<workbook><sheets/></workbook>"}, {sheetPath, "<worksheet><sheetData>"}},
       "xl/worksheets/sheet1.xml: line 1"},
      {{{"xl/workbook.xml", "<workbook/>"}, {"xl/sharedStrings.xml", "<sst><si><t>a</si></sst>"}},
       "xl/sharedStrings.xml: line 1"},
  };
  for (const auto& c : cases) {
    std::string out;
    const PackageOutcome outcome = ConvertPackage(LORVEX_AUTO, LORVEX_UNICODE, MakeZip(c.entries), {}, out);
    EXPECT_EQ(outcome.status, PackageStatus::Failed);
    // Compares only as many characters as the expected start has, leaving the rest of the message
    // open.
    EXPECT_EQ(outcome.reason.substr(0, std::string(c.reason).size()), c.reason) << outcome.reason;
    EXPECT_TRUE(out.empty());
  }
}

// A named source the workbook's fonts do not show is refused unless forced.
TEST(WorkbookConvertTest, ChecksANamedSource) {
  const std::string input = ReadFileBytes(kFixture);
  std::string out;
  // The status is a refusal, and the output must stay empty so that no caller can save it by
  // mistake.
  EXPECT_EQ(ConvertPackage(LORVEX_VNI, LORVEX_UNICODE, input, {}, out).status, PackageStatus::SourceMismatch);
  EXPECT_TRUE(out.empty());
  PackageOptions force;
  // The same source and input now go through, which shows that the mismatch alone had stopped
  // them.
  force.force = true;
  EXPECT_EQ(ConvertPackage(LORVEX_VNI, LORVEX_UNICODE, input, force, out).status, PackageStatus::Converted);
  const PackageOutcome detected = DetectPackageCharset(input);
  EXPECT_EQ(detected.kind, PackageKind::Workbook);
  EXPECT_EQ(detected.detection.verdict, Verdict::Mixed);  // TCVN3 and the Unicode (Arial) cells
  // Starts at zero, so a detection that lists no TCVN3 at all fails the check below as well.
  int tcvn3Fonts = 0;
  for (const CharsetTally& tally : detected.detection) {
    if (tally.charset == LORVEX_TCVN3) tcvn3Fonts = tally.fonts;
  }
  EXPECT_EQ(tcvn3Fonts, 2);
}

}  // namespace
}  // namespace lorvex
