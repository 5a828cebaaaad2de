// One known font of a charset family.
#ifndef LORVEX_FONT_FONT_ROW_H_
#define LORVEX_FONT_FONT_ROW_H_

namespace lorvex {

struct FontRow {
  // Face number shared by all tables: rows of different tables with the same key are
  // counterparts. 0 serif, 1 sans-serif, 2 monospace, 10-19 the all-capitals companions of 0-9.
  int key;
  const char* name;  // Windows-1252 bytes, compared without regard to ASCII case
  int baseKey;       // related face used where a table has no row with this key
  int capsOnly;      // 1: the font has capital letters only
  int fallbackKey;   // generic face: 0 serif, 1 sans-serif, 2 monospace
};

// Font names compare ASCII letters without regard to case and every other byte exactly.
inline char FoldAsciiCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace lorvex

#endif  // LORVEX_FONT_FONT_ROW_H_
