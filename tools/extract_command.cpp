#include <cstdio>

#include "commands.h"

namespace lorvex::cli {

int RunExtract(int, char**) {
  std::fputs("lorvex: 'extract' is not available yet\n", stderr);
  return kExitFailure;
}

}  // namespace lorvex::cli
