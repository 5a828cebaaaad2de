#include "charset/codecs/utf8_codec.h"

namespace lorvex {

int Utf8Codec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  return Decode(source, code, consumed);
}

int Utf8Codec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  return Encode(sink, code, written);
}

}  // namespace lorvex
