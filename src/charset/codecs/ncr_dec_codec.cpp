/*
 * Reads and writes numeric character references in both bases; the codec methods at the end are
 * thin callers of the shared functions. DecodeNumericReference yields one unit and keeps whatever
 * bytes it tried, while DecodeReferenceWide can yield a surrogate pair and rewinds when a
 * reference is invalid. Both take their digits from ReadDigits, which stops before the first byte
 * that is no digit.
 */
#include "charset/codecs/ncr_dec_codec.h"

#include "charset/codecs/hex_digits.h"

namespace lorvex {
namespace {

constexpr int kMaxHexDigits = 4;
constexpr int kMaxDecimalDigits = 5;
constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kLastCodePoint = 0x10FFFF;
// Digits read for a plain-text reference, leading zeros included; more make it invalid.
constexpr int kMaxWideDigits = 10;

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
        // Five digits reach 99999, so only this branch can pass 0xFFFF: "&#70000;" becomes U+FFFD,
        // while four hexadecimal digits always fit a unit.
        value = ReadDigits<DecimalDigitValue>(source, kMaxDecimalDigits, 10, consumed);
      }
      if (source.PeekByte(next) != 0 && next == ';') {
        source.GetByte(next);
        ++consumed;
        unit = static_cast<uint16_t>(value > 0xFFFF ? kReplacement : value);
      }
    }
  }
  code = codec.LookUp(unit);
  return 1;
}

int DecodeReferenceWide(const Ucs2Codec& codec, ByteSource& source, RepCode& code, RepCode& low,
                        int& consumed, int& invalidLength) {
  low = NoChar;
  invalidLength = 0;
  consumed = 0;
  uint8_t b = 0;
  if (source.GetByte(b) == 0) return 0;
  consumed = 1;
  code = codec.LookUp(b);
  uint8_t next = 0;
  if (b != '&' || source.PeekByte(next) == 0 || next != '#') return 1;
  // The mark lies just after "&", so the Reset below hands back "#" and what followed it. Bytes
  // are counted in length meanwhile, which leaves consumed at 1 for that case.
  source.Mark();
  int length = 1;
  source.GetByte(next);
  ++length;
  const bool hex = source.PeekByte(next) != 0 && (next == 'x' || next == 'X');
  if (hex) {
    source.GetByte(next);
    ++length;
  }
  const int before = length;
  const uint32_t value = hex ? ReadDigits<HexDigitValue>(source, kMaxWideDigits, 16, length)
                             : ReadDigits<DecimalDigitValue>(source, kMaxWideDigits, 10, length);
  const int digits = length - before;
  uint8_t after = 0;
  const bool closed = source.PeekByte(after) != 0 && after == ';';
  // Ten digits may overflow the value: they are refused with the rest as too long.
  const bool named = digits > 0 && digits < kMaxWideDigits && value != 0 &&
                     value <= kLastCodePoint && !(value >= 0xD800 && value <= 0xDFFF);
  if (!closed || !named) {
    // The ";" was only peeked at, hence the extra one: "&#xD800;" has length 7 here and an
    // invalidLength of 8.
    invalidLength = length + (closed ? 1 : 0);
    source.Reset();
    return 1;
  }
  source.GetByte(after);
  consumed = length + 1;
  if (value > 0xFFFF) {
    // Surrogates are stored directly, without LookUp. For U+1F600 the offset is 0xF600: its upper
    // bits, 0x3D, give 0xD83D and its low ten, 0x200, give 0xDE00.
    code = static_cast<RepCode>(0xD800 + ((value - 0x10000) >> 10));
    low = static_cast<RepCode>(0xDC00 + ((value - 0x10000) & 0x3FF));
  } else {
    code = codec.LookUp(static_cast<uint16_t>(value));
  }
  return 1;
}

int WriteNumericReference(ByteSink& sink, uint32_t codePoint, bool hex, int& written) {
  char digits[kMaxWideDigits];
  int count = 0;
  // Each base its own loop: a constant divisor and shifts, not a division by a variable.
  if (hex) {
    // Digits come out lowest first and are written backwards below. Testing count makes 0 yield
    // one digit, and ten places hold any 32-bit value in decimal.
    for (uint32_t rest = codePoint; rest != 0 || count == 0; rest >>= 4) {
      digits[count++] = kUpperHexDigits[rest & 0xF];
    }
  } else {
    for (uint32_t rest = codePoint; rest != 0 || count == 0; rest /= 10) {
      digits[count++] = static_cast<char>('0' + rest % 10);
    }
  }
  sink.PutByte('&');
  sink.PutByte('#');
  if (hex) sink.PutByte('x');
  for (int i = count - 1; i >= 0; --i) sink.PutByte(digits[i]);
  written = (hex ? 3 : 2) + count + 1;
  return sink.PutByte(';');
}

int NcrDecCodec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  return DecodeNumericReference(*this, source, code, consumed);
}

int NcrDecCodec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  const uint16_t unit = UnitOf(code);
  // "&" itself is a reference too, so that text holding "&#" reads back as it was.
  if (unit < 0x80 && unit != '&') {
    written = 1;
    return sink.PutByte(unit);
  }
  return WriteNumericReference(sink, unit, false, written);
}

}  // namespace lorvex
