// ByteSource over a C stdio stream, read in whole blocks into a buffer of its own.
//
// The end shows only once a read has found no byte (that read returns 0). A read error stops
// reading the same way and is remembered (ReadFailed), so that it is never taken for the end;
// the bytes read before the error are delivered first.
// Mark/Reset: the bytes from the mark on stay in the buffer while they are few; on a stream that
// can seek, Reset to a mark that has left the buffer moves the stream back. On a stream that
// cannot (a pipe) every byte read since the mark is kept, so that Reset returns to them: the
// lookahead then ends once they have been read again, and the next Mark or that moment releases
// them.
// The stream's position runs ahead of the bytes delivered by up to a block. When the source is
// destroyed, an attached stream is left where the delivered bytes end: moved back over the
// bytes read ahead where it can seek, else given them back with ungetc (glibc takes back any
// number; a C library that takes back fewer keeps only those, and the rest are lost to the
// stream's next reader).
#ifndef LORVEX_STREAM_FILE_BYTE_SOURCE_H_
#define LORVEX_STREAM_FILE_BYTE_SOURCE_H_

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "stream/byte_source.h"

namespace lorvex {

class FileByteSource final : public ByteSource {
 public:
  // Bytes asked of the stream at once.
  static constexpr size_t kBlockSize = 64 * 1024;

  FileByteSource() = default;
  ~FileByteSource();
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  // Reads from the stream's current position; the stream stays the caller's, and open until
  // the source is destroyed (which puts the stream's position right) or closed.
  void Attach(FILE* stream);

  // The reads are defined here so that a caller that knows the class can inline them.
  int GetByte(uint8_t& out) override {
    if (cursor_ != end_) {
      out = *cursor_++;
      return 1;
    }
    return GetByteFromFile(out);
  }
  int PeekByte(uint8_t& out) override {
    if (cursor_ != end_) {
      out = *cursor_;
      return 1;
    }
    return PeekByteFromFile(out);
  }
  int UngetByte(int byte) override;
  int GetUnit16(uint16_t& out) override;
  int PeekUnit16(uint16_t& out) override;
  int Mark() override;
  int Reset() override;
  int AtEnd() override { return atEnd_; }
  int Close() override;

  // 1 when reading stopped on an error rather than at the end of the input.
  int ReadFailed() const { return readFailed_; }
  // The errno of that error (0 when unknown).
  int ReadErrno() const { return readErrno_; }

  // The next byte to be delivered, for a reader that takes bytes in bulk.
  const uint8_t* Cursor() const { return cursor_; }
  // Bytes from Cursor() on that are delivered without reading the stream; 0 when none.
  int Buffered() const {
    const ptrdiff_t n = end_ - cursor_;
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
  }
  // Counts n bytes from Cursor() as delivered, as n reads would. Requires: n <= Buffered().
  void Skip(int n) { cursor_ += n; }
  // Bytes delivered last that are still in the buffer, contiguous just before Cursor(); a
  // block read drops them (but for those a mark holds).
  int Behind() const {
    const ptrdiff_t n = cursor_ - buffer_;
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
  }

 private:
  enum class Seek { Unknown, Yes, No };

  // The reads once the buffer is used up, kept out of line so that the inline reads' callers
  // stay as small as with a memory source.
  [[gnu::noinline]] int GetByteFromFile(uint8_t& out);
  [[gnu::noinline]] int PeekByteFromFile(uint8_t& out);
  // Reads the next block after what the buffer must keep; 1 when bytes are then buffered.
  int Fill();
  // Grows the buffer to hold at least size bytes, keeping its content. 0 when it cannot.
  int Reserve(size_t size);
  void DropMark();
  void Fail(int errorNumber);
  // Leaves the caller's stream where the delivered bytes end.
  void GiveBackReadAhead();

  FILE* file_ = nullptr;
  int owns_ = 1;

  // [cursor_, end_) is still to be delivered. Before it lie bytes already delivered: from the
  // mark on, those that Reset returns to.
  uint8_t* cursor_ = nullptr;
  uint8_t* end_ = nullptr;
  uint8_t* buffer_ = nullptr;
  size_t capacity_ = 0;
  int atEnd_ = 0;  // a read found no byte; UngetByte and Reset clear it

  int markValid_ = 0;
  int markHeld_ = 0;       // the bytes from the mark on are in the buffer, from markOffset_
  size_t markOffset_ = 0;  // where Reset returns to in buffer_
  int replayed_ = 0;       // a stream that cannot seek: Reset came since the mark
  Seek seekable_ = Seek::Unknown;
  int64_t markPos_ = 0;  // the stream position of the mark (a stream that can seek)
  int64_t endPos_ = 0;   // the stream position of end_, known from the first Mark on

  int fileEnded_ = 0;     // the stream gave its end or an error: it is not read again
  int errorPending_ = 0;  // an error came with the last block: reported once it is read
  int pendingErrno_ = 0;
  int readFailed_ = 0;
  int readErrno_ = 0;

  // The buffer when a block cannot be allocated.
  static constexpr size_t kSmallBlockSize = 256;
  uint8_t smallBlock_[kSmallBlockSize];
};

}  // namespace lorvex

#endif  // LORVEX_STREAM_FILE_BYTE_SOURCE_H_
