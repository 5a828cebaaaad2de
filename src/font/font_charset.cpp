#include "font/font_charset.h"

#include <string_view>

#include "font/font_map.h"
#include "font/font_tables.h"
#include "font/unicode_fonts.h"
#include "lorvex.h"

namespace lorvex {

namespace {

constexpr int kVietnameseRtfCharset = 163;

}  // namespace

bool IsFontBoundCharset(int charset) {
  for (int id : kFontBoundCharsets) {
    if (id == charset) return true;
  }
  return false;
}

int ImpliedCharset(const char* name, int length, int fcharset) {
  while (length > 0 && *name == ' ') ++name, --length;
  while (length > 0 && name[length - 1] == ' ') --length;
  if (length > 0) {
    for (int id : kFontBoundCharsets) {
      const FontTable table = FontTableFor(id);
      if (FindFontRow(table.rows, table.count, name, length) >= 0) return id;
    }
  }
  if (fcharset == kVietnameseRtfCharset) return LORVEX_WINCP_1258;
  if (length == 0) return kNoCharset;
  const FontTable unicode = FontTableFor(LORVEX_UNICODE);
  if (FindFontRow(unicode.rows, unicode.count, name, length) >= 0 ||
      IsWellKnownUnicodeFont(std::string_view(name, static_cast<size_t>(length)))) {
    return LORVEX_UNICODE;
  }
  return kNoCharset;
}

int FontCharsetMap::SlotOf(int number) const {
  uint32_t hash = static_cast<uint32_t>(number) * 2654435761u;
  int slot = static_cast<int>(hash >> 21) & (kSlots - 1);
  while (slots_[slot].used && slots_[slot].number != number) slot = (slot + 1) & (kSlots - 1);
  return slot;
}

bool FontCharsetMap::Add(int number, int charset) {
  const int slot = SlotOf(number);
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
