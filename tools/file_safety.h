// Checks, before anything is written, that a convert command replaces only what it was asked to
// and never converts one file twice or writes a copy over its own original.
#ifndef LORVEX_TOOLS_FILE_SAFETY_H_
#define LORVEX_TOOLS_FILE_SAFETY_H_

#include <string>

namespace lorvex::cli {

// Device and inode of the file a path names (through symbolic links); empty when it names
// none. Two paths name the same file exactly when their identities are equal and not empty.
std::string FileIdentity(const std::string& path);
// Empty when path may be replaced by its conversion in place; else why not. Only a regular
// file is replaced (a pipe or a device would hang or be destroyed), and a symbolic link is
// followed only to a file in its own directory unless followSymlinks.
std::string InPlaceRefusal(const std::string& path, bool followSymlinks);

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_FILE_SAFETY_H_
