// lorvex charsets: the charsets with their ids, names, aliases and kinds.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "charset/charset_table.h"
#include "charset_names.h"
#include "commands.h"
#include "option_parser.h"

namespace lorvex::cli {
namespace {

const char kCharsetsUsage[] =
    "Usage: lorvex charsets\n"
    "\n"
    "Lists the charsets: id, name, aliases and kind. Any of the id, the name or an alias\n"
    "(in any case) names the charset in the options of the other commands. The names that\n"
    "glibc iconv also knows follow, each with whether iconv means the same by it.\n";

// Turns "a,b" into "a, b" for reading. A charset without aliases gets "-", so its column is not
// blank.
std::string SpacedAliases(const char* aliases) {
  std::string out;
  for (const char* c = aliases; *c != 0; ++c) {
    out += *c;
    if (*c == ',') out += ' ';
  }
  return out.empty() ? "-" : out;
}

}  // namespace

int RunCharsets(int argc, char** argv) {
  OptionParser parser("charsets", kCharsetsUsage);
  std::vector<std::string> operands;
  const int stop = parser.Parse(argc, argv, operands);
  // A negative value from Parse means go on; anything else is the exit code to return.
  if (stop >= 0) return stop;
  if (!operands.empty()) return parser.UsageError("unexpected argument '" + operands[0] + "'");
  // The column is at least as wide as its heading. Widths are measured on the spaced text, since
  // that is what gets printed: "a,b" counts as 4, not 3.
  int width = 7;  // "ALIASES"
  for (const CharsetInfo& entry : kCharsetTable) {
    const int length = static_cast<int>(SpacedAliases(entry.aliases).size());
    if (length > width) width = length;
  }
  // The * in the format takes the column width from the arguments, as an int, so heading and rows
  // line up.
  std::printf("%-4s %-12s %-*s  %s\n", "ID", "NAME", width, "ALIASES", "KIND");
  for (const CharsetInfo& entry : kCharsetTable) {
    std::printf("%-4d %-12s %-*s  %s\n", entry.id, entry.name, width,
                SpacedAliases(entry.aliases).c_str(), entry.description);
  }
  std::printf("\nNames that iconv knows too:\n");
  for (int i = 0; i < kIconvNameCount; ++i) {
    const IconvName& name = kIconvNames[i];
    // For a name that means the same, difference is empty and the line ends after the first text;
    // otherwise it follows "differs: ".
    std::printf("  %-13s %s%s\n", name.name,
                name.same ? "the same in iconv" : "differs: ", name.difference);
  }
  return kExitOk;
}

}  // namespace lorvex::cli
