#include "office/workbook_convert.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "charset/codec_set.h"
#include "lorvex.h"
#include "office/font_choice.h"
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

std::map<std::string, std::string> Entries(const std::string& package) {
  std::map<std::string, std::string> entries;
  for (auto& [name, data] : ReadZip(package)) entries[name] = data;
  return entries;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Convert(const std::string& input, int source, WorkbookOutcome expected = WorkbookOutcome::Converted) {
  std::string out;
  std::string error;
  EXPECT_EQ(ConvertWorkbook(input, {source, LORVEX_UNICODE}, out, error), expected) << error;
  return out;
}

// The fixture converted, part by part: every text in its font's charset, the shared string
// used in two fonts split, and nothing else changed.
TEST(WorkbookConvertTest, ConvertsTheWorkbookTextByItsFonts) {
  const std::string input = ReadFileBytes(kFixture);
  ASSERT_FALSE(input.empty());
  for (int source : {LORVEX_AUTO, LORVEX_TCVN3}) {
    SCOPED_TRACE(source);
    const std::string output = Convert(input, source);
    const auto before = ReadZip(input);
    const auto after = ReadZip(output);
    ASSERT_EQ(after.size(), before.size());
    const std::set<std::string> changed = {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml", "xl/workbook.xml",
                                           "xl/styles.xml", "xl/comments/comment1.xml", "docProps/core.xml"};
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].first, before[i].first);
      if (changed.count(before[i].first) == 0) EXPECT_EQ(after[i].second, before[i].second) << before[i].first;
      else EXPECT_NE(after[i].second, before[i].second) << before[i].first;
    }

    auto parts = Entries(output);
    const std::string& strings = parts["xl/sharedStrings.xml"];
    EXPECT_TRUE(Contains(strings, "count=\"6\" uniqueCount=\"6\"")) << strings;
    EXPECT_TRUE(Contains(strings, "<si><t>Kính gửi: Ông Nguyễn Văn An,</t></si>"));
    EXPECT_TRUE(Contains(strings, "<si><t>C&#224; ph&#234; s&#7919;a &#273;&#225;</t></si>"));  // Arial: as it was
    EXPECT_TRUE(Contains(strings, "<si><t>CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM</t></si>"));       // capitals font
    // The closing line: kept for the Arial cell (item 3), converted as a new item 5 for .VnTime.
    EXPECT_TRUE(Contains(strings, "<si><t>Tr&#169;n tr&#228;ng c&#182;m &#172;n.</t></si>"));
    EXPECT_TRUE(Contains(strings, "<si><t>Trân trọng cảm ơn.</t></si></sst>"));
    EXPECT_TRUE(Contains(strings, "<t xml:space=\"preserve\">Hà Nội </t>"));
    EXPECT_TRUE(Contains(strings, "<rFont val=\"Arial\"/><sz val=\"11\"/></rPr><t>café</t>"));
    EXPECT_FALSE(Contains(strings, ".VnTime"));

    const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
    EXPECT_TRUE(Contains(sheet, "<c r=\"A3\" s=\"1\" t=\"s\"><v>5</v></c><c r=\"B3\" s=\"2\" t=\"s\"><v>3</v></c>"));
    EXPECT_TRUE(Contains(sheet, "<v>1234.5</v>"));
    EXPECT_TRUE(Contains(sheet, "<f>LEN(A1)&amp;\"H&#181; N&#233;i\"</f>"));  // a formula's literal stays
    EXPECT_TRUE(Contains(sheet, "<t>Chúng tôi trân trọng mời ông đến dự buổi gặp mặt đầu năm tại Hà Nội.</t>"));
    EXPECT_TRUE(Contains(sheet, "<oddHeader>&amp;C&amp;\"Times New Roman,Bold\"Hà Nội</oddHeader>")) << sheet;
    EXPECT_TRUE(Contains(sheet, "<oddFooter>&amp;LTrang &amp;P</oddFooter>"));

    const std::string& workbook = parts["xl/workbook.xml"];
    EXPECT_TRUE(Contains(workbook, "name=\"Hà Nội\" sheetId=\"1\""));
    EXPECT_TRUE(Contains(workbook, "comment=\"Hà Nội\">'Hà Nội'!$A$1</definedName>"));
    EXPECT_TRUE(Contains(parts["xl/styles.xml"], "<font><name val=\"Times New Roman\"/><sz val=\"12\"/></font>"));
    EXPECT_TRUE(Contains(parts["xl/styles.xml"], "<name val=\"Calibri\"/>"));
    EXPECT_TRUE(Contains(parts["xl/comments/comment1.xml"], "<t>Chúng tôi trân trọng mời ông"));
    EXPECT_TRUE(Contains(parts["docProps/core.xml"], "<dc:title xmlns:dc=\"http://purl.org/dc/elements/1.1/\">Kính gửi"));

    // Converted once: an automatic second conversion finds no legacy font.
    Convert(output, LORVEX_AUTO, WorkbookOutcome::Unchanged);
  }
}

// LibreOffice reads the converted workbook and shows the intended Unicode text.
TEST(WorkbookConvertTest, LibreOfficeReadsTheConvertedText) {
  if (!testing::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  const std::string csv = testing::LibreOfficeSave(Convert(ReadFileBytes(kFixture), LORVEX_AUTO), "xlsx",
                                                   "csv:Text - txt - csv (StarCalc):44,34,76", "csv");
  EXPECT_EQ(csv,
            "\"Kính gửi: Ông Nguyễn Văn An,\",Cà phê sữa đá\n"
            "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM,\n"
            "Trân trọng cảm ơn.,Tr\u00a9n tr\u00e4ng c\u00b6m \u00acn.\n"  // the Arial cell as it was
            "Hà Nội café,\n"
            "1234.5,28Hµ Néi\n"
            "Chúng tôi trân trọng mời ông đến dự buổi gặp mặt đầu năm tại Hà Nội.,\n");
}

TEST(WorkbookConvertTest, RenamesSheetReferencesOutsideStringLiterals) {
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
  FontChoices fonts(LORVEX_AUTO, LORVEX_UNICODE, false);
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"&L&\".VnTime\"H\u00b5 &&N\u00e9i&R&P H\u00b5", "&L&\"Times New Roman\"Hà &&Nội&R&P H\u00b5"},
      {"&C&12&K00FF00&\".VnTimeH,Bold\"h\u00b5", "&C&12&K00FF00&\"Times New Roman,Bold\"HÀ"},
      {"&\"Arial,Italic\"H\u00b5&\"-,Regular\"x", "&\"Arial,Italic\"H\u00b5&\"-,Regular\"x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertHeaderFooter(c.text, "Calibri", fonts, converter), c.expected);
}

TEST(WorkbookConvertTest, ReportsWhatIsNoWorkbook) {
  const std::string sheetPath = "xl/worksheets/sheet1.xml";
  const struct {
    std::vector<FixtureEntry> entries;
    const char* reason;
  } cases[] = {
      {{{"word/document.xml", "<w:document/>"}}, "not a workbook"},
      {{{"xl/workbook.xml", "<workbook><sheets/></workbook>"}, {sheetPath, "<worksheet><sheetData>"}},
       "xl/worksheets/sheet1.xml: line 1"},
  };
  for (const auto& c : cases) {
    std::string out;
    std::string error;
    EXPECT_EQ(ConvertWorkbook(MakeZip(c.entries), {LORVEX_AUTO, LORVEX_UNICODE}, out, error), WorkbookOutcome::Failed);
    EXPECT_EQ(error.substr(0, std::string(c.reason).size()), c.reason) << error;
    EXPECT_TRUE(out.empty());
  }
  std::string out;
  std::string error;
  EXPECT_EQ(ConvertWorkbook("PK\3\4 not really", {LORVEX_AUTO, LORVEX_UNICODE}, out, error), WorkbookOutcome::Failed);
}

}  // namespace
}  // namespace lorvex
