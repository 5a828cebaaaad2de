// In a web page there are no files to replace: the page converts memory to memory, so an output
// file cannot be created and the file exports report their output unwritable.
#include <cerrno>
#include <cstdio>

#include "platform/output_file.h"

namespace lorvex {

int OutputFile::Create(const char*) {
  errno = ENOTSUP;
  return 0;
}

void OutputFile::StartWriteBack(FILE*) {}

int OutputFile::Commit() {
  Discard();
  errno = ENOTSUP;
  return 4;
}

void OutputFile::Discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace lorvex
