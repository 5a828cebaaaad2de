#include <cstdio>

#include "commands.h"

namespace lorvex::cli {

int RunConvert(int, char**) {
  std::fputs("lorvex: 'convert' is not available yet\n", stderr);
  return kExitFailure;
}

}  // namespace lorvex::cli
