#include "stream/file_byte_source.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#endif

namespace lorvex {
namespace {

// The stream's position, or -1 when it cannot be moved back. The Windows runtime's ftell gives
// no reliable answer on pipes, so the kind of handle decides there.
long SeekablePosition(FILE* file) {
#if defined(_WIN32)
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (GetFileType(handle) != FILE_TYPE_DISK) return -1;
#endif
  return std::ftell(file);
}

}  // namespace

FileByteSource::~FileByteSource() {
  if (file_ != nullptr) {
    if (owns_) {
      std::fclose(file_);
    } else if (!readFailed_) {
      GiveBackReadAhead();
    }
  }
  if (buffer_ != smallBlock_) std::free(buffer_);
}

void FileByteSource::Attach(FILE* stream) {
  file_ = stream;
  owns_ = 0;
  if (buffer_ == nullptr && !Reserve(kBlockSize)) {
    // Smaller blocks cost more calls, never a failure.
    buffer_ = cursor_ = end_ = smallBlock_;
    capacity_ = kSmallBlockSize;
  }
}

void FileByteSource::GiveBackReadAhead() {
  const size_t unread = static_cast<size_t>(end_ - cursor_);
  if (unread == 0) return;
  if (seekable_ == Seek::Unknown) {
    seekable_ = SeekablePosition(file_) >= 0 ? Seek::Yes : Seek::No;
  }
  if (seekable_ == Seek::Yes && unread <= static_cast<size_t>(LONG_MAX) &&
      std::fseek(file_, -static_cast<long>(unread), SEEK_CUR) == 0) {
    return;
  }
  while (end_ != cursor_ && std::ungetc(*--end_, file_) != EOF) {
  }
}

void FileByteSource::Fail(int errorNumber) {
  readFailed_ = 1;
  if (readErrno_ == 0) readErrno_ = errorNumber;
  fileEnded_ = 1;
  errorPending_ = 0;
  cursor_ = end_ = buffer_;
  DropMark();
}

int FileByteSource::Reserve(size_t size) {
  if (size <= capacity_) return 1;
  size_t capacity = capacity_ < kBlockSize ? kBlockSize : capacity_;
  while (capacity < size) capacity *= 2;
  const size_t cursorAt = static_cast<size_t>(cursor_ - buffer_);
  const size_t endAt = static_cast<size_t>(end_ - buffer_);
  uint8_t* grown;
  if (buffer_ == nullptr || buffer_ == smallBlock_) {
    grown = static_cast<uint8_t*>(std::malloc(capacity));
    if (grown != nullptr && endAt > 0) std::memcpy(grown, buffer_, endAt);
  } else {
    grown = static_cast<uint8_t*>(std::realloc(buffer_, capacity));
  }
  if (grown == nullptr) return 0;
  buffer_ = grown;
  capacity_ = capacity;
  cursor_ = buffer_ + cursorAt;
  end_ = buffer_ + endAt;
  return 1;
}

void FileByteSource::DropMark() {
  markValid_ = 0;
  markHeld_ = 0;
  replayed_ = 0;
}

int FileByteSource::Fill() {
  if (file_ == nullptr || fileEnded_) {
    if (errorPending_) Fail(pendingErrno_);
    return 0;
  }
  // The bytes given back by Reset have all been read again: the lookahead is over.
  if (replayed_) DropMark();
  const size_t used = static_cast<size_t>(end_ - buffer_);
  size_t keepFrom = used;
  if (markHeld_) {
    if (seekable_ == Seek::Yes && used - markOffset_ > capacity_ / 4) {
      markHeld_ = 0;  // Reset moves the stream back instead
    } else {
      keepFrom = markOffset_;
    }
  }
  const size_t kept = used - keepFrom;
  if (keepFrom > 0) std::memmove(buffer_, buffer_ + keepFrom, kept);
  markOffset_ = 0;
  cursor_ = end_ = buffer_ + kept;
  if (capacity_ - kept < capacity_ / 2 && !Reserve(capacity_ * 2) && kept == capacity_) {
    // Without the next bytes a Reset could not return: stop as on a read error.
    Fail(ENOMEM);
    return 0;
  }
  const size_t room = capacity_ - kept;
  const size_t n = std::fread(end_, 1, room, file_);
  const int error = errno;
  if (n < room) {
    fileEnded_ = 1;
    if (std::ferror(file_)) {
      errorPending_ = 1;
      pendingErrno_ = error;
    }
  }
  end_ += n;
  endPos_ += static_cast<int64_t>(n);
  if (n == 0) {
    if (errorPending_) Fail(pendingErrno_);
    return 0;
  }
  return 1;
}

int FileByteSource::GetByteFromFile(uint8_t& out) {
  if (!Fill()) {
    atEnd_ = 1;
    return 0;
  }
  out = *cursor_++;
  return 1;
}

int FileByteSource::PeekByteFromFile(uint8_t& out) {
  if (!Fill()) {
    atEnd_ = 1;
    return 0;
  }
  out = *cursor_;
  return 1;
}

int FileByteSource::UngetByte(int byte) {
  atEnd_ = 0;
  if (cursor_ != buffer_) {
    *--cursor_ = static_cast<uint8_t>(byte);
    return 1;
  }
  // At the buffer's start the bytes move up by one.
  const size_t used = static_cast<size_t>(end_ - buffer_);
  if (!Reserve(used + 1)) {
    Fail(ENOMEM);
    return 1;
  }
  if (used > 0) std::memmove(buffer_ + 1, buffer_, used);
  buffer_[0] = static_cast<uint8_t>(byte);
  cursor_ = buffer_;
  end_ = buffer_ + used + 1;
  // A byte given back from before the mark is not part of what Reset returns to.
  if (markHeld_) ++markOffset_;
  return 1;
}

int FileByteSource::GetUnit16(uint16_t& out) {
  uint8_t low, high;
  // A lone last byte is consumed and yields nothing: the source is then at its end.
  if (!GetByte(low) || !GetByte(high)) return 0;
  out = static_cast<uint16_t>(low | (high << 8));
  return 1;
}

int FileByteSource::PeekUnit16(uint16_t& out) {
  uint8_t low, high;
  if (!GetByte(low)) return 0;
  if (!GetByte(high)) {
    UngetByte(low);
    return 0;
  }
  UngetByte(high);
  UngetByte(low);
  if (readFailed_) return 0;
  out = static_cast<uint16_t>(low | (high << 8));
  return 1;
}

int FileByteSource::Mark() {
  if (file_ == nullptr || readFailed_) return 0;
  if (seekable_ == Seek::Unknown) {
    // Everything up to end_ has been read from the stream, so its position is end_'s.
    const long position = SeekablePosition(file_);
    seekable_ = position >= 0 ? Seek::Yes : Seek::No;
    endPos_ = position;
  }
  if (seekable_ == Seek::Yes) markPos_ = endPos_ - (end_ - cursor_);
  markOffset_ = static_cast<size_t>(cursor_ - buffer_);
  markHeld_ = 1;
  replayed_ = 0;
  markValid_ = 1;
  return 1;
}

int FileByteSource::Reset() {
  if (!markValid_) return 0;
  if (markHeld_) {
    cursor_ = buffer_ + markOffset_;
    if (seekable_ == Seek::No) replayed_ = 1;
  } else {
    const int64_t back = endPos_ - markPos_;
    if (back > LONG_MAX) {
      Fail(EOVERFLOW);
      return 0;
    }
    if (std::fseek(file_, -static_cast<long>(back), SEEK_CUR) != 0) {
      // Not moved back: reading on would skip the lookahead, so reading stops instead.
      Fail(errno);
      return 0;
    }
    endPos_ = markPos_;
    cursor_ = end_ = buffer_;
    markOffset_ = 0;
    markHeld_ = 1;
    fileEnded_ = 0;
    errorPending_ = 0;
  }
  atEnd_ = 0;
  return 1;
}

int FileByteSource::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  DropMark();
  cursor_ = end_ = buffer_;
  return 1;
}

}  // namespace lorvex
