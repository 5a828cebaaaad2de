// The command's arguments as UTF-8, and the console its messages go to.
//
// On Windows the arguments are read from the UTF-16 command line, since the ANSI argument
// vector cannot hold every Vietnamese file name, and a file argument with a wildcard (* or ?)
// is replaced by the files it matches, sorted, as a POSIX shell would do (left as it is when it
// matches none). Elsewhere they are argv itself.
#ifndef LORVEX_TOOLS_COMMAND_LINE_H_
#define LORVEX_TOOLS_COMMAND_LINE_H_

#include <cstdio>
#include <string>
#include <vector>

namespace lorvex::cli {

class CommandLine final {
 public:
  CommandLine(int argc, char** argv);
  int argc() const { return static_cast<int>(pointers_.size()) - 1; }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> arguments_;
  std::vector<char*> pointers_;  // into arguments_, null-terminated like argv
};

// Whether name matches the wildcard pattern (* any run, ? one character), ignoring ASCII
// case as Windows file names do.
bool MatchesWildcard(const std::wstring& pattern, const std::wstring& name);

// Lets the UTF-8 messages of the command show on a Windows console, for the life of the
// process; does nothing elsewhere.
void PrepareConsole();

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_COMMAND_LINE_H_
