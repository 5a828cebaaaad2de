// Codec of the charsets that write a toned letter as its base letter byte and a mark byte:
// VNI, BKHCM2, VIETWARE-X, and Windows-1258, which also has precomposed bytes for some letters.
#ifndef LORVEX_CHARSET_CODECS_LETTER_MARK_CODEC_H_
#define LORVEX_CHARSET_CODECS_LETTER_MARK_CODEC_H_

#include <array>
#include <cstdint>

#include "charset/charset_codec.h"
#include "charset/codecs/pair_index.h"
#include "charset/codecs/short_form.h"
#include "charset/codecs/unit_forms.h"
#include "charset/tables/code_tables.h"

namespace lorvex {

class LetterMarkCodec final : public CharsetCodec {
 public:
  // table: the charset's 213 forms (one byte, or first byte low and mark byte high), written
  // and read; altTable, where a row differs from table, a second form that is also read. Neither
  // is owned; altTable may be null.
  explicit LetterMarkCodec(const uint16_t* table, const uint16_t* altTable = nullptr);

  int MayStartLongerChar(uint16_t byte) const override {
    return byte > 0xFF || (byteToRow_[byte] != 0 && byteToRow_[byte] != kMarkByte);
  }
  void BeginDecode() override {}
  void BeginEncode() override {}
  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) override;
  // Requires: code is below RepBase + kRepertoireSize.
  int EncodeChar(ByteSink& sink, RepCode code, int& written) override;

  // The same for a known stream class, whose calls then need no virtual dispatch.
  template <class Source>
  int Decode(Source& source, RepCode& code, int& consumed) {
    return DecodeLetterMark(byteToRow_.data(), pairIndex_.data(), pairCount_, pairTable_, source,
                            code, consumed);
  }
  template <class Sink>
  int Encode(Sink& sink, RepCode code, int& written) {
    return EncodeLetterMark(byteToRow_.data(), table_, sink, code, written);
  }

  // What the loops between this charset and the Unicode forms of FormsRepertoire() read: the
  // UTF-8 of the character of each byte read alone (nothing for a mark byte) and then of each
  // row, the same as a unit with its length in bytes above it (0 or 2); the pairs; the bytes
  // written for each unit.
  const uint16_t* FormsRepertoire() const { return Repertoire; }
  const ShortForm* Utf8Forms() const { return utf8Forms_.data(); }
  const uint32_t* Utf16Forms() const { return utf16Forms_.data(); }
  const PairTable& Pairs() const { return pairTable_; }
  const UnitForms& UnitBytes() const { return unitBytes_; }

 private:
  std::array<uint16_t, 256> byteToRow_;  // 0 none, repertoire index + 1, or kMarkByte
  std::array<PairEntry, 2 * kRepertoireSize> pairIndex_;  // every form read, sorted
  PairTable pairTable_;                                   // built from pairIndex_
  const uint16_t* table_;
  int pairCount_;
  std::array<ShortForm, 256 + kRepertoireSize> utf8Forms_;
  std::array<uint32_t, 256 + kRepertoireSize> utf16Forms_;
  UnitForms unitBytes_;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_LETTER_MARK_CODEC_H_
