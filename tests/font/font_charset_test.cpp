/*
 * Checks how a font's name and \fcharset lead to a charset, and how FontCharsetMap keeps charsets
 * by font number. ImpliedCharset runs against a hand-written table and then against the fonts of
 * the font-bound rows in kCharsetTable. Fonts added to those rows are therefore covered without a
 * change here.
 */
#include "font/font_charset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "charset/charset_table.h"
#include "font/font_map.h"
#include "lorvex.h"

namespace lorvex {
namespace {

struct NameCase {
  const char* name;
  int fcharset;
  int want;
};

// A \fcharset of 163 settles the charset only where the name does not: .VnTime stays TCVN3, while
// Times New Roman and an empty name become Windows-1258.
const NameCase kNameCases[] = {
    {".VnTime", -1, LORVEX_TCVN3},
    {"  .vntimeh  ", 0, LORVEX_TCVN3},
    {"VPS Times", -1, LORVEX_VPS},
    {"VN-TienGiang", -1, LORVEX_VISCII},
    {"VnTimes", -1, LORVEX_BKHCM1},
    {"VNI-Times", -1, LORVEX_VNI},
    {"VnTimes2", -1, LORVEX_BKHCM2},
    {"VNtimes new roman", -1, LORVEX_VIETWARE_X},
    {".VnTime", 163, LORVEX_TCVN3},  // the name says more than the \fcharset
    {"Times New Roman", 163, LORVEX_WINCP_1258},
    {"", 163, LORVEX_WINCP_1258},
    {"Times New Roman", 0, LORVEX_UNICODE},
    {"Arial (Vietnamese)", -1, LORVEX_UNICODE},
    {"Calibri Light", -1, LORVEX_UNICODE},
    {"DejaVu Sans Mono", -1, LORVEX_UNICODE},
    {"Symbol", 2, kNoCharset},
    {"Timesnewroman", -1, kNoCharset},
    {"", -1, kNoCharset},
};

TEST(FontCharsetTest, NamesAndCharsetsImplyTheirCharset) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImpliedCharset(c.name, static_cast<int>(std::strlen(c.name)), c.fcharset), c.want);
  }
}

// The search order of the font-bound tables never decides: no name is in two of them.
TEST(FontCharsetTest, EachFontBoundTableNamesItsOwnFonts) {
  // Passing -1 leaves the name alone to decide. A name listed in two tables would get the same
  // answer for both rows and so fail on one of them.
  for (const CharsetInfo& row : kCharsetTable) {
    if (!IsFontBoundCharset(row.id)) continue;
    for (int i = 0; i < row.fonts.count; ++i) {
      const char* name = row.fonts.rows[i].name;
      SCOPED_TRACE(name);
      EXPECT_EQ(ImpliedCharset(name, static_cast<int>(std::strlen(name)), -1), row.id);
    }
  }
}

TEST(FontCharsetTest, NoCharsetRowUsesTheAutomaticSource) {
  EXPECT_EQ(FindCharset(LORVEX_AUTO), nullptr);
  EXPECT_FALSE(IsFontBoundCharset(LORVEX_AUTO));
}

TEST(FontCharsetMapTest, KeepsTheFirstCharsetOfEachNumberUpToItsCapacity) {
  FontCharsetMap map;
  EXPECT_TRUE(map.Add(0, LORVEX_TCVN3));
  // A repeated number is accepted but changes nothing: Find(0, -1) below still gives TCVN3.
  EXPECT_TRUE(map.Add(0, LORVEX_VNI));
  EXPECT_TRUE(map.Add(-7, LORVEX_VNI));
  EXPECT_TRUE(map.Add(2048, LORVEX_VPS));  // the same slot as 0 before probing
  EXPECT_EQ(map.Find(0, -1), LORVEX_TCVN3);
  EXPECT_EQ(map.Find(-7, -1), LORVEX_VNI);
  EXPECT_EQ(map.Find(2048, -1), LORVEX_VPS);
  EXPECT_EQ(map.Find(5, -1), -1);
  // Numbers from 9770 in steps of 977 meet none of the entries above, so each Add raises Count by
  // one until the map is full.
  for (int number = 10; map.Count() < FontCharsetMap::kCapacity; ++number) {
    ASSERT_TRUE(map.Add(number * 977, LORVEX_UNI_COMP));
  }
  // A full map refuses a new number and keeps its earlier entries.
  EXPECT_FALSE(map.Add(1, LORVEX_VNI));
  EXPECT_EQ(map.Find(1, kNoCharset), kNoCharset);
  EXPECT_EQ(map.Find(10 * 977, -1), LORVEX_UNI_COMP);
}

}  // namespace
}  // namespace lorvex
