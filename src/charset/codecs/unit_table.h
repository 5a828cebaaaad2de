// A two-level direct table from a 16-bit unit to a repertoire index, built from a codec's sorted
// unit index so that decoding a unit takes two loads instead of a bisection.
#ifndef LORVEX_CHARSET_CODECS_UNIT_TABLE_H_
#define LORVEX_CHARSET_CODECS_UNIT_TABLE_H_

#include <cstdint>

#include "charset/tables/code_tables.h"

namespace lorvex {

class UnitTable final {
 public:
  // Look-up results besides an index 0..kRepertoireSize-1.
  static constexpr int kAbsent = -1;    // the unit is not in the index
  static constexpr int kUnheld = -2;    // the unit's page did not fit: search the index instead
  static constexpr int kHeldPages = 8;  // pages of 256 units held; the repertoire needs 6

  // Every unit absent.
  UnitTable();

  // Enters unit as index; a unit already entered keeps its first index, as a lower-bound
  // search over the sorted index finds the first of equal units. A unit whose page finds no
  // room stays kUnheld, and so does every unit of its page. Requires: 0 <= index < 255.
  void Add(uint16_t unit, int index);

  // The index of unit, kAbsent or kUnheld.
  int Find(uint16_t unit) const {
    const uint8_t page = pageOf_[unit >> 8];
    if (page == kUnheldPage) return kUnheld;
    const uint8_t index = pages_[page][unit & 0xFF];
    return index == kNoIndex ? kAbsent : index;
  }

 private:
  static constexpr uint8_t kNoIndex = 0xFF;
  static constexpr uint8_t kEmptyPage = 0;  // shared by every high byte with no unit
  static constexpr uint8_t kUnheldPage = 0xFF;
  static_assert(kRepertoireSize < kNoIndex, "a repertoire index must fit a byte below kNoIndex");

  uint8_t pageOf_[256];                 // high byte -> page, kEmptyPage or kUnheldPage
  uint8_t pages_[1 + kHeldPages][256];  // low byte -> index or kNoIndex; page 0 stays empty
  int pagesUsed_;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_UNIT_TABLE_H_
