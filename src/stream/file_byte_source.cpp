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

// Whether Reset may move the stream back. The Windows runtime's ftell gives no reliable
// answer on pipes, so the kind of handle decides there.
bool CanSeek(FILE* file) {
#if defined(_WIN32)
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
#endif
  return std::ftell(file) >= 0;
}

// One byte without taking the stream's lock: a source is read by one thread, and the lock
// costs more than the read.
int GetByteUnlocked(FILE* file) {
#if defined(_WIN32)
  return _getc_nolock(file);
#else
  return getc_unlocked(file);
#endif
}

}  // namespace

FileByteSource::~FileByteSource() {
  if (owns_ && file_ != nullptr) {
    std::fclose(file_);
  } else if (file_ != nullptr && !readFailed_) {
    // The caller's stream goes on where reading stopped, before any byte given back.
    while (size_ > pos_) std::ungetc(buffer_[--size_], file_);
  }
  std::free(buffer_);
}

void FileByteSource::Attach(FILE* stream) {
  file_ = stream;
  owns_ = 0;
}

void FileByteSource::Fail(int errorNumber) {
  readFailed_ = 1;
  if (readErrno_ == 0) readErrno_ = errorNumber;
  fileEnded_ = 1;
  size_ = pos_ = markIndex_ = 0;
  recording_ = 0;
  markValid_ = 0;
}

int FileByteSource::Reserve(size_t size) {
  if (size <= capacity_) return 1;
  size_t capacity = capacity_ < 64 ? 64 : capacity_;
  while (capacity < size) capacity *= 2;
  void* grown = std::realloc(buffer_, capacity);
  if (grown == nullptr) return 0;
  buffer_ = static_cast<uint8_t*>(grown);
  capacity_ = capacity;
  return 1;
}

void FileByteSource::DropMark() {
  markValid_ = 0;
  recording_ = 0;
  replayed_ = 0;
  size_ = pos_ = markIndex_ = 0;
}

int FileByteSource::ReadFromFile(uint8_t& out) {
  if (fileEnded_ || file_ == nullptr) return 0;
  int c = GetByteUnlocked(file_);
  if (c == EOF) {
    if (std::ferror(file_)) {
      Fail(errno);
    } else {
      fileEnded_ = 1;
    }
    return 0;
  }
  if (recording_) {
    if (!Reserve(size_ + 1)) {
      // Without the byte a Reset could not return: stop as on a read error.
      Fail(ENOMEM);
      return 0;
    }
    buffer_[size_++] = static_cast<uint8_t>(c);
    pos_ = size_;
  }
  out = static_cast<uint8_t>(c);
  return 1;
}

int FileByteSource::ReadByte(uint8_t& out) {
  if (pos_ < size_) {
    out = buffer_[pos_++];
    if (!recording_ && pos_ == size_) size_ = pos_ = markIndex_ = 0;
    return 1;
  }
  // The bytes given back by Reset have all been read again: the lookahead is over.
  if (recording_ && replayed_) DropMark();
  if (ReadFromFile(out)) return 1;
  atEnd_ = 1;
  return 0;
}

int FileByteSource::InsertFront(uint8_t byte) {
  if (pos_ > 0) {
    buffer_[--pos_] = byte;
    return 1;
  }
  if (!Reserve(size_ + 1)) return 0;
  std::memmove(buffer_ + 1, buffer_, size_);
  buffer_[0] = byte;
  ++size_;
  // A byte given back from before the mark is not part of what Reset returns to.
  if (markValid_ && seekable_ == Seek::No) ++markIndex_;
  return 1;
}

int FileByteSource::GetByte(uint8_t& out) { return ReadByte(out); }

int FileByteSource::PeekByte(uint8_t& out) {
  uint8_t byte;
  if (!ReadByte(byte)) return 0;
  if (!InsertFront(byte)) {
    Fail(ENOMEM);
    return 0;
  }
  atEnd_ = 0;
  out = byte;
  return 1;
}

int FileByteSource::UngetByte(int byte) {
  if (!InsertFront(static_cast<uint8_t>(byte))) {
    Fail(ENOMEM);
    return 1;
  }
  atEnd_ = 0;
  return 1;
}

int FileByteSource::GetUnit16(uint16_t& out) {
  uint8_t low, high;
  // A lone last byte is consumed and yields nothing: the source is then at its end.
  if (!ReadByte(low) || !ReadByte(high)) return 0;
  out = static_cast<uint16_t>(low | (high << 8));
  return 1;
}

int FileByteSource::PeekUnit16(uint16_t& out) {
  uint8_t low, high;
  if (!ReadByte(low)) return 0;
  if (!ReadByte(high)) {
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
    seekable_ = CanSeek(file_) ? Seek::Yes : Seek::No;
  }
  if (seekable_ == Seek::Yes) {
    long position = std::ftell(file_);
    if (position < 0) return 0;
    // Bytes given back but not read again lie before the stream's position.
    markPos_ = position - static_cast<long>(size_ - pos_);
    markValid_ = 1;
    return 1;
  }
  // Keep only what is still to be read: the new mark starts there.
  if (pos_ > 0) {
    std::memmove(buffer_, buffer_ + pos_, size_ - pos_);
    size_ -= pos_;
  }
  pos_ = markIndex_ = 0;
  recording_ = 1;
  replayed_ = 0;
  markValid_ = 1;
  return 1;
}

int FileByteSource::Reset() {
  if (!markValid_) return 0;
  if (seekable_ == Seek::Yes) {
    if (std::fseek(file_, markPos_, SEEK_SET) != 0) {
      // Not moved back: reading on would skip the lookahead, so reading stops instead.
      Fail(errno);
      return 0;
    }
    size_ = pos_ = 0;
    fileEnded_ = 0;
  } else {
    pos_ = markIndex_;
    replayed_ = 1;
  }
  atEnd_ = 0;
  return 1;
}

int FileByteSource::AtEnd() { return atEnd_; }

int FileByteSource::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  DropMark();
  return 1;
}

}  // namespace lorvex
