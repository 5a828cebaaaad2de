// lorvex charsets: the charsets with their ids, names, aliases and kinds.
#include <cstdio>
#include <cstring>
#include <string>

#include "charset_names.h"
#include "commands.h"

namespace lorvex::cli {
namespace {

const char kCharsetsUsage[] =
    "Usage: lorvex charsets\n"
    "\n"
    "Lists the charsets: id, name, aliases and kind. Any of the id, the name or an alias\n"
    "(in any case) names the charset in the options of the other commands.\n";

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
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kCharsetsUsage, stdout);
      return kExitOk;
    }
    std::fprintf(stderr, "lorvex charsets: unexpected argument '%s'\n\n%s", argv[i],
                 kCharsetsUsage);
    return kExitUsage;
  }
  int width = 7;  // "ALIASES"
  for (int i = 0; i < kCharsetNameCount; ++i) {
    const int length = static_cast<int>(SpacedAliases(kCharsetNames[i].aliases).size());
    if (length > width) width = length;
  }
  std::printf("%-4s %-12s %-*s  %s\n", "ID", "NAME", width, "ALIASES", "KIND");
  for (int i = 0; i < kCharsetNameCount; ++i) {
    const CharsetName& entry = kCharsetNames[i];
    std::printf("%-4d %-12s %-*s  %s\n", entry.id, entry.name, width,
                SpacedAliases(entry.aliases).c_str(), entry.kind);
  }
  return kExitOk;
}

}  // namespace lorvex::cli
