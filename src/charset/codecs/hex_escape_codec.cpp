/*
 * Converts one character per call between units and Latin-1 bytes or backslash-x escapes; decoding
 * keeps no state, while encoding carries afterEscape_ from call to call, so BeginEncode has to run
 * before each new text.
 */
#include "charset/codecs/hex_escape_codec.h"

#include "charset/codecs/hex_digits.h"

namespace lorvex {
namespace {

constexpr int kMaxEscapeDigits = 4;

}  // namespace

void HexEscapeCodec::BeginEncode() { afterEscape_ = 0; }

int HexEscapeCodec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  consumed = 0;
  uint8_t b = 0;
  if (source.GetByte(b) == 0) return 0;
  consumed = 1;
  uint16_t unit = b;
  uint8_t next = 0;
  if (b == '\\' && source.PeekByte(next) != 0 && (next == 'x' || next == 'X')) {
    source.GetByte(next);
    consumed = 2;
    unit = static_cast<uint16_t>(ReadDigits<HexDigitValue>(source, kMaxEscapeDigits, 16, consumed));
  }
  code = LookUp(unit);
  return 1;
}

int HexEscapeCodec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  const uint16_t unit = UnitOf(code);
  // A backslash is escaped too: before an "x" it would read as the start of an escape.
  if (unit <= 0xFF && unit != '\\' && (HexDigitValue(unit) < 0 || afterEscape_ == 0)) {
    written = 1;
    return sink.PutByte(unit);
  }
  char digits[kMaxEscapeDigits];
  // No leading zeros are written, so the length varies: U+01B0 gives "\x1B0", and a raw "a" after
  // it would be read back as a fourth digit, 0x1B0A.
  const int count = FormatHex(unit, digits);
  sink.PutByte('\\');
  sink.PutByte('x');
  for (int i = 0; i < count; ++i) sink.PutByte(digits[i]);
  written = 2 + count;
  afterEscape_ = 1;
  return sink.IsGood();
}

}  // namespace lorvex
