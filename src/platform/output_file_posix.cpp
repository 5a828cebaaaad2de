#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/output_file.h"

namespace lorvex {
namespace {

constexpr int kCreateAttempts = 100;

}  // namespace

int OutputFile::Create(const char* outputPath) {
  Discard();
  target_ = outputPath;
  struct stat old;
  if (stat(outputPath, &old) == 0 && !S_ISREG(old.st_mode)) {
    // Renaming over /dev/null or a named pipe would put a plain file in its place.
    if (S_ISDIR(old.st_mode)) {
      errno = EISDIR;
      return 0;
    }
    file_ = std::fopen(outputPath, "wb");
    direct_ = file_ != nullptr ? 1 : 0;
    return direct_;
  }
  struct stat link;
  if (lstat(outputPath, &link) == 0 && S_ISLNK(link.st_mode)) {
    char* resolved = realpath(outputPath, nullptr);
    if (resolved != nullptr) {
      target_ = resolved;
      std::free(resolved);
    }
  }
  // A new output is created with the usual mode (0666 less the umask, applied by the
  // system); one that replaces a file stays private until Commit gives it that file's mode.
  mode_t mode = stat(target_.c_str(), &old) == 0 ? 0600 : 0666;
  std::string prefix = DirectoryPrefix(target_);
  int fd = -1;
  for (int attempt = 0; attempt < kCreateAttempts && fd < 0; ++attempt) {
    temporary_ = CandidateName(prefix);
    fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return 0;
  }
  if (fd < 0) return 0;
  created_ = 1;
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    int error = errno;
    close(fd);
    Discard();
    errno = error;
    return 0;
  }
  return 1;
}

int OutputFile::Commit() {
  if (file_ == nullptr) return 4;
  int error = 0;
  bool written = std::fflush(file_) == 0;
  if (!written) error = errno;
  if (direct_) {
    if (std::fclose(file_) != 0 && written) {
      written = false;
      error = errno;
    }
    file_ = nullptr;
    direct_ = 0;
    errno = error;
    return written ? 0 : 6;
  }
  struct stat old;
  if (written && stat(target_.c_str(), &old) == 0) {
    // A file system without permission bits refuses this; the conversion still stands.
    fchmod(fileno(file_), old.st_mode & 07777);
  }
  if (std::fclose(file_) != 0 && written) {
    written = false;
    error = errno;
  }
  file_ = nullptr;
  if (!written) {
    Discard();
    errno = error;
    return 6;
  }
  // rename replaces the old output in one step: there is no moment without either file.
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = errno;
    Discard();
    errno = error;
    return 4;
  }
  created_ = 0;
  return 0;
}

void OutputFile::Discard() {
  int error = errno;
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (created_) unlink(temporary_.c_str());
  created_ = 0;
  direct_ = 0;
  errno = error;
}

}  // namespace lorvex
