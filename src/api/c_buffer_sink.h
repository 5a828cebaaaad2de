// A ByteSink that appends to a caller's lorvex_buffer, growing it with realloc. When memory
// runs out it refuses that write and every later one, and says so.
#ifndef LORVEX_API_C_BUFFER_SINK_H_
#define LORVEX_API_C_BUFFER_SINK_H_

#include <cstddef>
#include <cstdint>

#include "lorvex.h"
#include "stream/byte_sink.h"

namespace lorvex {

class CBufferSink final : public ByteSink {
 public:
  // buffer stays the caller's; its length and capacity are kept true after every write.
  explicit CBufferSink(lorvex_buffer& buffer) : buffer_(buffer) {}

  int PutByte(int byte) override {
    if (buffer_.length == buffer_.capacity && !Grow(1)) return 0;
    buffer_.data[buffer_.length++] = static_cast<unsigned char>(byte);
    return 1;
  }
  int PutUnit16(int unit) override {
    if (buffer_.capacity - buffer_.length < 2 && !Grow(2)) return 0;
    buffer_.data[buffer_.length++] = static_cast<unsigned char>(unit);
    buffer_.data[buffer_.length++] = static_cast<unsigned char>(unit >> 8);
    return 1;
  }
  int PutString(const char* text, int length) override;
  int IsGood() override { return outOfMemory_ ? 0 : 1; }
  int Close() override { return IsGood(); }

  bool OutOfMemory() const { return outOfMemory_; }

 private:
  // Room for at least `more` bytes after length; false (and refused from then on) without.
  bool Grow(size_t more);

  lorvex_buffer& buffer_;
  bool outOfMemory_ = false;
};

}  // namespace lorvex

#endif  // LORVEX_API_C_BUFFER_SINK_H_
