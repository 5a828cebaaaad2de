// NCR-DEC: ASCII bytes, every other unit as a decimal numeric character reference "&#N;".
#ifndef LORVEX_CHARSET_CODECS_NCR_DEC_CODEC_H_
#define LORVEX_CHARSET_CODECS_NCR_DEC_CODEC_H_

#include "charset/codecs/ucs2_codec.h"

namespace lorvex {

class NcrDecCodec final : public Ucs2Codec {
 public:
  using Ucs2Codec::Ucs2Codec;

  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) final;
  int EncodeChar(ByteSink& sink, RepCode code, int& written) final;
};

// The decoder of both reference forms, "&#N;" and "&#xH;", shared with NcrHexCodec. An
// unfinished reference gives "&"; the bytes read while trying it are not given back.
int DecodeNumericReference(const Ucs2Codec& codec, ByteSource& source, RepCode& code,
                           int& consumed);

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_NCR_DEC_CODEC_H_
