#include "office/font_choice.h"

#include "charset/charset_table.h"
#include "font/font_charset.h"
#include "font/font_map.h"
#include "lorvex.h"

namespace lorvex {

namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

FontChoices::FontChoices(int source, int target, bool genericFonts)
    : source_(source), target_(target), generic_(genericFonts) {}

const FontChoice& FontChoices::Of(std::string_view name) {
  auto found = cache_.find(name);
  if (found != cache_.end()) return found->second;
  FontChoice choice;
  // Legacy font names are ASCII; any other name is no font of the tables.
  const int implied = IsAscii(name) ? ImpliedCharset(name.data(), static_cast<int>(name.size()), -1)
                                    : kNoCharset;
  const bool legacy = IsFontBoundCharset(implied) || implied == LORVEX_WINCP_1258;
  if (source_ == LORVEX_AUTO) {
    if (legacy) choice.charset = implied;
  } else if (legacy || (implied == kNoCharset && !name.empty())) {
    choice.charset = source_;
  }
  if (choice.charset != kKeepText) {
    const int tableCharset = legacy ? implied : choice.charset;
    const FontTable sourceFonts = FontTableFor(tableCharset);
    const FontTable targetFonts = FontTableFor(target_);
    int caps = 0;
    const char* mapped = MapFontName(sourceFonts.rows, sourceFonts.count, targetFonts.rows,
                                     targetFonts.count, name.data(), static_cast<int>(name.size()),
                                     caps, generic_ ? 0 : 1);
    choice.caps = caps == 1;
    if (mapped != nullptr && std::string_view(mapped) != name && IsAscii(mapped)) choice.rename = mapped;
  }
  return cache_.emplace(std::string(name), std::move(choice)).first->second;
}

void FontChoices::Used(std::string_view name) {
  const int charset = Of(name).charset;
  if (charset != kKeepText) usedCharsets_.insert(charset);
}

int FontChoices::DocumentCharset() const {
  if (source_ != LORVEX_AUTO) return source_;
  return usedCharsets_.size() == 1 ? *usedCharsets_.begin() : kKeepText;
}

}  // namespace lorvex
