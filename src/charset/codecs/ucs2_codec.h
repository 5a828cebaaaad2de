// UNICODE: one 16-bit unit per character. Also the base of the codecs that carry single
// UTF-16 units in a textual form (UTF-8, numeric references, backslash-x escapes).
#ifndef LORVEX_CHARSET_CODECS_UCS2_CODEC_H_
#define LORVEX_CHARSET_CODECS_UCS2_CODEC_H_

#include <cstdint>

#include "charset/charset_codec.h"
#include "charset/codecs/short_form.h"
#include "charset/codecs/unit_table.h"
#include "charset/tables/code_tables.h"

namespace lorvex {

class Ucs2Codec : public CharsetCodec {
 public:
  // repertoire: kRepertoireSize distinct units, not owned.
  explicit Ucs2Codec(const uint16_t* repertoire);

  void BeginDecode() override;
  void BeginEncode() override;
  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) override;
  int EncodeChar(ByteSink& sink, RepCode code, int& written) override;

  // The same for a known stream class, whose calls then need no virtual dispatch.
  template <class Source>
  int Decode(Source& source, RepCode& code, int& consumed) {
    uint16_t unit = 0;
    if (source.GetUnit16(unit) == 0) {
      consumed = 0;
      return 0;
    }
    consumed = 2;
    code = LookUp(unit);
    return 1;
  }
  template <class Sink>
  int Encode(Sink& sink, RepCode code, int& written) {
    written = 2;
    return sink.PutUnit16(UnitOf(code));
  }

  // The code of a decoded unit: its repertoire code, or the unit itself as a plain code.
  RepCode LookUp(uint16_t unit) const {
    if (unit < 0x80) return asciiCodes_[unit];
    return LookUpTable(unit);
  }
  // The same through the direct table and the index only.
  RepCode LookUpTable(uint16_t unit) const {
    const int index = unitTable_.Find(unit);
    if (index >= 0) return RepBase + index;
    return index == UnitTable::kAbsent ? RepCode{unit} : SearchIndex(unit);
  }
  // The same by bisection over the sorted unit index, which the direct table is built from.
  RepCode SearchIndex(uint16_t unit) const;
  // The unit an encoder writes for code. Requires: code is a plain or a repertoire code.
  uint16_t UnitOf(RepCode code) const { return UnitOfCode(repertoire_, code); }
  // The units of the repertoire codes: two codecs of the same units carry any unit unchanged.
  const uint16_t* Units() const { return repertoire_; }

 private:
  struct UnitEntry {
    uint16_t unit;
    uint16_t index;
  };

  UnitEntry unitIndex_[kRepertoireSize];  // sorted by unit
  UnitTable unitTable_;                   // built from unitIndex_
  RepCode asciiCodes_[0x80];              // LookUpTable of every ASCII unit: most text is ASCII
  const uint16_t* repertoire_;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_UCS2_CODEC_H_
