#include "stream/file_byte_sink.h"

#include <cerrno>

namespace lorvex {

FileByteSink::~FileByteSink() {
  if (owns_ && file_ != nullptr) std::fclose(file_);
}

void FileByteSink::Attach(FILE* stream) {
  file_ = stream;
  owns_ = 0;
  failed_ = stream == nullptr;
}

int FileByteSink::Failed() {
  failed_ = 1;
  writeErrno_ = errno;
  return 0;
}

int FileByteSink::PutString(const char* text, int length) {
  if (failed_) return 0;
  if (length < 0) {
    if (std::fputs(text, file_) == EOF) return Failed();
    return 1;
  }
  size_t count = static_cast<size_t>(length);
  if (std::fwrite(text, 1, count, file_) != count) return Failed();
  return 1;
}

int FileByteSink::IsGood() { return failed_ ? 0 : 1; }

int FileByteSink::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  failed_ = 1;  // as before Attach: without a stream nothing can be written
  return 1;
}

}  // namespace lorvex
