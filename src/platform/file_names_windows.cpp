/*
 * Each file operation sends its path through WideFileName, which tries strict UTF-8 and then the
 * ANSI code page, and gives the result to a wide C runtime function. Utf8FromWide converts the
 * other way.
 */
#include <io.h>
#include <windows.h>

#include <cstring>

#include "platform/file_names.h"

namespace lorvex {
namespace {

std::wstring Widen(UINT codePage, DWORD flags, const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  if (length == 0) return std::wstring();
  // With an explicit length the count leaves out the terminator, so the string holds the name
  // alone.
  const int units = MultiByteToWideChar(codePage, flags, text, length, nullptr, 0);
  if (units <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(codePage, flags, text, length, &wide[0], units);
  return wide;
}

}  // namespace

std::wstring WideFileName(const char* path) {
  // MB_ERR_INVALID_CHARS: a name that is not valid UTF-8 converts to nothing here.
  std::wstring wide = Widen(CP_UTF8, MB_ERR_INVALID_CHARS, path);
  // A lone byte 0xE9 is invalid UTF-8, so the first try comes back empty and the ANSI page
  // decides.
  if (wide.empty() && path[0] != 0) wide = Widen(CP_ACP, 0, path);
  return wide;
}

std::string Utf8FromWide(const wchar_t* text, size_t length) {
  if (length == 0) return std::string();
  const int units = static_cast<int>(length);
  // This call only measures: U+00E9 is one unit but two bytes.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, units, &out[0], bytes, nullptr, nullptr);
  return out;
}

FILE* OpenFile(const char* path, const char* mode) {
  return _wfopen(WideFileName(path).c_str(), WideFileName(mode).c_str());
}

int RemoveFile(const char* path) { return _wremove(WideFileName(path).c_str()); }

int RenameFile(const char* from, const char* to) {
  return _wrename(WideFileName(from).c_str(), WideFileName(to).c_str());
}

bool FileExists(const char* path) { return _waccess(WideFileName(path).c_str(), 0) == 0; }

}  // namespace lorvex
