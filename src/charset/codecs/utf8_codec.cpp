#include "charset/codecs/utf8_codec.h"

namespace lorvex {
namespace {

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

int Utf8Codec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  consumed = 0;
  uint8_t b0 = 0;
  if (source.GetByte(b0) == 0) return 0;
  consumed = 1;
  uint16_t unit = 0;
  if (b0 < 0x80) {
    unit = b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    uint8_t b1 = 0;
    if (source.PeekByte(b1) == 0) return 0;
    // A byte that cannot continue the sequence stays unread and starts the next character.
    if (!IsContinuation(b1)) {
      code = NoChar;
      return 1;
    }
    source.GetByte(b1);
    consumed = 2;
    unit = static_cast<uint16_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
  } else if ((b0 & 0xF0) == 0xE0) {
    uint8_t b1 = 0;
    if (source.PeekByte(b1) == 0) return 0;
    if (!IsContinuation(b1)) {
      code = NoChar;
      return 1;
    }
    source.GetByte(b1);
    consumed = 2;
    uint8_t b2 = 0;
    if (source.PeekByte(b2) == 0) return 0;
    if (!IsContinuation(b2)) {
      code = NoChar;
      return 1;
    }
    source.GetByte(b2);
    consumed = 3;
    unit = static_cast<uint16_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
  } else {
    // A stray continuation byte, or the lead of a four-byte form that no unit can hold.
    code = NoChar;
    return 1;
  }
  code = LookUp(unit);
  return 1;
}

int Utf8Codec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  const uint16_t unit = UnitOf(code);
  if (unit < 0x80) {
    written = 1;
    return sink.PutByte(unit);
  }
  if (unit < 0x800) {
    written = 2;
    sink.PutByte(0xC0 | (unit >> 6));
    return sink.PutByte(0x80 | (unit & 0x3F));
  }
  written = 3;
  sink.PutByte(0xE0 | (unit >> 12));
  sink.PutByte(0x80 | ((unit >> 6) & 0x3F));
  return sink.PutByte(0x80 | (unit & 0x3F));
}

}  // namespace lorvex
