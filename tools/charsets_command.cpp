#include <cstdio>

#include "commands.h"

namespace lorvex::cli {

int RunCharsets(int, char**) {
  std::fputs("lorvex: 'charsets' is not available yet\n", stderr);
  return kExitFailure;
}

}  // namespace lorvex::cli
