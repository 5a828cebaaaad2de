// Text set in a font of a script the library does not convert (Japanese, Cyrillic, ...) beside
// Vietnamese text: its bytes and its font entry come out as they went in.
#include <gtest/gtest.h>

#include <string>

#include "api/convert_test_support.h"
#include "lorvex.h"
#include "testing/document_corpus.h"

namespace lorvex {
namespace {

using testing::MemConvert;

// "ＭＳ 明朝" in Shift-JIS, as Japanese word processors name the font.
const std::string kJapaneseFont = R"({\f1\fnil\fcharset128 \'82\'6c\'82\'72 \'96\'be\'92\'a9;})";
// "日本語ソ表" in Shift-JIS: the last two characters have the trail byte 0x5C.
const std::string kJapaneseText = R"({\f1 \'93\'fa\'96\'7b\'8c\'ea\'83\'5c\'95\'5c})";

TEST(OtherScriptTest, JapaneseFontAndTextKeptInEverySourceAndTarget) {
  const std::string input = R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 .VnTime;})" +
                            kJapaneseFont + "}\\f0 \\'b8" + kJapaneseText + "\\'b8\\par}";
  for (int source : testing::AllCharsetIds()) {
    for (int target : testing::AllCharsetIds()) {
      for (int fontOption : {0, 1}) {
        SCOPED_TRACE(std::to_string(source) + " -> " + std::to_string(target) + " fonts " +
                     std::to_string(fontOption));
        const auto converted = MemConvert(source, target, input, fontOption);
        ASSERT_EQ(converted.result, 0);
        EXPECT_NE(converted.output.find(kJapaneseFont), std::string::npos) << converted.output;
        EXPECT_NE(converted.output.find(kJapaneseText), std::string::npos) << converted.output;
      }
    }
  }
}

struct ScriptCase {
  const char* name;
  std::string input;
  std::string want;
};

TEST(OtherScriptTest, Tcvn3ToUnicode) {
  const ScriptCase cases[] = {
      {"japanese_beside_vietnamese",
       R"({\rtf1\ansi{\fonttbl{\f0\fcharset0 .VnTime;})" + kJapaneseFont + R"(}\f0 \'b8)" +
           kJapaneseText + R"(\'b8})",
       R"({\rtf1\ansi{\fonttbl{\f0\fcharset0 Times New Roman;})" + kJapaneseFont + R"(}\f0 \'e1)" +
           kJapaneseText + R"(\'e1})"},
      // A raw byte is the same byte as its escape; a \u character stays one.
      {"raw_bytes_and_unicode_in_japanese_font",
       "{\\rtf1\\ansi{\\fonttbl" + kJapaneseFont + "}\\f1 \x93\xfa\\u26412?ab}",
       "{\\rtf1\\ansi{\\fonttbl" + kJapaneseFont + "}\\f1 \\'93\\'fa\\u26412\\'3fab}"},
      {"cyrillic_font_of_a_known_unicode_name",
       R"({\rtf1\ansi{\fonttbl{\f0\fcharset0 .VnTime;}{\f2\fswiss\fcharset204 Arial;}})"
       R"(\f0 \'b8{\f2 \'cf\'f0\'e8}})",
       R"({\rtf1\ansi{\fonttbl{\f0\fcharset0 Times New Roman;}{\f2\fswiss\fcharset204 Arial;}})"
       R"(\f0 \'e1{\f2 \'cf\'f0\'e8}})"},
      {"greek_and_thai_fonts",
       R"({\rtf1\ansi{\fonttbl{\f3\fcharset161 Greek Font;}{\f4\fcharset222 Thai Font;}})"
       R"({\f3 \'e1}{\f4 \'a1}})",
       R"({\rtf1\ansi{\fonttbl{\f3\fcharset161 Greek Font;}{\f4\fcharset222 Thai Font;}})"
       R"({\f3 \'e1}{\f4 \'a1}})"},
      // Shift-JIS trail bytes \, { and } written raw stay the bytes they are; the text after
      // them, and the group they close, are the document's.
      {"raw_trail_bytes_keep_structure",
       "{\\rtf1\\ansi{\\fonttbl" + kJapaneseFont +
           "{\\f0 .VnTime;}}{\\f1 \\'83\\\\'95\\\x83{\x83}}\\f0 \\'b8\\par}",
       "{\\rtf1\\ansi{\\fonttbl" + kJapaneseFont +
           "{\\f0 Times New Roman;}}{\\f1 \\'83\\'5c\\'95\\'5c\\'83\\'7b\\'83\\'7d}\\f0 "
           "\\'e1\\par}"},
      // Word processors re-saving legacy documents name legacy fonts with other charsets.
      {"legacy_font_with_japanese_charset_still_converted",
       R"({\rtf1\ansi{\fonttbl{\f5\froman\fcharset128 .VnTime;}}\f5 \'b8})",
       R"({\rtf1\ansi{\fonttbl{\f5\froman\fcharset0 Times New Roman;}}\f5 \'e1})"},
      // Text in fonts of other charsets reads as before.
      {"charset_one_font_still_converted", R"({\rtf1\ansi{\fonttbl{\f6\fcharset1 Foo;}}\f6 \'b8})",
       R"({\rtf1\ansi{\fonttbl{\f6\fcharset0 Times New Roman;}}\f6 \'e1})"},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto converted = MemConvert(LORVEX_TCVN3, LORVEX_UNICODE, c.input, 0);
    EXPECT_EQ(converted.result, 0);
    EXPECT_EQ(converted.output, c.want);
  }
}

// Extraction reads a font of another script in its code page, and its trail bytes keep the
// document's structure; a legacy font named with such a charset reads as before.
TEST(OtherScriptTest, ExtractionReadsOtherScriptFontsInTheirCodePages) {
  const std::u16string text = testing::ExtractUnits(
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 .VnTime;}" + kJapaneseFont +
      "{\\f2\\fcharset204 Arial;}}{\\f1 \\'83\\\\'95\\}{\\f2 \\'cf\\'f0\\'e8}\\par\\f0 \\'b8}");
  // Two characters of two bytes each, whatever the platform makes of a lone lead byte.
  ASSERT_EQ(text.size(), 4u + 6u);
  EXPECT_EQ(text[1], u'\\');
  EXPECT_EQ(text[3], u'\\');
  EXPECT_EQ(text.substr(4), u"\u041f\u0440\u0438\r\n\u00b8");
}

}  // namespace
}  // namespace lorvex
