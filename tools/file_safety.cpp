/*
 * Compares paths by the file they reach, not by their spelling, and refuses in-place conversions
 * on that basis. InPlaceRefusal looks at the path itself first, then at where a link leads, and
 * last at the kind of file reached.
 */
#include "file_safety.h"

#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace lorvex::cli {
namespace {

namespace fs = std::filesystem;

fs::path DirectoryOf(const fs::path& path) {
  const fs::path parent = path.parent_path();
  // A bare name such as a.rtf has an empty parent, which stat would not find.
  return parent.empty() ? fs::path(".") : parent;
}

}  // namespace

#if defined(_WIN32)
std::string FileIdentity(const std::string& path) {
  std::error_code error;
  const fs::path canonical = fs::canonical(path, error);
  return error ? std::string() : canonical.string();
}
#else
std::string FileIdentity(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::string();
  // Inode numbers are unique only within one device.
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}
#endif

std::string InPlaceRefusal(const std::string& path, bool followSymlinks) {
  std::error_code error;
  const fs::file_status link = fs::symlink_status(path, error);
  if (error) return std::string();  // the conversion says why it cannot read the file
  if (fs::is_symlink(link) && !followSymlinks) {
    // Resolves a whole chain of links, so a link to a link is judged by its final file.
    const fs::path target = fs::canonical(path, error);
    if (!error &&
        FileIdentity(DirectoryOf(target).string()) != FileIdentity(DirectoryOf(path).string())) {
      return "is a symbolic link to a file outside its directory; --follow-symlinks converts "
             "that file";
    }
  }
  const fs::file_status status = fs::status(path, error);
  if (!error && !fs::is_regular_file(status)) {
    return "is not a regular file; only regular files are converted in place";
  }
  return std::string();
}

}  // namespace lorvex::cli
