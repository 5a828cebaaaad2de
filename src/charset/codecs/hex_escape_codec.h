// Backslash-x escapes: Latin-1 bytes, every unit above 0xFF as "\x" and hexadecimal digits.
#ifndef LORVEX_CHARSET_CODECS_HEX_ESCAPE_CODEC_H_
#define LORVEX_CHARSET_CODECS_HEX_ESCAPE_CODEC_H_

#include "charset/codecs/ucs2_codec.h"

namespace lorvex {

class HexEscapeCodec final : public Ucs2Codec {
 public:
  using Ucs2Codec::Ucs2Codec;

  void BeginEncode() final;
  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) final;
  int EncodeChar(ByteSink& sink, RepCode code, int& written) final;

 private:
  // Set by the first escape written: from then on every hexadecimal-digit character is
  // escaped too, since a reader would take it as part of a short escape before it.
  int afterEscape_ = 0;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_HEX_ESCAPE_CODEC_H_
