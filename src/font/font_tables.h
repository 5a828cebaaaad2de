// The known fonts of each charset family, in search order: every search takes the first row
// that matches.
#ifndef LORVEX_FONT_FONT_TABLES_H_
#define LORVEX_FONT_FONT_TABLES_H_

#include "font/font_row.h"

namespace lorvex {

// The rows of one family's table.
struct FontTable {
  const FontRow* rows;  // null when count is 0
  int count;
};

constexpr int kUnicodeFontsCount = 25;
constexpr int kVietUnicodeFontsCount = 25;
constexpr int kTcvn3FontsCount = 69;
constexpr int kVniFontsCount = 76;
constexpr int kVpsFontsCount = 6;
constexpr int kVisciiFontsCount = 10;
constexpr int kBkhcm1FontsCount = 6;
constexpr int kBkhcm2FontsCount = 6;
constexpr int kVietwareXFontsCount = 6;

extern const FontRow UnicodeFonts[kUnicodeFontsCount];
// The same fonts as UnicodeFonts with the "(Vietnamese)" variant first in each key, so that
// a mapping into the Windows-1258 family picks it.
extern const FontRow VietUnicodeFonts[kVietUnicodeFontsCount];
extern const FontRow Tcvn3Fonts[kTcvn3FontsCount];
extern const FontRow VniFonts[kVniFontsCount];
extern const FontRow VpsFonts[kVpsFontsCount];
extern const FontRow VisciiFonts[kVisciiFontsCount];
extern const FontRow Bkhcm1Fonts[kBkhcm1FontsCount];
extern const FontRow Bkhcm2Fonts[kBkhcm2FontsCount];
extern const FontRow VietwareXFonts[kVietwareXFontsCount];

}  // namespace lorvex

#endif  // LORVEX_FONT_FONT_TABLES_H_
