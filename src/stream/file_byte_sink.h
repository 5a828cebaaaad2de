// ByteSink over a C stdio stream. The first failed write is sticky: every later write is
// refused and IsGood() returns 0. Buffered bytes are the stream owner's to flush.
#ifndef LORVEX_STREAM_FILE_BYTE_SINK_H_
#define LORVEX_STREAM_FILE_BYTE_SINK_H_

#include <cstdio>

#include "stream/byte_sink.h"

namespace lorvex {

class FileByteSink final : public ByteSink {
 public:
  FileByteSink() = default;
  ~FileByteSink();
  FileByteSink(const FileByteSink&) = delete;
  FileByteSink& operator=(const FileByteSink&) = delete;

  // Writes at the stream's current position; the stream stays the caller's.
  void Attach(FILE* stream);

  // Inline, so that a writer that knows the class pays no call per byte.
  int PutByte(int byte) override {
    if (failed_) return 0;
    if (PutByteUnlocked(byte & 0xFF, file_) == EOF) return Failed();
    return 1;
  }
  int PutUnit16(int unit) override {
    if (failed_) return 0;
    if (PutByteUnlocked(unit & 0xFF, file_) == EOF ||
        PutByteUnlocked((unit >> 8) & 0xFF, file_) == EOF) {
      return Failed();
    }
    return 1;
  }
  int PutString(const char* text, int length) override;
  int IsGood() override;
  int Close() override;

  // The errno of the failed write (0 when none failed or it is unknown).
  int WriteErrno() const { return writeErrno_; }

 private:
  // One byte into the stream's buffer without taking its lock: a sink is written by one thread,
  // and the lock costs more than the write.
  static int PutByteUnlocked(int byte, FILE* file) {
#if defined(_WIN32)
    return _putc_nolock(byte, file);
#else
    return putc_unlocked(byte, file);
#endif
  }
  int Failed();

  FILE* file_ = nullptr;
  int owns_ = 1;
  int failed_ = 1;  // until a stream is attached every write is refused
  int writeErrno_ = 0;
};

}  // namespace lorvex

#endif  // LORVEX_STREAM_FILE_BYTE_SINK_H_
