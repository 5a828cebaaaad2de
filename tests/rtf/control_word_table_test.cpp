/*
 * Checks the keyword index, a sorted order of rows over the control word table, and the lookup by
 * name. The index must be prepared before it is read, which the fixture does for each test. Lookup
 * results are compared both with fixed row numbers and with a plain scan of the table.
 */
#include "rtf/control_word_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace lorvex {
namespace {

class ControlWordTableTest : public ::testing::Test {
 protected:
  void SetUp() override { PrepareKeywordIndex(); }
};

TEST_F(ControlWordTableTest, IndexHoldsEveryRowOnceInNameOrder) {
  std::vector<int> seen(kControlWordCount, 0);
  std::string previous;
  for (int position = 0; position < kControlWordCount; ++position) {
    const int row = KeywordIndexRow(position);
    ASSERT_GE(row, 0);
    ASSERT_LT(row, kControlWordCount);
    ++seen[row];
    const std::string name = ControlWordTable[row].name;
    // Strictly ascending order also proves that no two rows share a name. Together with the count
    // of one per row below, it makes the index a complete permutation of the table.
    if (position > 0) {
      EXPECT_LT(previous, name) << "at position " << position;  // unsigned byte order
    }
    previous = name;
  }
  EXPECT_EQ(KeywordIndexRow(kControlWordCount), -1);
  for (int row = 0; row < kControlWordCount; ++row) EXPECT_EQ(seen[row], 1) << "row " << row;
}

TEST_F(ControlWordTableTest, RebuildingGivesTheSameIndex) {
  std::vector<int> first;
  for (int i = 0; i < kControlWordCount; ++i) first.push_back(KeywordIndexRow(i));
  PrepareKeywordIndex();
  for (int i = 0; i < kControlWordCount; ++i) EXPECT_EQ(KeywordIndexRow(i), first[i]);
}

TEST_F(ControlWordTableTest, FindsNamesByExactBytesAndLength) {
  // The row numbers are positions in the table, so inserting or moving a row there means updating
  // them here and in the last test.
  struct Case {
    std::string name;
    int row;
  } cases[] = {
      {"par", 46},      {"Par", -1},         {"pa", -1},  {"pard", -1},  {"f", 7},
      {"fcharset", 35}, {"fonttbl", 6},      {"fch", -1}, {"'", 33},     {"*", 32},
      {"{", 50},        {"}", 51},           {"\\", 52},  {"\n", 29},    {"\r", 30},
      {"~", -1},        {"-", -1},           {"", -1},    {"u", 34},     {"uc", 53},
      {"hich", 39},     {"af", 8},           {"xe", 27},  {"author", 0}, {std::string(1, '\0'), -1},
      {"\xff", -1},     {"stylesheetx", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    EXPECT_EQ(FindKeyword(c.name.data(), static_cast<int>(c.name.size())), c.row);
  }
  // The length decides, not a terminating zero.
  EXPECT_EQ(FindKeyword("pard", 3), 46);
}

// The row a plain scan over the table finds for the exact bytes of name, or -1.
int ScanTable(const std::string& name) {
  for (int row = 0; row < kControlWordCount; ++row) {
    // The comparison covers the full length of name, so "par" followed by a zero byte does not
    // match the row "par".
    if (name == ControlWordTable[row].name) return row;
  }
  return -1;
}

TEST_F(ControlWordTableTest, FindsWhatAScanOfTheTableFinds) {
  std::vector<std::string> names = {"", std::string(1, '\0'), std::string("par\0", 4)};
  for (int b = 0; b < 256; ++b) names.push_back(std::string(1, static_cast<char>(b)));
  for (int row = 0; row < kControlWordCount; ++row) {
    const std::string name = ControlWordTable[row].name;
    names.push_back(name);
    // Near misses of real names probe the edges of the search. Some are names themselves, as "uc"
    // cut to "u" is, so the expected row comes from the scan and is not assumed to be -1.
    for (size_t cut = 1; cut < name.size(); ++cut) names.push_back(name.substr(0, cut));
    for (const char* tail : {"a", "z", "\xff", "0"}) names.push_back(name + tail);
    std::string flipped = name;
    // Flipping this bit changes the case of an ASCII letter, so "par" becomes "Par". This and
    // back() below rely on table names not being empty.
    flipped[0] = static_cast<char>(flipped[0] ^ 0x20);
    names.push_back(flipped);
    std::string lastChanged = name;
    lastChanged.back() = static_cast<char>(lastChanged.back() + 1);
    names.push_back(lastChanged);
  }
  for (const std::string& name : names) {
    SCOPED_TRACE("name \"" + name + "\" of length " + std::to_string(name.size()));
    EXPECT_EQ(FindKeyword(name.data(), static_cast<int>(name.size())), ScanTable(name));
  }
}

TEST_F(ControlWordTableTest, EscapedBracesAreTextAndUcCountsOneByDefault) {
  for (int row : {50, 51, 52}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ControlWordTable[row].kind, Literal);
  }
  EXPECT_EQ(ControlWordTable[50].code, '{');
  EXPECT_EQ(ControlWordTable[51].code, '}');
  EXPECT_EQ(ControlWordTable[53].kind, Special);
  EXPECT_EQ(ControlWordTable[53].code, kSpecialUnicodeSkip);
  EXPECT_EQ(ControlWordTable[53].defaultParam, 1);
}

}  // namespace
}  // namespace lorvex
