#include "stream/file_byte_sink.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lorvex {

FileByteSink::~FileByteSink() {
  if (file_ != nullptr) {
    Flush();
    if (owns_) std::fclose(file_);
  }
  if (buffer_ != smallBlock_) std::free(buffer_);
}

void FileByteSink::Attach(FILE* stream) {
  file_ = stream;
  owns_ = 0;
  failed_ = stream == nullptr;
  if (buffer_ == nullptr) {
    buffer_ = static_cast<uint8_t*>(std::malloc(kBlockSize));
    // Smaller blocks cost more calls, never a failure.
    limit_ = buffer_ != nullptr ? buffer_ + kBlockSize : (buffer_ = smallBlock_) + kSmallBlockSize;
  } else {
    limit_ = buffer_ == smallBlock_ ? buffer_ + kSmallBlockSize : buffer_ + kBlockSize;
  }
  cursor_ = buffer_;
  if (failed_) limit_ = cursor_;
}

int FileByteSink::Failed() {
  failed_ = 1;
  writeErrno_ = errno;
  cursor_ = limit_ = buffer_;
  return 0;
}

int FileByteSink::Flush() {
  if (failed_) return 0;
  const size_t count = static_cast<size_t>(cursor_ - buffer_);
  cursor_ = buffer_;
  return Write(buffer_, count);
}

int FileByteSink::Write(const void* bytes, size_t count) {
  if (count > 0 && std::fwrite(bytes, 1, count, file_) != count) return Failed();
  if (writeBehind_ != nullptr) {
    sinceWriteBehind_ += count;
    if (sinceWriteBehind_ >= writeBehindEvery_) {
      sinceWriteBehind_ = 0;
      writeBehind_(file_);
    }
  }
  return 1;
}

int FileByteSink::PutByteAfterFlush(int byte) { return Flush() && PutByte(byte); }

int FileByteSink::PutString(const char* text, int length) {
  if (failed_) return 0;
  size_t count = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  const auto room = static_cast<size_t>(limit_ - cursor_);
  if (count > room) {
    // The block is filled first, so that the stream gets whole blocks.
    std::memcpy(cursor_, text, room);
    cursor_ = limit_;
    text += room;
    count -= room;
    if (!Flush()) return 0;
    // Too long for the buffer: it goes to the stream as it is.
    if (count > static_cast<size_t>(limit_ - cursor_)) return Write(text, count);
  }
  if (count > 0) std::memcpy(cursor_, text, count);
  cursor_ += count;
  return 1;
}

int FileByteSink::Close() {
  int good = Flush();
  if (file_ != nullptr && std::fclose(file_) != 0 && good) {
    Failed();
    good = 0;
  }
  file_ = nullptr;
  failed_ = 1;  // as before Attach: without a stream nothing can be written
  cursor_ = limit_ = buffer_;
  return good;
}

}  // namespace lorvex
