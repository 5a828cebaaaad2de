/*
 * Resolves typed text to a charset id: text that starts with a digit is read only as a decimal id,
 * and anything else is compared row by row with the names and aliases of the charset table, where
 * the first match wins.
 */
#include "charset/charset_names.h"

#include <cctype>
#include <cstring>

#include "charset/charset_table.h"

namespace lorvex {
namespace {

bool EqualsIgnoringCase(const char* a, size_t aLength, const char* b, size_t bLength) {
  if (aLength != bLength) return false;
  for (size_t i = 0; i < aLength; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Compares each comma-separated piece in place, by length, so nothing is copied; an empty alias
// list matches nothing, not even empty text.
bool InAliases(const char* aliases, const char* text, size_t length) {
  const char* start = aliases;
  while (*start != 0) {
    const char* end = std::strchr(start, ',');
    const size_t aliasLength = end == nullptr ? std::strlen(start) : static_cast<size_t>(end - start);
    if (EqualsIgnoringCase(start, aliasLength, text, length)) return true;
    if (end == nullptr) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

int CharsetIdByName(const char* text, size_t length) {
  if (length > 0 && std::isdigit(static_cast<unsigned char>(text[0]))) {
    long value = 0;
    for (size_t i = 0; i < length; ++i) {
      // Tested before the next digit is added, so value never exceeds 10009 and cannot overflow
      // however long the text is; leading zeros pass, and 007 reads as 7.
      if (!std::isdigit(static_cast<unsigned char>(text[i])) || value > 1000) return -1;
      value = value * 10 + (text[i] - '0');
    }
    const CharsetInfo* row = FindCharset(static_cast<CharsetId>(value));
    return row != nullptr ? row->id : -1;
  }
  for (const CharsetInfo& entry : kCharsetTable) {
    if (EqualsIgnoringCase(entry.name, std::strlen(entry.name), text, length) ||
        InAliases(entry.aliases, text, length)) {
      return entry.id;
    }
  }
  return -1;
}

bool IsAutoName(const char* text, size_t length) {
  return EqualsIgnoringCase(text, length, "auto", 4);
}

}  // namespace lorvex
