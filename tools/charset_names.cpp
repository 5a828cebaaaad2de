#include "charset_names.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "lorvex.h"

namespace lorvex::cli {

const CharsetName kCharsetNames[] = {
    {LORVEX_UNICODE, "UNICODE", "UCS-2,UCS2,UTF-16LE,UTF16LE,UTF-16,UTF16", "UTF-16LE units"},
    {LORVEX_UTF8, "UTF-8", "UTF8", "UTF-8 bytes"},
    {LORVEX_NCR_DEC, "NCR-DEC", "NCR,NCRDEC", "ASCII with &#decimal; references"},
    {LORVEX_NCR_HEX, "NCR-HEX", "NCRHEX", "ASCII with &#xhex; references"},
    {LORVEX_UNI_COMP, "UNI-COMP", "UNICOMP,UNICODE-COMPOSITE", "UTF-16LE, tone marks combining"},
    {LORVEX_WINCP_1258, "WINCP-1258", "CP1258,WINDOWS-1258,WIN1258", "Windows-1258 bytes"},
    {LORVEX_HEX_ESCAPE, "HEX-ESCAPE", "BACKSLASH-X", "Latin-1 with \\xHHHH escapes"},
    {LORVEX_VIQR, "VIQR", "", "7-bit letters followed by mark characters"},
    {LORVEX_UVIQR, "UVIQR", "", "VIQR mixed with UTF-8"},
    {LORVEX_TCVN3, "TCVN3", "TCVN,ABC,TCVN-3", "one byte per character"},
    {LORVEX_VPS, "VPS", "", "one byte per character"},
    {LORVEX_VISCII, "VISCII", "", "one byte per character"},
    {LORVEX_BKHCM1, "BKHCM1", "", "one byte per character"},
    {LORVEX_VIETWARE_F, "VIETWARE-F", "VIETWAREF", "one byte per character"},
    {LORVEX_VNI, "VNI", "", "letter byte + tone-mark byte"},
    {LORVEX_BKHCM2, "BKHCM2", "", "letter byte + tone-mark byte"},
    {LORVEX_VIETWARE_X, "VIETWARE-X", "VIETWAREX", "letter byte + tone-mark byte"},
};
const int kCharsetNameCount = static_cast<int>(sizeof kCharsetNames / sizeof kCharsetNames[0]);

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
    for (const CharsetName& entry : kCharsetNames) {
      if (entry.id == value) {
        id = entry.id;
        return true;
      }
    }
    return false;
  }
  for (const CharsetName& entry : kCharsetNames) {
    if (EqualsIgnoringCase(entry.name, std::strlen(entry.name), text) ||
        InAliases(entry.aliases, text)) {
      id = entry.id;
      return true;
    }
  }
  return false;
}

std::string ValidCharsetNames() {
  std::string list;
  for (const CharsetName& entry : kCharsetNames) {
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
