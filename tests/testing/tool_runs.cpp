/*
 * Turns a std::system status into a plain exit code, and moves whole files into and out of
 * strings.
 */
#include "testing/tool_runs.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <fstream>
#include <iterator>

namespace lorvex::testing {

int ExitCode(int status) {
#ifdef _WIN32
  return status;
#else
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

std::string ReadFile(const std::string& path) {
  // Binary mode on both sides keeps line ends as they are.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

}  // namespace lorvex::testing
