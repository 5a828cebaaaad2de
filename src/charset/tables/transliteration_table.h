// ASCII spellings of punctuation and symbols that Vietnamese text holds and legacy charsets
// lack, as glibc iconv's //TRANSLIT writes them; letters are transliterated by their rows.
#ifndef LORVEX_CHARSET_TABLES_TRANSLITERATION_TABLE_H_
#define LORVEX_CHARSET_TABLES_TRANSLITERATION_TABLE_H_

#include <cstdint>

namespace lorvex {

struct Transliteration {
  uint32_t codePoint;
  const char* ascii;
};

constexpr int kTransliterationCount = 20;
// Sorted by code point.
extern const Transliteration (&TransliterationTable)[kTransliterationCount];

}  // namespace lorvex

#endif  // LORVEX_CHARSET_TABLES_TRANSLITERATION_TABLE_H_
