#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_names.h"
#include "platform/output_file.h"

namespace lorvex {
namespace {

constexpr int kCreateAttempts = 100;

}  // namespace

int OutputFile::Create(const char* outputPath) {
  Discard();
  target_ = outputPath;
  wideTarget_ = WideFileName(outputPath);
  std::string prefix = DirectoryPrefix(target_);
  int fd = -1;
  for (int attempt = 0; attempt < kCreateAttempts && fd < 0; ++attempt) {
    temporary_ = CandidateName(prefix);
    wideTemporary_ = WideFileName(temporary_.c_str());
    fd = _wopen(wideTemporary_.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
    if (fd < 0 && errno != EEXIST) return 0;
  }
  if (fd < 0) return 0;
  created_ = 1;
  file_ = _fdopen(fd, "wb");
  if (file_ == nullptr) {
    int error = errno;
    _close(fd);
    Discard();
    errno = error;
    return 0;
  }
  return 1;
}

// Windows has no call that starts the writing without waiting for it; Commit's flush does it.
void OutputFile::StartWriteBack(FILE*) {}

int OutputFile::Commit() {
  if (file_ == nullptr) return 4;
  int error = 0;
  bool written = std::fflush(file_) == 0;
  if (!written) error = errno;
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
  // rename cannot replace a file here: the old output has to go first.
  _wremove(wideTarget_.c_str());
  if (_wrename(wideTemporary_.c_str(), wideTarget_.c_str()) != 0) {
    error = errno;
    if (_waccess(wideTarget_.c_str(), 0) == 0) {
      Discard();  // the old output is still there, unchanged
    } else {
      created_ = 0;  // the old output is gone: the converted document stays in the temporary file
    }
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
  if (created_) _wremove(wideTemporary_.c_str());
  created_ = 0;
  errno = error;
}

}  // namespace lorvex
