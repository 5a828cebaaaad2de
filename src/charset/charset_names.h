// Charsets by the names a user types: the name, an alias or the decimal id, in any case.
#ifndef LORVEX_CHARSET_CHARSET_NAMES_H_
#define LORVEX_CHARSET_CHARSET_NAMES_H_

#include <cstddef>

namespace lorvex {

// The id named by the length bytes at text; -1 when they name no charset.
int CharsetIdByName(const char* text, size_t length);

// Whether the length bytes at text are "auto" in any case: the source that reads the fonts.
bool IsAutoName(const char* text, size_t length);

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CHARSET_NAMES_H_
