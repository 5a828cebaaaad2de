// UTF-8: one to three bytes per 16-bit unit; no surrogate pairs, no four-byte forms (except
// through the wide operations of plain text, which carry them as surrogate pairs).
#ifndef LORVEX_CHARSET_CODECS_UTF8_CODEC_H_
#define LORVEX_CHARSET_CODECS_UTF8_CODEC_H_

#include "charset/codecs/ucs2_codec.h"

namespace lorvex {

// The library's UTF-8 writer: codePoint (at most U+10FFFF) as one to four bytes; the result of
// the last PutByte.
template <class Sink>
int PutUtf8(Sink& sink, uint32_t codePoint, int& written) {
  if (codePoint < 0x80) {
    written = 1;
    return sink.PutByte(static_cast<int>(codePoint));
  }
  if (codePoint < 0x800) {
    written = 2;
    sink.PutByte(static_cast<int>(0xC0 | (codePoint >> 6)));
    return sink.PutByte(static_cast<int>(0x80 | (codePoint & 0x3F)));
  }
  if (codePoint < 0x10000) {
    written = 3;
    sink.PutByte(static_cast<int>(0xE0 | (codePoint >> 12)));
    sink.PutByte(static_cast<int>(0x80 | ((codePoint >> 6) & 0x3F)));
    return sink.PutByte(static_cast<int>(0x80 | (codePoint & 0x3F)));
  }
  written = 4;
  sink.PutByte(static_cast<int>(0xF0 | (codePoint >> 18)));
  sink.PutByte(static_cast<int>(0x80 | ((codePoint >> 12) & 0x3F)));
  sink.PutByte(static_cast<int>(0x80 | ((codePoint >> 6) & 0x3F)));
  return sink.PutByte(static_cast<int>(0x80 | (codePoint & 0x3F)));
}

// The UTF-8 bytes of a unit as one form.
inline ShortForm Utf8FormOf(uint16_t unit) {
  ShortFormSink sink;
  int written = 0;
  PutUtf8(sink, unit, written);
  return sink.form;
}

class Utf8Codec final : public Ucs2Codec {
 public:
  using Ucs2Codec::Ucs2Codec;

  // Malformed bytes decode to NoChar, one per byte; a lead byte with nothing after it gives 0.
  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) final;
  int EncodeChar(ByteSink& sink, RepCode code, int& written) final;

  // The same for a known stream class, whose calls then need no virtual dispatch.
  template <class Source>
  int Decode(Source& source, RepCode& code, int& consumed) {
    consumed = 0;
    uint8_t b0 = 0;
    if (source.GetByte(b0) == 0) return 0;
    return DecodeAfterLead(source, b0, code, consumed);
  }
  template <class Sink>
  int Encode(Sink& sink, RepCode code, int& written) {
    return PutUtf8(sink, UnitOf(code), written);
  }

  // As DecodeChar, and a well-formed four-byte form gives the high surrogate of its character
  // in code and the low one in low (NoChar after any other character).
  int DecodeWide(ByteSource& source, RepCode& code, RepCode& low, int& consumed);

 private:
  static bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

  // The rest of Decode once the first byte b0 is read.
  template <class Source>
  int DecodeAfterLead(Source& source, uint8_t b0, RepCode& code, int& consumed) {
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
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_UTF8_CODEC_H_
