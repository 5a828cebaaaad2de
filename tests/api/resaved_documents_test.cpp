// Legacy documents as word processors that work in Unicode save them again: the legacy bytes
// come as \u characters with the byte as fallback, \-, \~ and the quote words.
#include <gtest/gtest.h>

#include <string>

#include "api/convert_test_support.h"
#include "lorvex.h"
#include "testing/iconv_convert.h"
#include "testing/tool_runs.h"

namespace lorvex {
namespace {

using testing::ConvertResult;
using testing::ExtractUnits;
using testing::MemConvert;

std::string Utf8(const std::u16string& units) {
  testing::Bytes in;
  for (char16_t unit : units) {
    in.push_back(static_cast<uint8_t>(unit & 0xFF));
    in.push_back(static_cast<uint8_t>(unit >> 8));
  }
  testing::Bytes out;
  EXPECT_TRUE(testing::IconvConvert("UTF-8", "UTF-16LE", in, out));
  std::string text(out.begin(), out.end());
  // Paragraphs end in CR LF in the extracted text, in LF in the expected files.
  std::string lines;
  for (char c : text) {
    if (c != '\r') lines += c;
  }
  return lines;
}

std::string Document(const char* font, const std::string& body) {
  return std::string("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset0 ") + font +
         ";}{\\f1\\fswiss\\fcharset0 Arial;}}\\f0 " + body + "}";
}

// Saved by LibreOffice 7.4 from legacy documents, directly and through .doc
// (scripts/make_resaved_fixtures.py).
TEST(ResavedDocumentsTest, LibreOfficeDocumentsConvertToTheirText) {
  const struct {
    const char* name;
    int source;
  } kFixtures[] = {
      {"tcvn3", LORVEX_TCVN3},
      {"tcvn3_via_doc", LORVEX_TCVN3},
      {"tcvn3_mixed", LORVEX_TCVN3},
      {"tcvn3_mixed_via_doc", LORVEX_TCVN3},
      {"vps", LORVEX_VPS},
      {"viscii", LORVEX_VISCII},
      {"viscii_via_doc", LORVEX_VISCII},
      {"vni", LORVEX_VNI},
      {"vni_via_doc", LORVEX_VNI},
  };
  const std::string dir = std::string(LORVEX_TEST_DATA_DIR) + "/resaved/";
  for (const auto& fixture : kFixtures) {
    SCOPED_TRACE(fixture.name);
    const std::string rtf = testing::ReadFile(dir + fixture.name + ".rtf");
    const std::string want = testing::ReadFile(dir + fixture.name + ".txt");
    ASSERT_FALSE(rtf.empty());
    ConvertResult converted = MemConvert(fixture.source, LORVEX_UNICODE, rtf, 0);
    ASSERT_EQ(converted.result, 0);
    EXPECT_EQ(Utf8(ExtractUnits(converted.output)), want);
  }
}

// Each form converts exactly as the \'hh bytes it stands for.
TEST(ResavedDocumentsTest, FormsConvertAsTheBytesTheyStandFor) {
  const struct {
    const char* name;
    int source;
    const char* font;
    std::string bytes;
    std::string resaved;
  } kCases[] = {
      {"windows_1252_characters", LORVEX_VISCII, "VN-TienGiang", R"(\'80\'89\'8a\'9f)",
       R"(\u8364\'80\u8240\'89\u352\'8a\u376\'9f)"},
      {"undefined_bytes_libreoffice", LORVEX_VISCII, "VN-TienGiang", R"(\'81\'8d\'8f\'90\'9d)",
       R"(\u61825\'81\u61837\'8d\u61839\'8f\u61840\'90\u61853\'9d)"},
      {"undefined_bytes_symbol_form", LORVEX_VISCII, "VN-TienGiang", R"(\'81\'9d)",
       R"(\u-3967\'81\u61597\'9d)"},
      {"optional_hyphen_is_tcvn3_u_horn", LORVEX_TCVN3, ".VnTime", R"(n\'ad\'edc)", R"(n\-\'edc)"},
      {"no_break_space", LORVEX_VISCII, "VN-TienGiang", R"(\'a0)", R"(\~)"},
      {"older_writers_words", LORVEX_VISCII, "VN-TienGiang", R"(\'91\'92\'93\'94\'95\'96\'97)",
       R"(\lquote \rquote \ldblquote\rdblquote \bullet\endash \emdash )"},
      {"unknown_font_is_legacy", LORVEX_TCVN3, "Old Font", R"(\'ad)", R"(\-)"},
      {"vni_run_joins_through_image", LORVEX_VNI, "VNI-Times", R"(Vi\'e6t \'91a\'f9)",
       R"(Vi\u230\'e6t \u8216\'91a\u249\'f9)"},
      // LibreOffice's .doc path: the image with "?" as its fallback, or two fallback bytes.
      {"question_mark_fallback", LORVEX_VPS, "VPS Times", R"(\'c7\'e4o \'80\'9f)",
       R"(\u199\'3f\u228\'3fo \u8364?\u376?)"},
      {"two_fallback_bytes", LORVEX_VPS, "VPS Times", R"({\uc2 \'81\'8d} a)",
       R"({\uc2 \u61825\'ff\'81\u61837\'ff\'8d} a)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ConvertResult want = MemConvert(c.source, LORVEX_UNICODE, Document(c.font, c.bytes), 0);
    ConvertResult got = MemConvert(c.source, LORVEX_UNICODE, Document(c.font, c.resaved), 0);
    ASSERT_EQ(want.result, 0);
    ASSERT_EQ(got.result, 0);
    EXPECT_EQ(got.output, want.output);
  }
}

// Text of Unicode fonts, of undefined fonts and of Unicode sources converts as it always did.
TEST(ResavedDocumentsTest, OtherTextKeepsItsCharacters) {
  const struct {
    const char* name;
    int source;
    std::string rtf;
    std::string kept;  // in the output
  } kCases[] = {
      {"unicode_font", LORVEX_TCVN3,
       R"({\rtf1{\fonttbl{\f0\fcharset0 .VnTime;}{\f1\fcharset0 Calibri;}}\f1 \u8364\'80\-})",
       R"(\u8364\'3f\-)"},
      {"unicode_table_font", LORVEX_TCVN3,
       R"({\rtf1{\fonttbl{\f1\fcharset0 Times New Roman;}}\f1 \u8364\'80})", R"(\u8364\'3f)"},
      {"other_charsets_font", LORVEX_TCVN3,
       R"({\rtf1{\fonttbl{\f1\fcharset0 VNI-Times;}}\f1 \u8364\'80})", R"(\u8364\'3f)"},
      {"no_font_entry", LORVEX_TCVN3, R"({\rtf1 \u8364\'80\-})", R"(\u8364\'3f\-)"},
      {"unicode_source", LORVEX_UNICODE,
       R"({\rtf1{\fonttbl{\f0\fcharset0 .VnTime;}}\f0 \u8364\'80\-})", R"(\u8364\'3f\-)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ConvertResult got = MemConvert(c.source, LORVEX_UNICODE, c.rtf, 0);
    ASSERT_EQ(got.result, 0);
    EXPECT_NE(got.output.find(c.kept), std::string::npos) << got.output;
  }
}

}  // namespace
}  // namespace lorvex
