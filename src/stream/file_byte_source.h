// ByteSource over a C stdio stream.
//
// The end shows only once a read has found no byte (that read returns 0). A read error stops
// reading the same way and is remembered (ReadFailed), so that it is never taken for the end.
// Mark/Reset use the stream position where the stream can seek; on a stream that cannot (a
// pipe) the bytes read since Mark are kept here, so that Reset returns to them: the lookahead
// then ends once they have been read again, and the next Mark or that moment releases them.
#ifndef LORVEX_STREAM_FILE_BYTE_SOURCE_H_
#define LORVEX_STREAM_FILE_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "stream/byte_source.h"

namespace lorvex {

class FileByteSource final : public ByteSource {
 public:
  FileByteSource() = default;
  ~FileByteSource();
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  // Reads from the stream's current position; the stream stays the caller's.
  void Attach(FILE* stream);

  int GetByte(uint8_t& out) override;
  int PeekByte(uint8_t& out) override;
  int UngetByte(int byte) override;
  int GetUnit16(uint16_t& out) override;
  int PeekUnit16(uint16_t& out) override;
  int Mark() override;
  int Reset() override;
  int AtEnd() override;
  int Close() override;

  // 1 when reading stopped on an error rather than at the end of the input.
  int ReadFailed() const { return readFailed_; }
  // The errno of that error (0 when unknown).
  int ReadErrno() const { return readErrno_; }

 private:
  enum class Seek { Unknown, Yes, No };

  int ReadByte(uint8_t& out);
  int ReadFromFile(uint8_t& out);
  int InsertFront(uint8_t byte);
  int Reserve(size_t size);
  void DropMark();
  void Fail(int errorNumber);

  FILE* file_ = nullptr;
  int owns_ = 1;
  int markValid_ = 0;
  long markPos_ = 0;
  Seek seekable_ = Seek::Unknown;

  // Bytes delivered before the file is read again: pushed-back bytes and, after a Mark on a
  // stream that cannot seek, every byte read since the mark. [pos_, size_) is still to come.
  uint8_t* buffer_ = nullptr;
  size_t capacity_ = 0;
  size_t size_ = 0;
  size_t pos_ = 0;
  size_t markIndex_ = 0;  // where Reset returns to in buffer_
  int recording_ = 0;     // bytes read from the file are appended to buffer_
  int replayed_ = 0;      // Reset came since the mark: the mark ends when the replay is read

  int atEnd_ = 0;      // a read found no byte; UngetByte and Reset clear it
  int fileEnded_ = 0;  // the stream gave its end or an error: it is not read again
  int readFailed_ = 0;
  int readErrno_ = 0;
};

}  // namespace lorvex

#endif  // LORVEX_STREAM_FILE_BYTE_SOURCE_H_
