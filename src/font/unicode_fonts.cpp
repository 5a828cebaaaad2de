// Families shipped with current Windows, Office and Linux desktops, all with the Vietnamese
// letters of Unicode. A row names a family: the family's faces ("Segoe UI Semibold") match it too.
#include "font/unicode_fonts.h"

#include "font/font_row.h"

namespace lorvex {

namespace {

constexpr std::string_view kUnicodeFontFamilies[] = {
    "Aptos",         // Office, the default since 2023
    "Calibri",       // Office
    "Cambria",       // Office
    "Candara",       // Office
    "Carlito",       // LibreOffice, metric twin of Calibri
    "Caladea",       // LibreOffice, metric twin of Cambria
    "Consolas",      // Office
    "Constantia",    // Office
    "Corbel",        // Office
    "DejaVu",        // Linux desktops
    "Georgia",       // Windows
    "Liberation",    // LibreOffice, Linux desktops
    "Noto",          // Linux desktops, Android
    "Segoe UI",      // Windows
    "Tahoma",        // Windows
    "Trebuchet MS",  // Windows
    "Verdana",       // Windows
};

bool StartsWithFolded(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (FoldAsciiCase(name[i]) != FoldAsciiCase(prefix[i])) return false;
  }
  return true;
}

}  // namespace

bool IsWellKnownUnicodeFont(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (std::string_view family : kUnicodeFontFamilies) {
    if (StartsWithFolded(name, family) &&
        (name.size() == family.size() || name[family.size()] == ' ')) {
      return true;
    }
  }
  return false;
}

}  // namespace lorvex
