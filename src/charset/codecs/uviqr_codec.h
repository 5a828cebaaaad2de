// Codec of UVIQR: VIQR mixed with UTF-8. Each UTF-8 sequence is decoded as UTF-8, everything
// else as VIQR; the encoder writes VIQR.
#ifndef LORVEX_CHARSET_CODECS_UVIQR_CODEC_H_
#define LORVEX_CHARSET_CODECS_UVIQR_CODEC_H_

#include "charset/charset_codec.h"
#include "charset/codecs/viqr_codec.h"

namespace lorvex {

class UviqrCodec final : public CharsetCodec {
 public:
  // Both parts belong to the registry.
  UviqrCodec(ViqrCodec* viqr, CharsetCodec* utf8) : viqr_(viqr), utf8_(utf8) {}

  void BeginDecode() override;
  void BeginEncode() override;
  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) override;
  int EncodeChar(ByteSink& sink, RepCode code, int& written) override;

 private:
  ViqrCodec* viqr_;
  CharsetCodec* utf8_;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_UVIQR_CODEC_H_
