// Font tables as the conversion reads and rewrites them: the parts of an entry that are not its
// name, names in every code page, entries without groups, and one renaming rule for a named
// source and the automatic one.
#include <gtest/gtest.h>

#include <string>

#include "api/convert_test_support.h"
#include "lorvex.h"

namespace lorvex {
namespace {

using testing::MemConvert;

constexpr int kTcvn3 = LORVEX_TCVN3;
constexpr int kUnicode = LORVEX_UNICODE;

struct TableCase {
  const char* name;
  const char* rtf;
  const char* want;  // of the TCVN3 to UNICODE conversion, named and automatic alike
};

const TableCase kTableCases[] = {
    {"alternative_name_kept",
     R"({\rtf1{\fonttbl{\f0\fcharset0 .VnTime{\*\falt Times New Roman};}}\f0 C\'e9NG})",
     R"({\rtf1{\fonttbl{\f0\fcharset0 Times New Roman{\*\falt Times New Roman};}}\f0 C\u7897\'3fNG})"},
    {"legacy_alternative_name_renamed",
     R"({\rtf1{\fonttbl{\f0\fcharset0 .VnTime;}{\f1\fcharset0 Arial{\*\falt .VnArial};}}\f0 C\'e9NG})",
     R"({\rtf1{\fonttbl{\f0\fcharset0 Times New Roman;}{\f1\fcharset0 Arial{\*\falt Arial};}}\f0 C\u7897\'3fNG})"},
    // A ";" inside the alternative's group ends its name; what follows is copied too.
    {"alternative_name_ended_by_a_semicolon",
     R"({\rtf1{\fonttbl{\f0 .VnTime{\*\falt Arial;more}}}\f0 C\'e9NG})",
     R"({\rtf1{\fonttbl{\f0 Times New Roman{\*\falt Arial;more}}}\f0 C\u7897\'3fNG})"},
    {"panose_name_and_embedding_are_not_the_name",
     R"({\rtf1{\fonttbl{\f0\fcharset0 .VnTime{\*\panose 02020603050405020304}{\*\fname VnTime;})"
     R"({\*\fontemb\ftruetype{\*\fontfile t.ttf}};}}\f0 C\'e9NG})",
     R"({\rtf1{\fonttbl{\f0\fcharset0 Times New Roman{\*\panose 02020603050405020304}{\*\fname VnTime;})"
     R"({\*\fontemb\ftruetype{\*\fontfile t.ttf}};}}\f0 C\u7897\'3fNG})"},
    // The document's code page is not the legacy font's: its bytes are still its charset's.
    {"cyrillic_document_code_page",
     R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0 .VnTime;}{\f1\fcharset204 Arial;}}\f0 C\'e9NG \f1\'e0})",
     R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0 Times New Roman;}{\f1\fcharset204 Arial;}}\f0 C\u7897\'3fNG \f1\'e0})"},
    {"greek_document_code_page",
     R"({\rtf1\ansi\ansicpg1253{\fonttbl{\f0\fcharset0 .VnTime;}}\f0 C\'e9NG})",
     R"({\rtf1\ansi\ansicpg1253{\fonttbl{\f0\fcharset0 Times New Roman;}}\f0 C\u7897\'3fNG})"},
    // A Japanese font's name stays byte for byte; a \u character in a name is that character.
    {"script_font_name_kept",
     R"({\rtf1{\fonttbl{\f0\fcharset128 \'82\'6c\'82\'72 Mincho;}{\f1 .VnTime;}}\f1 C\'e9NG})",
     R"({\rtf1{\fonttbl{\f0\fcharset128 \'82\'6c\'82\'72 Mincho;}{\f1 Times New Roman;}}\f1 C\u7897\'3fNG})"},
    {"unicode_character_in_a_name",
     R"({\rtf1{\fonttbl{\f0 .VnTime;}{\f1\fcharset162 Caf\u233\'3f Sans;}}\f0 C\'e9NG})",
     R"({\rtf1{\fonttbl{\f0 Times New Roman;}{\f1\fcharset162 Caf\u233\'3f Sans;}}\f0 C\u7897\'3fNG})"},
    {"entries_without_groups",
     R"({\rtf1{\fonttbl\f0\froman .VnTime;\f1\fswiss .VnArial;}\f0 C\'e9NG\f1 H\'dfA})",
     R"({\rtf1{\fonttbl\f0\froman Times New Roman;\f1\fswiss Arial;}\f0 C\u7897\'3fNG\f1 H\'f2A})"},
    // Names the target lists stay, whatever charset their \fcharset says.
    {"unicode_family_names_kept",
     R"({\rtf1{\fonttbl{\f0 .VnTime;}{\f1\fcharset238 Times New Roman CE;})"
     R"({\f2\fcharset163 Times New Roman (Vietnamese);}{\f3 Arial CE;}}\f0 C\'e9NG})",
     R"({\rtf1{\fonttbl{\f0 Times New Roman;}{\f1\fcharset0 Times New Roman CE;})"
     R"({\f2\fcharset0 Times New Roman (Vietnamese);}{\f3 Arial CE;}}\f0 C\u7897\'3fNG})"},
};

TEST(FontTableConversionTest, ReadsAndRewritesEveryFontTable) {
  for (const TableCase& c : kTableCases) {
    SCOPED_TRACE(c.name);
    for (int source : {kTcvn3, static_cast<int>(LORVEX_AUTO)}) {
      SCOPED_TRACE(source);
      const testing::ConvertResult converted = MemConvert(source, kUnicode, c.rtf, 1);
      EXPECT_EQ(converted.result, 0);
      EXPECT_EQ(converted.output, c.want);
    }
  }
}

// Entries without groups record the next font at the token that ends a name, growing the record
// under the name being renamed (the sanitizer build catches a stale record).
TEST(FontTableConversionTest, ManyEntriesWithoutGroupsAreEachRenamed) {
  std::string rtf = R"({\rtf1{\fonttbl)";
  std::string want = rtf;
  for (int i = 0; i < 40; ++i) {
    rtf += "\\f" + std::to_string(i) + " .VnTime;";
    want += "\\f" + std::to_string(i) + " Times New Roman;";
  }
  rtf += R"(}\f39 C\'e9NG})";
  want += R"(}\f39 C\u7897\'3fNG})";
  for (int source : {kTcvn3, static_cast<int>(LORVEX_AUTO)}) {
    EXPECT_EQ(MemConvert(source, kUnicode, rtf, 1).output, want) << source;
  }
}

// A font whose text stays Unicode keeps its name, listed or not (an unlisted name may be a
// legacy font a later conversion needs); one whose text is converted is renamed, in both modes.
TEST(FontTableConversionTest, RenamesAFontOnlyWhereItsTextChangesCharset) {
  const std::string unicodeDocument =
      R"({\rtf1{\fonttbl{\f0 Times New Roman;}{\f1 Lucida Console;}{\f2 .VnTime1;}{\f3 Comic Sans MS;}})"
      R"(\f0 Vi\u7879?t})";
  const std::string kept =
      R"({\rtf1{\fonttbl{\f0 Times New Roman;}{\f1 Lucida Console;}{\f2 .VnTime1;}{\f3 Comic Sans MS;}})"
      R"(\f0 Vi\u7879\'3ft})";
  for (int source : {kUnicode, static_cast<int>(LORVEX_AUTO)}) {
    EXPECT_EQ(MemConvert(source, kUnicode, unicodeDocument, 1).output, kept) << source;
  }
  const std::string legacyDocument =
      R"({\rtf1{\fonttbl{\f0 .VnTime;}{\f1 Lucida Console;}}\f0 C\'e9NG\f1 C\'e9NG})";
  const std::string renamed =
      R"({\rtf1{\fonttbl{\f0 Times New Roman;}{\f1 Times New Roman;}}\f0 C\u7897\'3fNG\f1 C\u7897\'3fNG})";
  for (int source : {kTcvn3, static_cast<int>(LORVEX_AUTO)}) {
    EXPECT_EQ(MemConvert(source, kUnicode, legacyDocument, 1).output, renamed) << source;
  }
}

// Past the bound of the font record a font is renamed by the charset its text is decoded by:
// the document's.
TEST(FontTableConversionTest, FontsPastTheRecordsBoundAreRenamedAsTheirTextIsRead) {
  std::string rtf = R"({\rtf1{\fonttbl{\f0 .VnTime;})";
  for (int n = 1; n <= 1600; ++n) rtf += "{\\f" + std::to_string(n) + " Arial;}";
  rtf += R"({\f2000 VNI-Times;}}\f0 C\'e9NG\f2000 C\'e9NG})";
  const testing::ConvertResult converted = MemConvert(LORVEX_AUTO, kUnicode, rtf, 1);
  ASSERT_EQ(converted.result, 0);
  // Read as TCVN3 (the document's charset), not VNI, and so renamed from TCVN3's table.
  EXPECT_NE(converted.output.find(R"({\f2000 Times New Roman;})"), std::string::npos);
  EXPECT_NE(converted.output.find(R"(\f2000 C\u7897\'3fNG})"), std::string::npos);
}

}  // namespace
}  // namespace lorvex
