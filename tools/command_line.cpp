#include "command_line.h"

#if defined(_WIN32)
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#include <io.h>

#include <algorithm>
#include <cstdlib>

#include "console_sink.h"
#include "platform/file_names.h"
#endif

namespace lorvex::cli {
namespace {

wchar_t FoldCase(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }

#if defined(_WIN32)
bool HasWildcard(const std::wstring& argument) {
  return argument.find_first_of(L"*?") != std::wstring::npos;
}

// The files (not folders) that match pattern, with pattern's folder in front; empty for none.
// FindFirstFileW also matches short 8.3 names ("*.rtf" finds "a.rtfx" by "A~1.RTF"), so every
// long name is matched again.
std::vector<std::wstring> ExpandWildcard(const std::wstring& pattern) {
  std::vector<std::wstring> found;
  const size_t slash = pattern.find_last_of(L"\\/:");
  const std::wstring folder = slash == std::wstring::npos ? L"" : pattern.substr(0, slash + 1);
  const std::wstring namePattern = pattern.substr(folder.size());
  if (HasWildcard(folder)) return found;  // a wildcard in a folder name is taken literally
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    if (!MatchesWildcard(namePattern, entry.cFileName)) continue;
    found.push_back(folder + entry.cFileName);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(found.begin(), found.end());
  return found;
}

UINT savedConsoleCodePage = 0;

void RestoreConsole() { SetConsoleOutputCP(savedConsoleCodePage); }

#endif

}  // namespace

#if defined(_WIN32)
CommandLine::CommandLine(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; wide != nullptr && i < count; ++i) {
    const std::wstring argument = wide[i];
    // Options and their values are never patterns: "--from" and a charset name hold no wildcard,
    // and a value glued to its option ("--output-dir=out*") stays as it is.
    std::vector<std::wstring> files;
    if (i > 0 && argument[0] != L'-' && HasWildcard(argument)) files = ExpandWildcard(argument);
    if (files.empty()) files.push_back(argument);
    for (const std::wstring& file : files) {
      arguments_.push_back(Utf8FromWide(file.c_str(), file.size()));
    }
  }
  if (wide != nullptr) LocalFree(wide);
  for (std::string& argument : arguments_) pointers_.push_back(&argument[0]);
  pointers_.push_back(nullptr);
}
#else
CommandLine::CommandLine(int argc, char** argv) {
  arguments_.assign(argv, argv + argc);
  for (std::string& argument : arguments_) pointers_.push_back(&argument[0]);
  pointers_.push_back(nullptr);
}
#endif

bool MatchesWildcard(const std::wstring& pattern, const std::wstring& name) {
  // Greedy matching with one backtrack point: the last star seen.
  size_t p = 0, n = 0, star = std::wstring::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() &&
               (pattern[p] == L'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::wstring::npos) {
      p = star + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

#if defined(_WIN32)
void PrepareConsole() {
  if (ConsoleOf(stdout) == nullptr && ConsoleOf(stderr) == nullptr) return;
  savedConsoleCodePage = GetConsoleOutputCP();
  // The console keeps its code page after the process ends: the old one is put back.
  if (SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreConsole);
}
#else
void PrepareConsole() {}
#endif

}  // namespace lorvex::cli
