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
// unfinished reference gives "&"; the bytes read while trying it are not given back. A
// reference beyond U+FFFF, which one unit cannot hold, gives U+FFFD.
int DecodeNumericReference(const Ucs2Codec& codec, ByteSource& source, RepCode& code,
                           int& consumed);

// The plain-text reading of both forms: every reference to a character up to U+10FFFF, one
// beyond U+FFFF as its high surrogate in code and its low one in low (NoChar otherwise). A
// reference that is malformed (no digit, no ";") or names no character (U+0000, a surrogate,
// beyond U+10FFFF) is invalid: its length goes to invalidLength, and only its "&" is taken,
// given as the code, so that the rest can be read on as the text it is. Needs Mark and Reset.
int DecodeReferenceWide(const Ucs2Codec& codec, ByteSource& source, RepCode& code, RepCode& low,
                        int& consumed, int& invalidLength);

// One reference for codePoint, "&#128512;" or "&#x1F600;"; the result of the last PutByte.
int WriteNumericReference(ByteSink& sink, uint32_t codePoint, bool hex, int& written);

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_NCR_DEC_CODEC_H_
