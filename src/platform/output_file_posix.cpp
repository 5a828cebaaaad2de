#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/output_file.h"
#include "platform/pending_files.h"

namespace lorvex {
namespace {

constexpr int kCreateAttempts = 100;

// An unnamed file in dir (the prefix, "" for the current directory), or -1 where the system or
// the file system has none, or /proc is missing to name it later.
int OpenUnnamed(const std::string& prefix, mode_t mode) {
#if defined(O_TMPFILE)
  if (access("/proc/self/fd", X_OK) != 0) return -1;
  const std::string dir = prefix.empty() ? std::string(".") : prefix;
  return open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
  (void)prefix;
  (void)mode;
  return -1;
#endif
}

// Gives the unnamed file of fd a free candidate name; 1 on success.
int NameUnnamed(int fd, const std::string& prefix, std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    name = OutputFile::CandidateName(prefix);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 1;
    if (errno != EEXIST) return 0;
  }
  return 0;
}

// What the output keeps of the file it replaces: its permission bits less set-id, its owner
// and group where this process may give them. Failures are ignored: a file system without
// owners or permission bits refuses them, and the conversion still stands.
void KeepAttributes(int fd, const struct stat& old) {
  const int owned = fchown(fd, old.st_uid, old.st_gid) == 0 ||
                    fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
  (void)owned;
  fchmod(fd, old.st_mode & 01777);
}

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
  int fd = OpenUnnamed(prefix, mode);
  if (fd >= 0) {
    unnamed_ = 1;
  } else {
    for (int attempt = 0; attempt < kCreateAttempts && fd < 0; ++attempt) {
      temporary_ = CandidateName(prefix);
      fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd < 0 && errno != EEXIST) return 0;
    }
    if (fd < 0) return 0;
    created_ = 1;
    pendingSlot_ = RegisterPendingFile(temporary_.c_str());
  }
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

void OutputFile::StartWriteBack(FILE* stream) {
#if defined(SYNC_FILE_RANGE_WRITE)
  // A failure (a file system or file without it) leaves the work to the sync.
  if (std::fflush(stream) == 0) sync_file_range(fileno(stream), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)stream;
#endif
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
  const int fd = fileno(file_);
  if (written && stat(target_.c_str(), &old) == 0) KeepAttributes(fd, old);
  // On disk before the rename, so that a crash leaves the old file or the whole new one.
  if (written && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    written = false;
    error = errno;
  }
  // The unnamed file is named only once its stream is closed, through a descriptor of its own,
  // so that a kill between the naming and the rename has the least time to leave the name.
  int named = -1;
  if (written && unnamed_) {
    named = dup(fd);
    if (named < 0) {
      written = false;
      error = errno;
    }
  }
  if (std::fclose(file_) != 0 && written) {
    written = false;
    error = errno;
  }
  file_ = nullptr;
  if (!written) {
    if (named >= 0) close(named);
    Discard();
    errno = error;
    return 6;
  }
  if (unnamed_) {
    if (!NameUnnamed(named, DirectoryPrefix(target_), temporary_)) {
      error = errno;
      close(named);
      Discard();
      errno = error;
      return 4;
    }
    created_ = 1;
    unnamed_ = 0;
    pendingSlot_ = RegisterPendingFile(temporary_.c_str());
  }
  // rename replaces the old output in one step: there is no moment without either file.
  const int renamed = std::rename(temporary_.c_str(), target_.c_str());
  error = errno;
  if (named >= 0) close(named);
  if (renamed != 0) {
    Discard();
    errno = error;
    return 4;
  }
  created_ = 0;
  ReleasePendingFile(pendingSlot_);
  pendingSlot_ = -1;
  return 0;
}

void OutputFile::Discard() {
  int error = errno;
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (created_) unlink(temporary_.c_str());
  ReleasePendingFile(pendingSlot_);
  pendingSlot_ = -1;
  created_ = 0;
  direct_ = 0;
  unnamed_ = 0;
  errno = error;
}

}  // namespace lorvex
