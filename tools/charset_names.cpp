#include "charset_names.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "charset/charset_table.h"

namespace lorvex::cli {

namespace {

bool EqualsIgnoringCase(const char* a, size_t aLength, const std::string& b) {
  if (aLength != b.size()) return false;
  for (size_t i = 0; i < aLength; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool InAliases(const char* aliases, const std::string& text) {
  const char* start = aliases;
  while (*start != 0) {
    const char* end = std::strchr(start, ',');
    size_t length = end == nullptr ? std::strlen(start) : static_cast<size_t>(end - start);
    if (EqualsIgnoringCase(start, length, text)) return true;
    if (end == nullptr) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool ParseCharset(const std::string& text, int& id) {
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != 0) return false;
    for (const CharsetInfo& entry : kCharsetTable) {
      if (entry.id == value) {
        id = entry.id;
        return true;
      }
    }
    return false;
  }
  for (const CharsetInfo& entry : kCharsetTable) {
    if (EqualsIgnoringCase(entry.name, std::strlen(entry.name), text) ||
        InAliases(entry.aliases, text)) {
      id = entry.id;
      return true;
    }
  }
  return false;
}

const char* CharsetDisplayName(int id) {
  const CharsetInfo* charset = FindCharset(id);
  return charset != nullptr ? charset->name : "?";
}

std::string ValidCharsetNames() {
  std::string list;
  for (const CharsetInfo& entry : kCharsetTable) {
    if (!list.empty()) list += ", ";
    list += entry.name;
  }
  return list;
}

OptionParser::Handler CharsetOption(const char* option, int& id) {
  return [option, &id](const std::string& text, std::string& error) {
    if (ParseCharset(text, id)) return true;
    error = "unknown charset '" + text + "' for " + option + " (valid: " + ValidCharsetNames() +
            ")";
    return false;
  };
}

}  // namespace lorvex::cli
