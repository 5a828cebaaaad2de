// Test helpers for running the command line tool as a process and for the files it reads and
// writes.
#ifndef LORVEX_TESTS_TESTING_TOOL_RUNS_H_
#define LORVEX_TESTS_TESTING_TOOL_RUNS_H_

#include <string>

namespace lorvex::testing {

struct CliResult {
  int exitCode;
  std::string out;
  std::string err;
};

// The exit code within std::system's status, or -1 when the command did not exit (the status
// itself on Windows, where the tests that run the tool skip).
int ExitCode(int status);

// The whole content of a file, empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Replaces the file's content with data.
void WriteFile(const std::string& path, const std::string& data);

}  // namespace lorvex::testing

#endif  // LORVEX_TESTS_TESTING_TOOL_RUNS_H_
