/*
 * Answers byte conversions from constant tables: a binary search finds the page, and the byte then
 * indexes its 256 units.
 */
#include <algorithm>

#include "platform/code_page_tables.h"

namespace lorvex {

const CodePageTable* FindCodePageTable(int codePage) {
  const CodePageTable* end = kCodePageTables + kCodePageTableCount;
  const CodePageTable* found =
      std::lower_bound(kCodePageTables, end, codePage,
                       [](const CodePageTable& t, int page) { return t.codePage < page; });
  // The search stops at the first page not below codePage, which may be a higher one.
  return found != end && found->codePage == codePage ? found : nullptr;
}

int TableByteToUnit(int codePage, uint8_t byte, uint16_t& unit) {
  const CodePageTable* table = FindCodePageTable(codePage);
  if (table == nullptr || table->units[byte] == kNoUnit) return 0;
  unit = table->units[byte];
  return 1;
}

}  // namespace lorvex
