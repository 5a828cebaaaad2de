// Checked row by row against `iconv -f UTF-8 -t ASCII//TRANSLIT` (glibc 2.36).
#include "charset/tables/transliteration_table.h"

#include <iterator>

namespace lorvex {

namespace {

constexpr Transliteration kRows[] = {
    {0x00A0, " "},     // no-break space
    {0x00A9, "(C)"},   // ©
    {0x00AB, "<<"},    // «
    {0x00AE, "(R)"},   // ®
    {0x00BB, ">>"},    // »
    {0x2010, "-"},     // hyphen
    {0x2013, "-"},     // en dash
    {0x2014, "--"},    // em dash
    {0x2018, "'"},     // ‘
    {0x2019, "'"},     // ’
    {0x201A, ","},     // ‚
    {0x201C, "\""},    // “
    {0x201D, "\""},    // ”
    {0x201E, ",,"},    // „
    {0x2022, "o"},     // •
    {0x2026, "..."},   // …
    {0x2039, "<"},     // ‹
    {0x203A, ">"},     // ›
    {0x20AC, "EUR"},   // €
    {0x2122, "(TM)"},  // ™
};
static_assert(std::size(kRows) == kTransliterationCount);

}  // namespace

const Transliteration (&TransliterationTable)[kTransliterationCount] = kRows;

}  // namespace lorvex
