#include <cstdio>

#include "commands.h"

namespace lorvex::cli {

int RunText(int, char**) {
  std::fputs("lorvex: 'text' is not available yet\n", stderr);
  return kExitFailure;
}

}  // namespace lorvex::cli
