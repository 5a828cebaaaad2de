/*
 * Works out which charset a font's text is in from its name and \fcharset, and keeps the results
 * by font number. Names are reduced to Windows-1252 bytes, then matched against the font tables of
 * the charset rows, legacy charsets before Unicode. RenameSource builds on that answer to choose
 * the table that renames a font, while FontCharsetMap is a fixed hash table filled through Add and
 * read through Find.
 */
#include "font/font_charset.h"

#include <string_view>

#include "charset/charset_table.h"
#include "font/font_map.h"
#include "font/unicode_fonts.h"
#include "lorvex.h"
#include "rtf/rtf_reader.h"
#include "rtf/windows_code_pages.h"

namespace lorvex {

static_assert(FontCharsetMap::kCapacity == FontCodePageTable::kMaxFonts,
              "a font is recorded for its name and its text alike");

uint8_t FontNameByte(uint16_t unit, int isUnicode) {
  // Windows-1252 and Unicode agree below 0x80 and from 0xA0 to 0xFF, so only the 32 places between
  // need the search. U+201C, for example, is found at index 0x13 and gives 0x93.
  if (!isUnicode || unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit & 0xFF;
  for (int b = 0; b < 0x20; ++b) {
    if (Cp1252High[b] == unit) return static_cast<uint8_t>(0x80 + b);
  }
  return '?';
}

bool IsFontBoundCharset(int charset) {
  const CharsetInfo* row = FindCharset(charset);
  return row != nullptr &&
         (row->family == CharsetFamily::Byte || row->family == CharsetFamily::LetterMark);
}

int ImpliedCharset(const char* name, int length, int fcharset) {
  while (length > 0 && *name == ' ') ++name, --length;
  while (length > 0 && name[length - 1] == ' ') --length;
  // A name match comes before \fcharset: a font listed for a legacy charset keeps that charset
  // even when its entry carries the \fcharset of Windows-1258.
  if (length > 0) {
    for (const CharsetInfo& row : kCharsetTable) {
      if (IsFontBoundCharset(row.id) &&
          FindFontRow(row.fonts.rows, row.fonts.count, name, length) >= 0) {
        return row.id;
      }
    }
  }
  // Reached with an empty name too, so a nameless entry can still be told by its \fcharset; the
  // name checks below need at least one character.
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

int RenameSource(int decoding, const char* name, int length, int fcharset) {
  const FontTable own = FontTableFor(decoding);
  const char* trimmed = name;
  int trimmedLength = length;
  while (trimmedLength > 0 && *trimmed == ' ') ++trimmed, --trimmedLength;
  while (trimmedLength > 0 && trimmed[trimmedLength - 1] == ' ') --trimmedLength;
  // The decoding's own table is asked first because several tables may list one name, and
  // ImpliedCharset would return whichever comes first in table order.
  if (FindFontRow(own.rows, own.count, trimmed, trimmedLength) >= 0) return decoding;
  const int implied = ImpliedCharset(name, length, fcharset);
  return implied != kNoCharset ? implied : decoding;
}

int FontCharsetMap::SlotOf(int number) const {
  // The product wraps modulo 2^32, and the shift keeps its top 11 bits, 0 to 2047, one value for
  // each slot. Font 1 starts at slot 1265.
  uint32_t hash = static_cast<uint32_t>(number) * 2654435761u;
  int slot = static_cast<int>(hash >> 21) & (kSlots - 1);
  while (slots_[slot].used && slots_[slot].number != number) slot = (slot + 1) & (kSlots - 1);
  // Either the number's own slot or the free one where it belongs. The probe ends because at most
  // 1536 of the 2048 slots are ever filled; a kCapacity equal to kSlots could make it loop
  // forever. Nothing is removed, so a free slot proves the number absent.
  return slot;
}

bool FontCharsetMap::Add(int number, int charset) {
  const int slot = SlotOf(number);
  // Tested before the capacity, so a number already recorded returns true even in a full table,
  // and its first charset stays.
  if (slots_[slot].used) return true;
  if (count_ == kCapacity) return false;
  slots_[slot] = {number, static_cast<int16_t>(charset), 1};
  ++count_;
  return true;
}

// A font recorded with kNoCharset returns that value, not fallback, which is for numbers never
// added.
int FontCharsetMap::Find(int number, int fallback) const {
  const Slot& slot = slots_[SlotOf(number)];
  return slot.used ? slot.charset : fallback;
}

}  // namespace lorvex
