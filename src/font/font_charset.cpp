/*
 * Derives a font's charset from its name and \fcharset, and keeps charsets by font number in an
 * open-addressed hash table. Entries are never removed, so a probe that meets a free slot proves
 * the number absent.
 */
#include "font/font_charset.h"

#include <string_view>

#include "charset/charset_table.h"
#include "font/font_map.h"
#include "font/unicode_fonts.h"
#include "lorvex.h"

namespace lorvex {

bool IsFontBoundCharset(int charset) {
  const CharsetInfo* row = FindCharset(charset);
  return row != nullptr &&
         (row->family == CharsetFamily::Byte || row->family == CharsetFamily::LetterMark);
}

int ImpliedCharset(const char* name, int length, int fcharset) {
  while (length > 0 && *name == ' ') ++name, --length;
  while (length > 0 && name[length - 1] == ' ') --length;
  if (length > 0) {
    for (const CharsetInfo& row : kCharsetTable) {
      if (IsFontBoundCharset(row.id) &&
          FindFontRow(row.fonts.rows, row.fonts.count, name, length) >= 0) {
        return row.id;
      }
    }
  }
  // An empty name gets here too, so \fcharset alone can decide; a name found above has already
  // outweighed it.
  for (const CharsetInfo& row : kCharsetTable) {
    if (row.family == CharsetFamily::Windows1258 && row.fcharset == fcharset) return row.id;
  }
  if (length == 0) return kNoCharset;
  const FontTable unicode = FindCharset(LORVEX_UNICODE)->fonts;
  if (FindFontRow(unicode.rows, unicode.count, name, length) >= 0 ||
      IsWellKnownUnicodeFont(std::string_view(name, static_cast<size_t>(length)))) {
    return LORVEX_UNICODE;
  }
  return kNoCharset;
}

int FontCharsetMap::SlotOf(int number) const {
  uint32_t hash = static_cast<uint32_t>(number) * 2654435761u;
  // The top 11 bits of the hash give a slot from 0 to 2047. Probing wraps round and must end,
  // since Add stops at kCapacity and leaves slots free.
  int slot = static_cast<int>(hash >> 21) & (kSlots - 1);
  while (slots_[slot].used && slots_[slot].number != number) slot = (slot + 1) & (kSlots - 1);
  return slot;
}

bool FontCharsetMap::Add(int number, int charset) {
  const int slot = SlotOf(number);
  // Tested before the capacity, so a number already recorded gives true even in a full table.
  if (slots_[slot].used) return true;
  if (count_ == kCapacity) return false;
  slots_[slot] = {number, static_cast<int16_t>(charset), 1};
  ++count_;
  return true;
}

int FontCharsetMap::Find(int number, int fallback) const {
  const Slot& slot = slots_[SlotOf(number)];
  return slot.used ? slot.charset : fallback;
}

}  // namespace lorvex
