// A ByteSink that gathers what it is given in a buffer of its own and hands it on to another
// sink in whole blocks, through PutString. A writer that knows this class may also write
// straight into the buffer (Reserve, then Advance). Once the other sink refuses a block, every
// write is refused too.
#ifndef LORVEX_STREAM_BUFFERED_BYTE_SINK_H_
#define LORVEX_STREAM_BUFFERED_BYTE_SINK_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stream/byte_sink.h"

namespace lorvex {

class BufferedByteSink final : public ByteSink {
 public:
  // out stays the caller's and must outlive this sink. Requires: capacity >= 2.
  BufferedByteSink(ByteSink& out, size_t capacity);
  // Hands on what is held.
  ~BufferedByteSink();
  BufferedByteSink(const BufferedByteSink&) = delete;
  BufferedByteSink& operator=(const BufferedByteSink&) = delete;

  int PutByte(int byte) override {
    if (cursor_ == end_) Flush();
    *cursor_++ = static_cast<uint8_t>(byte);
    return good_;
  }
  int PutUnit16(int unit) override {
    if (end_ - cursor_ < 2) Flush();
    cursor_[0] = static_cast<uint8_t>(unit);
    cursor_[1] = static_cast<uint8_t>(unit >> 8);
    cursor_ += 2;
    return good_;
  }
  int PutString(const char* text, int length) override;
  // The other sink's state once everything is handed on.
  int IsGood() override;
  // Hands on what is held and closes the other sink.
  int Close() override;

  // Hands on everything held so far.
  void Flush();
  // Where the next byte goes, with at least room bytes free before End(); what is held is
  // handed on first when needed. Requires: room <= capacity.
  uint8_t* Reserve(size_t room);
  uint8_t* End() const { return end_; }
  size_t Capacity() const { return buffer_.size(); }
  // Counts the bytes written straight into the buffer, up to cursor. Requires: cursor lies
  // between the last Reserve's result and End().
  void Advance(uint8_t* cursor) { cursor_ = cursor; }

 private:
  ByteSink& out_;
  std::vector<uint8_t> buffer_;
  uint8_t* cursor_;
  uint8_t* end_;
  int good_ = 1;  // 0 once the other sink refused a block
};

}  // namespace lorvex

#endif  // LORVEX_STREAM_BUFFERED_BYTE_SINK_H_
