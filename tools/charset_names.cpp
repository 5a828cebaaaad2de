/*
 * Turns charset text from the command line into numeric ids and back into names, and words the
 * error for text that names none. Every lookup by name goes through ParseCharset, so an option
 * accepts exactly what the library's lookup accepts. The option handler consults the iconv table
 * only after that lookup has failed, to add to the message and never to choose a charset.
 */
#include "charset_names.h"

#include <cctype>
#include <cstring>

#include "charset/charset_names.h"
#include "charset/charset_table.h"

namespace lorvex::cli {

// Every charset name that glibc iconv knows too, and TCVN, which this tool leaves to iconv.
const IconvName kIconvNames[] = {
    {"UTF-8", true, ""},
    {"UTF8", true, ""},
    {"UTF-16LE", true, ""},
    {"UTF16LE", true, ""},
    {"UCS-2", true, ""},
    {"UCS2", true, ""},
    {"UNICODE", false, "iconv writes a byte order mark and reads text without one as big-endian"},
    {"UTF-16", false, "iconv writes a byte order mark and reads text without one as big-endian"},
    {"UTF16", false, "iconv writes a byte order mark and reads text without one as big-endian"},
    {"CP1258", false,
     "iconv writes a letter that Windows-1258 has as one byte as that byte; lorvex writes every "
     "toned letter as letter and tone mark (each reads the other's text the same)"},
    {"WINDOWS-1258", false, "as CP1258"},
    {"VISCII", false,
     "iconv also writes Ẳ Ẵ Ẫ Ỷ Ỹ Ỵ as control codes and Õ as 0xA0; lorvex reads those "
     "forms but does not write them"},
    {"TCVN", false,
     "not a lorvex name: iconv's TCVN is TCVN 5712:1993 with capitals; lorvex's TCVN3 is the "
     "encoding of the ABC (.Vn) fonts, without capital toned letters"},
};
// Counted here because the header declares the array without a size, so sizeof works on it only
// where the rows are visible.
const int kIconvNameCount = static_cast<int>(sizeof kIconvNames / sizeof kIconvNames[0]);

namespace {

bool EqualsIgnoringCase(const char* a, size_t aLength, const std::string& b) {
  if (aLength != b.size()) return false;
  for (size_t i = 0; i < aLength; ++i) {
    // toupper is undefined for a negative char, which a non-ASCII byte of typed text can be, hence
    // the casts.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseCharset(const std::string& text, int& id) {
  const int found = CharsetIdByName(text.data(), text.size());
  if (found < 0) return false;
  // Written only on success, so a failed parse leaves the caller's earlier value in place.
  id = found;
  return true;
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
  // The handler keeps the option pointer and a reference to id, not copies of the text or the
  // number: both must outlive it.
  return [option, &id](const std::string& text, std::string& error) {
    if (ParseCharset(text, id)) return true;
    // For "--from" and "XYZ" this gives "unknown charset 'XYZ' for --from", and the valid names
    // follow in parentheses.
    error = "unknown charset '" + text + "' for " + option;
    int known = 0;
    for (const IconvName& name : kIconvNames) {
      // A name that iconv knows but this tool does not: say what iconv means by it.
      if (EqualsIgnoringCase(name.name, std::strlen(name.name), text) &&
          !ParseCharset(text, known)) {
        error += ": " + std::string(name.difference);
      }
    }
    error += " (valid: " + ValidCharsetNames() + ")";
    return false;
  };
}

}  // namespace lorvex::cli
