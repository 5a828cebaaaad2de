// NCR-HEX: ASCII bytes, every other unit as a hexadecimal reference "&#xH;". Reads both
// reference forms, like NcrDecCodec.
#ifndef LORVEX_CHARSET_CODECS_NCR_HEX_CODEC_H_
#define LORVEX_CHARSET_CODECS_NCR_HEX_CODEC_H_

#include "charset/codecs/ucs2_codec.h"

namespace lorvex {

class NcrHexCodec final : public Ucs2Codec {
 public:
  using Ucs2Codec::Ucs2Codec;

  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) final;
  int EncodeChar(ByteSink& sink, RepCode code, int& written) final;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_NCR_HEX_CODEC_H_
