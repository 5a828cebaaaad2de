// ByteSink over a C stdio stream, written in whole blocks from a buffer of its own.
//
// Bytes reach the stream when the buffer is full, at Flush and Close, and when the sink is
// destroyed; a caller that gives the stream back, or tests IsGood() for the last time, calls
// Flush first. A write the stream refuses is sticky: that write (the one that found the buffer
// full) or that Flush returns 0, every later write is refused, IsGood() returns 0 and nothing
// more reaches the stream. The stream's own buffer is its owner's to flush.
#ifndef LORVEX_STREAM_FILE_BYTE_SINK_H_
#define LORVEX_STREAM_FILE_BYTE_SINK_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "stream/byte_sink.h"

namespace lorvex {

class FileByteSink final : public ByteSink {
 public:
  // Bytes given to the stream at once.
  static constexpr size_t kBlockSize = 64 * 1024;

  FileByteSink() = default;
  // Flushes into an attached stream (a failure then goes unreported: call Flush first).
  ~FileByteSink();
  FileByteSink(const FileByteSink&) = delete;
  FileByteSink& operator=(const FileByteSink&) = delete;

  // Writes at the stream's current position; the stream stays the caller's.
  void Attach(FILE* stream);

  // Inline, so that a writer that knows the class pays no call per byte. Once the sink has
  // failed there is no room, so the checks of the fast paths are the only ones.
  int PutByte(int byte) override {
    if (cursor_ != limit_) {
      *cursor_++ = static_cast<uint8_t>(byte);
      return 1;
    }
    return PutByteAfterFlush(byte);
  }
  int PutUnit16(int unit) override {
    if (limit_ - cursor_ >= 2) {
      cursor_[0] = static_cast<uint8_t>(unit);
      cursor_[1] = static_cast<uint8_t>(unit >> 8);
      cursor_ += 2;
      return 1;
    }
    return PutByte(unit) && PutByte(unit >> 8);
  }
  int PutString(const char* text, int length) override;
  int IsGood() override { return failed_ ? 0 : 1; }
  // Flushes and closes the stream (whoever owns it); 0 when a write, the flush or the close
  // failed. Afterwards every write is refused.
  int Close() override;

  // Gives the buffered bytes to the stream; 0 when it refuses them or the sink had failed.
  int Flush();
  // Calls writeBehind with the stream each time another `every` bytes have been given to it:
  // for a file that is synced to disk at its end, the writing to disk starts while it is made.
  void SetWriteBehind(void (*writeBehind)(FILE*), size_t every) {
    writeBehind_ = writeBehind;
    writeBehindEvery_ = every;
  }
  // The errno of the failed write (0 when none failed or it is unknown).
  int WriteErrno() const { return writeErrno_; }

  // Where the next byte goes and how many fit there, for a writer that writes in bulk; no room
  // once the sink has failed.
  uint8_t* Cursor() const { return cursor_; }
  int Room() const { return static_cast<int>(limit_ - cursor_); }
  // Counts n bytes written at Cursor() as n writes would. Requires: n <= Room().
  void Wrote(int n) { cursor_ += n; }

 private:
  // Out of line, so that the inline writes' callers stay small.
  [[gnu::noinline]] int PutByteAfterFlush(int byte);
  // Gives count bytes to the stream, the write-behind counting them; 0 when it refuses them.
  int Write(const void* bytes, size_t count);
  // Makes the sink failed with the errno of the refused write; returns 0.
  int Failed();

  FILE* file_ = nullptr;
  int owns_ = 1;
  int failed_ = 1;  // until a stream is attached every write is refused
  int writeErrno_ = 0;
  // [buffer_, cursor_) waits for the stream; limit_ is the buffer's end, or cursor_ once failed.
  uint8_t* buffer_ = nullptr;
  uint8_t* cursor_ = nullptr;
  uint8_t* limit_ = nullptr;

  void (*writeBehind_)(FILE*) = nullptr;
  size_t writeBehindEvery_ = 0;
  size_t sinceWriteBehind_ = 0;  // bytes given to the stream since the last call

  // The buffer when a block cannot be allocated.
  static constexpr size_t kSmallBlockSize = 256;
  uint8_t smallBlock_[kSmallBlockSize];
};

}  // namespace lorvex

#endif  // LORVEX_STREAM_FILE_BYTE_SINK_H_
