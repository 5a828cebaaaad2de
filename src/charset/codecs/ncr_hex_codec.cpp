/*
 * Writes units outside ASCII as hexadecimal references, and leaves reading to the decoder shared
 * with the decimal codec, so either codec reads the other's output.
 */
#include "charset/codecs/ncr_hex_codec.h"

#include "charset/codecs/hex_digits.h"
#include "charset/codecs/ncr_dec_codec.h"

namespace lorvex {

int NcrHexCodec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  return DecodeNumericReference(*this, source, code, consumed);
}

int NcrHexCodec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  const uint16_t unit = UnitOf(code);
  if (unit < 0x80) {
    written = 1;
    return sink.PutByte(unit);
  }
  char digits[4];
  const int count = FormatHex(unit, digits);
  sink.PutByte('&');
  sink.PutByte('#');
  sink.PutByte('x');
  for (int i = 0; i < count; ++i) sink.PutByte(digits[i]);
  // Three for "&#x" and one for the semicolon: U+1EA1 gives "&#x1EA1;" and 8.
  written = 3 + count + 1;
  return sink.PutByte(';');
}

}  // namespace lorvex
