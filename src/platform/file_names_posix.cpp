/*
 * Passes the path bytes unchanged to the C library.
 */
#include <unistd.h>

#include "platform/file_names.h"

namespace lorvex {

FILE* OpenFile(const char* path, const char* mode) { return std::fopen(path, mode); }

int RemoveFile(const char* path) { return std::remove(path); }

int RenameFile(const char* from, const char* to) { return std::rename(from, to); }

// F_OK asks for existence only, so an unreadable file counts too.
bool FileExists(const char* path) { return access(path, F_OK) == 0; }

}  // namespace lorvex
