// Streams over bytes known to suffice, as plain pointers: for the bulk loops and for the codecs
// that build their tables by decoding and encoding one character.
#ifndef LORVEX_CHARSET_SPAN_STREAMS_H_
#define LORVEX_CHARSET_SPAN_STREAMS_H_

#include <cstdint>

namespace lorvex {

// A memory source's and sink's bytes as plain pointers, kept in locals by the bulk loop: a write
// through a byte pointer may alias any object in memory, so cursors in objects would be stored
// and loaded again for every byte. Only used where the bytes are known to suffice.
struct SpanSource {
  const uint8_t* cursor;
  int GetByte(uint8_t& out) {
    out = *cursor++;
    return 1;
  }
  int PeekByte(uint8_t& out) {
    out = *cursor;
    return 1;
  }
  int GetUnit16(uint16_t& out) {
    out = static_cast<uint16_t>(cursor[0] | (cursor[1] << 8));
    cursor += 2;
    return 1;
  }
  int PeekUnit16(uint16_t& out) {
    out = static_cast<uint16_t>(cursor[0] | (cursor[1] << 8));
    return 1;
  }
};
struct SpanSink {
  uint8_t* cursor;
  int PutByte(int byte) {
    *cursor++ = static_cast<uint8_t>(byte);
    return 1;
  }
  int PutUnit16(int unit) {
    cursor[0] = static_cast<uint8_t>(unit);
    cursor[1] = static_cast<uint8_t>(unit >> 8);
    cursor += 2;
    return 1;
  }
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_SPAN_STREAMS_H_
