/*
 * Fills a table in which a unit's high byte picks a page, assigned on first use, and its low byte
 * a slot.
 */
#include "charset/codecs/unit_table.h"

#include <cstring>

namespace lorvex {

UnitTable::UnitTable() : pagesUsed_(0) {
  std::memset(pageOf_, kEmptyPage, sizeof pageOf_);
  std::memset(pages_, kNoIndex, sizeof pages_);
}

void UnitTable::Add(uint16_t unit, int index) {
  uint8_t& page = pageOf_[unit >> 8];
  if (page == kUnheldPage) return;
  if (page == kEmptyPage) {
    if (pagesUsed_ == kHeldPages) {
      page = kUnheldPage;
      return;
    }
    // Counting starts at 1, so page 0 stays empty.
    page = static_cast<uint8_t>(++pagesUsed_);
  }
  uint8_t& slot = pages_[page][unit & 0xFF];
  if (slot == kNoIndex) slot = static_cast<uint8_t>(index);
}

}  // namespace lorvex
