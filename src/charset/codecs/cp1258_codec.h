// Codec of Windows-1258: toned letters are written as letter byte plus combining tone byte,
// and the precomposed bytes of the code page are also read.
#ifndef LORVEX_CHARSET_CODECS_CP1258_CODEC_H_
#define LORVEX_CHARSET_CODECS_CP1258_CODEC_H_

#include <array>
#include <cstdint>

#include "charset/charset_codec.h"
#include "charset/codecs/pair_index.h"
#include "charset/tables/code_tables.h"

namespace lorvex {

class Cp1258Codec final : public CharsetCodec {
 public:
  // table: the forms written and read; altTable: where it differs, a second form also read.
  // Neither is owned.
  Cp1258Codec(const uint16_t* table, const uint16_t* altTable);

  void BeginDecode() override {}
  void BeginEncode() override {}
  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) override;
  // Requires: code is below RepBase + kRepertoireSize.
  int EncodeChar(ByteSink& sink, RepCode code, int& written) override;

  // The same for a known stream class, whose calls then need no virtual dispatch.
  template <class Source>
  int Decode(Source& source, RepCode& code, int& consumed) {
    return DecodeLetterMark(byteToRow_.data(), pairIndex_.data(), pairCount_, source, code,
                            consumed);
  }
  template <class Sink>
  int Encode(Sink& sink, RepCode code, int& written) {
    return EncodeLetterMark(byteToRow_.data(), table_, sink, code, written);
  }

 private:
  std::array<uint16_t, 256> byteToRow_;  // 0 none, repertoire index + 1, or kMarkByte
  std::array<PairEntry, 2 * kRepertoireSize> pairIndex_;
  const uint16_t* table_;
  int pairCount_;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_CP1258_CODEC_H_
