// Charset names of the command line, read from the library's charset table: the names as the
// library documents them, the aliases a user would type, and the numeric ids.
#ifndef LORVEX_TOOLS_CHARSET_NAMES_H_
#define LORVEX_TOOLS_CHARSET_NAMES_H_

#include <string>

#include "option_parser.h"

namespace lorvex::cli {

// A name that glibc iconv knows too, and whether iconv means the same encoding by it.
struct IconvName {
  const char* name;
  bool same;
  const char* difference;  // how iconv's differs; empty when the same
};

extern const IconvName kIconvNames[];
extern const int kIconvNameCount;

// Case-insensitive name, alias or decimal id; false when it names no charset.
bool ParseCharset(const std::string& text, int& id);
// The name of a charset id, "?" for none.
const char* CharsetDisplayName(int id);
// One line for an error message: "UNICODE, UTF-8, ..." (the valid names).
std::string ValidCharsetNames();
// The handler of a charset option such as --from: a name, an alias or an id, stored in id.
OptionParser::Handler CharsetOption(const char* option, int& id);

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_CHARSET_NAMES_H_
