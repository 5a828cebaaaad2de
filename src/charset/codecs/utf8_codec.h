// UTF-8: one to three bytes per 16-bit unit; no surrogate pairs, no four-byte forms.
#ifndef LORVEX_CHARSET_CODECS_UTF8_CODEC_H_
#define LORVEX_CHARSET_CODECS_UTF8_CODEC_H_

#include "charset/codecs/ucs2_codec.h"

namespace lorvex {

class Utf8Codec final : public Ucs2Codec {
 public:
  using Ucs2Codec::Ucs2Codec;

  // Malformed bytes decode to NoChar, one per byte; a lead byte with nothing after it gives 0.
  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) final;
  int EncodeChar(ByteSink& sink, RepCode code, int& written) final;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_UTF8_CODEC_H_
