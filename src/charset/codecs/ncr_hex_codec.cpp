#include "charset/codecs/ncr_hex_codec.h"

#include "charset/codecs/hex_digits.h"
#include "charset/codecs/ncr_dec_codec.h"

namespace lorvex {

int NcrHexCodec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  return DecodeNumericReference(*this, source, code, consumed);
}

int NcrHexCodec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  const uint16_t unit = UnitOf(code);
  // "&" itself is a reference too, so that text holding "&#" reads back as it was.
  if (unit < 0x80 && unit != '&') {
    written = 1;
    return sink.PutByte(unit);
  }
  return WriteNumericReference(sink, unit, true, written);
}

}  // namespace lorvex
