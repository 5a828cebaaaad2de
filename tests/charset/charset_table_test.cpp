#include "charset/charset_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <set>
#include <sstream>
#include <string>

#include "charset/codec_set.h"
#include "lorvex.h"

namespace lorvex {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(CharsetTableTest, EveryRowIsFoundByItsIdAndNoOtherIdFindsARow) {
  for (int slot = 0; slot < kCharsetCount; ++slot) {
    const CharsetInfo& row = kCharsetTable[slot];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CharsetSlot(row.id), slot);
    EXPECT_EQ(FindCharset(row.id), &row);
  }
  int rows = 0;
  for (CharsetId id = -300; id <= 300; ++id) rows += FindCharset(id) != nullptr ? 1 : 0;
  EXPECT_EQ(rows, kCharsetCount);
  for (CharsetId id : {INT_MIN, INT_MAX, 43, 0x10000 + LORVEX_TCVN3}) {
    EXPECT_EQ(FindCharset(id), nullptr) << id;
    EXPECT_EQ(CharsetSlot(id), -1) << id;
  }
}

// A name or alias given to two charsets would make what a user types ambiguous.
TEST(CharsetTableTest, NamesAndAliasesNameOneCharsetEach) {
  std::set<std::string> seen;
  for (const CharsetInfo& row : kCharsetTable) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(seen.insert(Upper(row.name)).second);
    std::stringstream aliases(row.aliases);
    for (std::string alias; std::getline(aliases, alias, ',');) {
      EXPECT_FALSE(alias.empty());
      EXPECT_TRUE(seen.insert(Upper(alias)).second) << alias;
    }
  }
}

// What the rest of the library reads from a row, against what each family's codec does.
TEST(CharsetTableTest, RowsAgreeWithTheirFamilies) {
  CodecSet codecs;
  for (const CharsetInfo& row : kCharsetTable) {
    SCOPED_TRACE(row.name);
    EXPECT_NE(codecs.GetCodec(row.id), nullptr);
    EXPECT_EQ(row.fonts.rows == nullptr, row.fonts.count == 0);
    if (row.family == CharsetFamily::LetterMark) {
      EXPECT_TRUE(row.joinsAcrossFormatting);
    }
    if (row.family == CharsetFamily::Byte) {
      EXPECT_FALSE(row.joinsAcrossFormatting);
    }
    // Only the charsets written as Windows-1258 text in RTF declare it.
    EXPECT_EQ(row.fcharset, row.id == LORVEX_UNI_COMP || row.id == LORVEX_WINCP_1258 ? 163 : 0);
  }
}

}  // namespace
}  // namespace lorvex
