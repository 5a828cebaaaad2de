#include "charset/codecs/unit_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "charset/codecs/ucs2_codec.h"
#include "charset/codecs/uni_comp_codec.h"
#include "charset/tables/code_tables.h"

namespace lorvex {
namespace {

// The code of unit by a plain scan over the units, as the decoders must give it.
RepCode ScanFor(const uint16_t* units, uint16_t unit) {
  for (int i = 0; i < kRepertoireSize; ++i) {
    if (units[i] == unit) return RepBase + i;
  }
  return unit;
}

// 213 units on 213 different pages: far more pages than the table holds.
std::vector<uint16_t> SpreadUnits() {
  std::vector<uint16_t> units;
  for (int i = 0; i < kRepertoireSize; ++i) units.push_back(static_cast<uint16_t>(i << 8 | i));
  return units;
}

TEST(UnitTableTest, LookUpAgreesWithTheIndexForEveryUnit) {
  const std::vector<uint16_t> spread = SpreadUnits();
  struct Case {
    const char* name;
    const uint16_t* units;
  };
  const Case cases[] = {{"repertoire", Repertoire}, {"more_pages_than_held", spread.data()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ucs2Codec codec(c.units);
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
      const uint16_t unit = static_cast<uint16_t>(u);
      const RepCode want = ScanFor(c.units, unit);
      ASSERT_EQ(codec.SearchIndex(unit), want) << std::hex << u;
      ASSERT_EQ(codec.LookUp(unit), want) << std::hex << u;
    }
  }
}

TEST(UnitTableTest, UniCompFirstUnitAgreesWithTheIndexForEveryUnit) {
  const UniCompCodec codec(Repertoire, UniCompTable);
  for (uint32_t u = 0; u <= 0xFFFF; ++u) {
    const uint16_t unit = static_cast<uint16_t>(u);
    ASSERT_EQ(codec.FindFirst(unit), codec.Find(unit)) << std::hex << u;
    // Every repertoire unit is a one-unit form of its own row.
    const RepCode scanned = ScanFor(Repertoire, unit);
    ASSERT_EQ(codec.FindFirst(unit), scanned >= RepBase ? scanned - RepBase : -1) << std::hex << u;
  }
}

TEST(UnitTableTest, KeepsTheFirstIndexAndLeavesOverflowingPagesToTheSearch) {
  UnitTable table;
  table.Add(0x1EA1, 11);
  table.Add(0x1EA1, 12);  // a later duplicate does not replace the first
  EXPECT_EQ(table.Find(0x1EA1), 11);
  EXPECT_EQ(table.Find(0x1EA0), UnitTable::kAbsent);
  EXPECT_EQ(table.Find(0x0041), UnitTable::kAbsent);  // a page nobody entered
  for (int page = 1; page < UnitTable::kHeldPages; ++page) {
    table.Add(static_cast<uint16_t>(page << 8), page);
  }
  EXPECT_EQ(table.Find(0x0100), 1);
  table.Add(0x4E2D, 5);  // no room for a ninth page
  EXPECT_EQ(table.Find(0x4E2D), UnitTable::kUnheld);
  EXPECT_EQ(table.Find(0x4E00), UnitTable::kUnheld);
  table.Add(0x1EA2, 13);  // a held page still takes units
  EXPECT_EQ(table.Find(0x1EA2), 13);
}

}  // namespace
}  // namespace lorvex
