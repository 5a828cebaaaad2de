// What MultiByteToWideChar gives for each single byte (flags 0, one byte in, room for one unit)
// of the code pages that RTF documents name, as generated constant tables. They serve as the
// code page conversion where Windows is absent; on Windows they are compiled for comparison.
#ifndef LORVEX_PLATFORM_CODE_PAGE_TABLES_H_
#define LORVEX_PLATFORM_CODE_PAGE_TABLES_H_

#include <cstddef>
#include <cstdint>

namespace lorvex {

// Marks a byte that converts to nothing; no covered code page maps a byte to U+FFFF.
constexpr uint16_t kNoUnit = 0xFFFF;

struct CodePageTable {
  int codePage;
  uint16_t units[256];  // unit of byte b, or kNoUnit
};

// Ordered by codePage, each page once.
extern const CodePageTable kCodePageTables[];
extern const size_t kCodePageTableCount;

// The table of codePage, or null when it is not covered.
const CodePageTable* FindCodePageTable(int codePage);

// CodePageByteToUnit answered from the tables: 1 and the unit when the byte converts; 0 (unit
// unchanged) when it does not or the code page is not covered.
int TableByteToUnit(int codePage, uint8_t byte, uint16_t& unit);

}  // namespace lorvex

#endif  // LORVEX_PLATFORM_CODE_PAGE_TABLES_H_
