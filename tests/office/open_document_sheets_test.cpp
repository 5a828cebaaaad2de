// OpenDocument spreadsheets and presentations: cells and shapes give their text its font.
#include <gtest/gtest.h>

#include <set>

#include "lorvex.h"
#include "libreoffice_read.h"
#include "office/office_convert.h"
#include "zip_fixture.h"

namespace lorvex {
namespace {

using testing::ReadFileBytes;
using testing::ReadZip;

// An unreadable fixture gives an empty string here, which then fails the Converted check in
// ConvertedXml.
std::string Fixture(const std::string& name) { return ReadFileBytes(LORVEX_TEST_DATA_DIR "/office/" + name); }

// The converted document's XML (the flat file, or every XML part of the package), after a check
// that a package kept its entries and changed only the parts that hold text and fonts.
std::string ConvertedXml(const std::string& input, std::string& output) {
  const PackageOutcome outcome = ConvertPackage(LORVEX_AUTO, LORVEX_UNICODE, input, {}, output);
  EXPECT_EQ(outcome.status, PackageStatus::Converted) << outcome.reason;
  // A flat file lacks the zip signature, so the whole output is already the XML to search.
  if (input.rfind("PK", 0) != 0) return output;
  const auto before = ReadZip(input);
  const auto after = ReadZip(output);
  EXPECT_EQ(after.size(), before.size());
  const std::set<std::string> textParts = {"content.xml", "styles.xml", "meta.xml"};
  std::string xml;
  // Both sizes bound the loop, because the size check above does not stop the test and a lost
  // entry must not cause a read past the end.
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
    EXPECT_EQ(after[i].first, before[i].first);
    // These three parts are joined in entry order for searching and may change; every other entry
    // must come back byte for byte.
    if (textParts.count(before[i].first) != 0) {
      xml += after[i].second;
    } else {
      EXPECT_EQ(after[i].second, before[i].second) << before[i].first;
    }
  }
  return xml;
}

TEST(OpenDocumentSheetsTest, CellStylesGiveTheirTextItsFont) {
  for (const char* name : {"legacy_sheet.ods", "legacy_sheet.fods"}) {
    SCOPED_TRACE(name);
    std::string output;
    const std::string xml = ConvertedXml(Fixture(name), output);
    // The angle brackets tie each match to a whole text node, so a run converted only in part does
    // not match.
    for (const char* text : {">Kính gửi: Ông Nguyễn Văn An,<", ">Cà phê sữa đá<",
                             ">CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM<", ">Trân trọng cảm ơn. <", ">café<",
                             "<dc:title>Kính gửi</dc:title>"}) {
      EXPECT_NE(xml.find(text), std::string::npos) << text;
    }
    // The value is left without its closing quote, so the search also catches longer names such as
    // .VnTimeH.
    EXPECT_EQ(xml.find("svg:font-family=\".VnTime"), std::string::npos);
  }
  // The XML checks above have run by now; skipping drops only the reading by LibreOffice.
  if (!testing::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  std::string output;
  ConvertedXml(Fixture("legacy_sheet.ods"), output);
  // The first field is quoted because its text holds a comma, and the last row ends in a comma for
  // its empty second cell. The number 1234.5 must pass through untouched.
  EXPECT_EQ(testing::LibreOfficeSave(output, "ods", "csv:Text - txt - csv (StarCalc):44,34,76", "csv"),
            "\"Kính gửi: Ông Nguyễn Văn An,\",Cà phê sữa đá\n"
            "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM,1234.5\n"
            "Trân trọng cảm ơn. café,\n");
}

TEST(OpenDocumentSheetsTest, ShapeStylesGiveTheirTextItsFont) {
  for (const char* name : {"legacy_deck.odp", "legacy_deck.fodp"}) {
    SCOPED_TRACE(name);
    std::string output;
    const std::string xml = ConvertedXml(Fixture(name), output);
    for (const char* text : {">CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM<", ">Kính gửi: Ông Nguyễn Văn An,<",
                             ">Trân trọng cảm ơn. <", ">Cà phê sữa đá<"}) {
      EXPECT_NE(xml.find(text), std::string::npos) << text;
    }
  }
  if (!testing::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  std::string output;
  ConvertedXml(Fixture("legacy_deck.odp"), output);
  // Saving as a flat file gives one XML text that can be searched without unzipping.
  const std::string flat = testing::LibreOfficeSave(output, "odp", "fodp", "fodp");
  for (const char* text : {">CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM<", ">Kính gửi: Ông Nguyễn Văn An,<"}) {
    EXPECT_NE(flat.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace lorvex
