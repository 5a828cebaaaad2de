/*
 * Writes units outside ASCII as decimal references and reads decimal and hexadecimal ones. The
 * decoder is a free function that takes the codec, which it needs only for the final LookUp from
 * unit to code. It peeks before it takes each byte after "&", so a byte that does not fit stays in
 * the source.
 */
#include "charset/codecs/ncr_dec_codec.h"

#include "charset/codecs/hex_digits.h"

namespace lorvex {
namespace {

constexpr int kMaxHexDigits = 4;
// Enough for the largest unit, 65535.
constexpr int kMaxDecimalDigits = 5;

}  // namespace

int DecodeNumericReference(const Ucs2Codec& codec, ByteSource& source, RepCode& code,
                           int& consumed) {
  consumed = 0;
  uint8_t b = 0;
  if (source.GetByte(b) == 0) return 0;
  consumed = 1;
  uint16_t unit = b;
  uint8_t next = 0;
  if (b == '&' && source.PeekByte(next) != 0 && next == '#') {
    source.GetByte(next);
    consumed = 2;
    if (source.AtEnd() == 0) {
      uint32_t value = 0;
      if (source.PeekByte(next) != 0 && (next == 'x' || next == 'X')) {
        source.GetByte(next);
        ++consumed;
        value = ReadDigits<HexDigitValue>(source, kMaxHexDigits, 16, consumed);
      } else {
        value = ReadDigits<DecimalDigitValue>(source, kMaxDecimalDigits, 10, consumed);
      }
      // Without the semicolon the unit is still "&": "&#65" before a space gives "&" with consumed
      // at 4.
      if (source.PeekByte(next) != 0 && next == ';') {
        source.GetByte(next);
        ++consumed;
        // Five digits can exceed 16 bits, and only the low 16 are kept: 99999 becomes 34463.
        unit = static_cast<uint16_t>(value & 0xFFFF);
      }
    }
  }
  code = codec.LookUp(unit);
  return 1;
}

int NcrDecCodec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  return DecodeNumericReference(*this, source, code, consumed);
}

int NcrDecCodec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  const uint16_t unit = UnitOf(code);
  // "&" itself is written bare: the reference form is only for units outside ASCII.
  if (unit < 0x80) {
    written = 1;
    return sink.PutByte(unit);
  }
  char digits[kMaxDecimalDigits];
  int count = 0;
  // Digits come out lowest first, so 273 is stored as 3, 7, 2 and written backwards below. The
  // unit is at least 0x80 here, so there is at least one digit.
  for (uint32_t rest = unit; rest != 0; rest /= 10) digits[count++] = '0' + rest % 10;
  sink.PutByte('&');
  sink.PutByte('#');
  for (int i = count - 1; i >= 0; --i) sink.PutByte(digits[i]);
  written = 2 + count + 1;
  return sink.PutByte(';');
}

}  // namespace lorvex
