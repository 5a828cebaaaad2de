/*
 * Forwards plain decoding and encoding to the header's templates, and adds a wide decode that
 * splits a four-byte form into surrogates.
 */
#include "charset/codecs/utf8_codec.h"

namespace lorvex {

int Utf8Codec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  return Decode(source, code, consumed);
}

int Utf8Codec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  return Encode(sink, code, written);
}

int Utf8Codec::DecodeWide(ByteSource& source, RepCode& code, RepCode& low, int& consumed) {
  low = NoChar;
  consumed = 0;
  uint8_t b0 = 0;
  if (source.GetByte(b0) == 0) return 0;
  if (b0 < 0xF0 || b0 > 0xF4) return DecodeAfterLead(source, b0, code, consumed);
  consumed = 1;
  uint32_t codePoint = b0 & 0x07;
  for (int k = 1; k < 4; ++k) {
    uint8_t next = 0;
    if (source.PeekByte(next) == 0) return 0;
    // The byte that cannot continue the form stays unread, as in a shorter form.
    if (!IsContinuation(next)) {
      code = NoChar;
      return 1;
    }
    source.GetByte(next);
    consumed = k + 1;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // The lead byte alone cannot rule these out: F0 80 80 80 gives 0 and F4 90 80 80 gives 0x110000.
  if (codePoint < 0x10000 || codePoint > 0x10FFFF) {
    code = NoChar;
    return 1;
  }
  // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give D83D and DE00.
  codePoint -= 0x10000;
  code = static_cast<RepCode>(0xD800 + (codePoint >> 10));
  low = static_cast<RepCode>(0xDC00 + (codePoint & 0x3FF));
  return 1;
}

}  // namespace lorvex
