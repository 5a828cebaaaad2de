// Files named as the library's exports and the command name them: by the bytes of a char*
// path. On Windows such a path is taken as UTF-8 when it is valid UTF-8, and otherwise in the
// ANSI code page (as the C runtime's fopen would take it), so hosts that pass ANSI names keep
// working while every Unicode file name can be reached; elsewhere the bytes are the name.
#ifndef LORVEX_PLATFORM_FILE_NAMES_H_
#define LORVEX_PLATFORM_FILE_NAMES_H_

#include <cstdio>
#include <string>

namespace lorvex {

// std::fopen, std::remove and std::rename over such names (the same results and errno).
FILE* OpenFile(const char* path, const char* mode);
int RemoveFile(const char* path);
int RenameFile(const char* from, const char* to);
// Whether something exists under the name.
bool FileExists(const char* path);

#if defined(_WIN32)
// The name as UTF-16, by the rule above.
std::wstring WideFileName(const char* path);
// UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(const wchar_t* text, size_t length);
#endif

}  // namespace lorvex

#endif  // LORVEX_PLATFORM_FILE_NAMES_H_
