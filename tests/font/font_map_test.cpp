/*
 * Checks which font table belongs to a charset, how outer spaces are trimmed from a name, how
 * MapFontName turns a name of one table into a name of another, and which names count as
 * well-known Unicode fonts. Each test walks its own table of cases, and SCOPED_TRACE shows which
 * row failed. The font tables are the library's own, so a change to their rows can change the
 * results expected here.
 */
#include "font/font_map.h"

#include <gtest/gtest.h>

#include <string>

#include "font/font_tables.h"
#include "font/unicode_fonts.h"

namespace lorvex {
namespace {

TEST(FontTableForTest, ServesEachCharsetItsTable) {
  struct Case {
    int charsetId;
    const FontRow* rows;
    int count;
  };
  // Several ids share one table, and an id without fonts gets null rows and a count of 0. The
  // counts are written as numbers, so adding a font to a table means raising its count here.
  const Case kCases[] = {
      {0, UnicodeFonts, 25},     {1, UnicodeFonts, 25},     {2, UnicodeFonts, 25},
      {3, UnicodeFonts, 25},     {6, UnicodeFonts, 25},     {10, UnicodeFonts, 25},
      {4, VietUnicodeFonts, 25}, {5, VietUnicodeFonts, 25}, {20, Tcvn3Fonts, 69},
      {21, VpsFonts, 6},         {22, VisciiFonts, 10},     {23, Bkhcm1Fonts, 6},
      {40, VniFonts, 76},        {41, Bkhcm2Fonts, 6},      {42, VietwareXFonts, 6},
      {11, nullptr, 0},          {24, nullptr, 0},          {7, nullptr, 0},
      {-1, nullptr, 0},          {43, nullptr, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.charsetId);
    FontTable table = FontTableFor(c.charsetId);
    EXPECT_EQ(table.rows, c.rows);
    EXPECT_EQ(table.count, c.count);
  }
}

TEST(TrimSpacesTest, RemovesOuterSpacesOnly) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case kCases[] = {
      {"  .VnTime ", ".VnTime"},
      {"Arial", "Arial"},
      {"Times New Roman", "Times New Roman"},
      {"   ", ""},
      {"", ""},
      {"\tArial\t", "\tArial\t"},
      {" \t x \t ", "\t x \t"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // A copy, since the case is const and TrimSpaces gets a writable buffer.
    std::string text = c.text;
    // The trimmed text must start at the front of the buffer: the 10 characters of "  .VnTime "
    // become 7, with both leading spaces gone.
    int length = TrimSpaces(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(text.substr(0, length), c.want);
  }
}

// Keeps a table and its row count together; kNone stands for a charset without a table.
struct TableRef {
  const FontRow* rows;
  int count;
};
const TableRef kUnicode{UnicodeFonts, kUnicodeFontsCount};
const TableRef kVietUnicode{VietUnicodeFonts, kVietUnicodeFontsCount};
const TableRef kTcvn3{Tcvn3Fonts, kTcvn3FontsCount};
const TableRef kVni{VniFonts, kVniFontsCount};
const TableRef kVps{VpsFonts, kVpsFontsCount};
const TableRef kViscii{VisciiFonts, kVisciiFontsCount};
const TableRef kNone{nullptr, 0};

// preferExact chooses between the closest face and the generic one: .VnArial NarrowH to VNI gives
// VNI-Helve-Condense with 1 and VNI-Helve with 0. An unknown name such as Symbol becomes the serif
// font, Times New Roman. The result is null when the name is empty or only spaces, when it is
// already in the target table, when there is no target table, or when a well-known Unicode font
// goes to a Unicode target.
TEST(MapFontNameTest, MapsTableOfCases) {
  struct Case {
    const char* label;
    TableRef source;
    TableRef target;
    std::string name;
    int preferExact;
    const char* want;  // null: the font keeps its name
    // The mark does not hang on a final H in the name, as .VnStamp has it too. It is set even when
    // no new name is returned: no_target expects null and 1.
    int capsMark;
  };
  const Case kCases[] = {
      {"caps_exact", kTcvn3, kUnicode, ".VnTimeH", 1, "Times New Roman", 1},
      {"caps_generic", kTcvn3, kUnicode, ".VnTimeH", 0, "Times New Roman", 1},
      {"caps_vietnamese", kTcvn3, kVietUnicode, ".VnTimeH", 1, "Times New Roman (Vietnamese)", 1},
      {"related_key", kTcvn3, kUnicode, ".VnArial NarrowH", 1, "Arial", 1},
      {"same_key", kTcvn3, kVni, ".VnArial NarrowH", 1, "VNI-Helve-Condense", 1},
      {"generic_caps_key", kTcvn3, kVni, ".VnArial NarrowH", 0, "VNI-Helve", 1},
      {"back_to_tcvn3", kVni, kTcvn3, "VNI-Helve-Condense", 1, ".VnArial Narrow", 0},
      {"stamp_related", kTcvn3, kVni, ".VnStamp", 1, "VNI-Franko", 1},
      {"stamp_generic", kTcvn3, kVni, ".VnStamp", 0, "VNI-Times", 1},
      {"no_key_no_related", kTcvn3, kVps, ".VnGothic", 1, "VPS Times", 0},
      {"palatino_related", kUnicode, kTcvn3, "Palatino Linotype", 1, ".VnAvant", 0},
      {"palatino_generic", kUnicode, kTcvn3, "Palatino Linotype", 0, ".VnTime", 0},
      {"palatino_viet_related", kVietUnicode, kTcvn3, "Palatino Linotype", 1, ".VnAvant", 0},
      {"palatino_viet_generic", kVietUnicode, kTcvn3, "Palatino Linotype", 0, ".VnTime", 0},
      {"avant_exact", kTcvn3, kUnicode, ".VnAvant", 1, "Verdana", 0},
      {"avant_generic", kTcvn3, kUnicode, ".VnAvant", 0, "Arial", 0},
      {"already_target", kTcvn3, kUnicode, "Arial", 1, nullptr, 0},
      {"unknown_is_serif", kTcvn3, kUnicode, "Symbol", 1, "Times New Roman", 0},
      {"spaces_and_case", kTcvn3, kUnicode, "  .vntime ", 1, "Times New Roman", 0},
      {"tab_is_not_trimmed", kTcvn3, kUnicode, "Arial\t", 1, "Times New Roman", 0},
      {"latin1_byte_exact", kViscii, kUnicode, "minhqu\xE2n 1.1", 1, "Courier New", 0},
      {"no_case_fold_above_ascii", kViscii, kUnicode, "MINHQU\xC2N 1.1", 1, "Times New Roman", 0},
      {"empty_name", kTcvn3, kUnicode, "", 1, nullptr, 0},
      {"spaces_only", kTcvn3, kUnicode, "   ", 1, nullptr, 0},
      {"no_source_target_name", kNone, kVni, "VNI-Helve", 1, nullptr, 0},
      {"no_source_other_name", kNone, kVni, ".VnArial", 1, "VNI-Times", 0},
      {"no_target", kTcvn3, kNone, ".VnTimeH", 1, nullptr, 1},
      {"no_tables", kNone, kNone, "Arial", 0, nullptr, 0},
      {"unicode_font_kept", kTcvn3, kUnicode, "Calibri", 1, nullptr, 0},
      {"unicode_font_kept_generic", kUnicode, kUnicode, "Segoe UI", 0, nullptr, 0},
      {"unicode_face_kept", kTcvn3, kVietUnicode, " dejavu sans mono", 1, nullptr, 0},
      {"unicode_font_to_legacy", kUnicode, kTcvn3, "Calibri", 1, ".VnTime", 0},
      {"family_prefix_of_a_word", kTcvn3, kUnicode, "Calibrix", 1, "Times New Roman", 0},
      {"legacy_font_still_maps", kVni, kUnicode, "VNI-Times", 0, "Times New Roman", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // Starts at a value that no case expects, so a call that leaves it unset fails.
    int capsMark = -1;
    const char* got =
        MapFontName(c.source.rows, c.source.count, c.target.rows, c.target.count, c.name.data(),
                    static_cast<int>(c.name.size()), capsMark, c.preferExact);
    if (c.want == nullptr) {
      EXPECT_EQ(got, nullptr) << got;
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.want);
    }
    EXPECT_EQ(capsMark, c.capsMark);
  }
}

}  // namespace
}  // namespace lorvex

namespace lorvex {
namespace {

// A name counts when it is a family or a family followed by a space and more: Calibri Light passes
// and Calibrix does not. Segoe UI Semibold passes, but Segoe and Segoe Print lack the full family
// name. Case and outer spaces are ignored, while a tab does not stand for the space.
TEST(UnicodeFontsTest, KnowsFamiliesAndTheirFaces) {
  struct Case {
    const char* name;
    bool want;
  };
  const Case kCases[] = {
      {"Calibri", true},
      {"Calibri Light", true},
      {"CALIBRI", true},
      {"  Cambria Math ", true},
      {"Segoe UI Semibold", true},
      {"DejaVu Sans", true},
      {"DejaVu Serif Condensed", true},
      {"Liberation Sans Narrow", true},
      {"Noto Sans CJK JP", true},
      {"Trebuchet MS", true},
      {"Tahoma", true},
      {"Segoe", false},
      {"Segoe Print", false},
      {"Calibrix", false},
      {"DejaVuSans", false},
      {".VnTime", false},
      {"VNI-Times", false},
      {"Symbol", false},
      {"", false},
      {"Noto\tSans", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsWellKnownUnicodeFont(c.name), c.want);
  }
}

}  // namespace
}  // namespace lorvex
