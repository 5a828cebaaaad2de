// UNI-COMP: 16-bit units, a toned letter written as its untoned letter followed by a
// combining tone mark. Reads the precomposed letters too.
#ifndef LORVEX_CHARSET_CODECS_UNI_COMP_CODEC_H_
#define LORVEX_CHARSET_CODECS_UNI_COMP_CODEC_H_

#include <cstdint>

#include "charset/charset_codec.h"
#include "charset/codecs/unit_table.h"
#include "charset/tables/code_tables.h"

namespace lorvex {

class UniCompCodec final : public CharsetCodec {
 public:
  // Neither table is owned; uniCompTable holds the first unit low, the tone mark (or 0) high.
  UniCompCodec(const uint16_t* repertoire, const uint32_t* uniCompTable);

  // Only a unit that is itself a form can begin a two-unit form.
  int MayStartLongerChar(uint16_t unit) const final { return FindFirst(unit) >= 0; }
  void BeginDecode() final;
  void BeginEncode() final;
  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) final;
  int EncodeChar(ByteSink& sink, RepCode code, int& written) final;

  // The same for a known stream class, whose calls then need no virtual dispatch.
  template <class Source>
  int Decode(Source& source, RepCode& code, int& consumed) {
    uint16_t unit = 0;
    if (source.GetUnit16(unit) == 0) {
      consumed = 0;
      return 0;
    }
    consumed = 2;
    const int32_t index = FindFirst(unit);
    if (index < 0) {
      code = unit;
      return 1;
    }
    code = RepBase + index;
    // Only a unit that is itself a form can begin a two-unit form.
    uint16_t mark = 0;
    // A unit that ends no two-unit form cannot join: the search is left out for it.
    if (source.PeekUnit16(mark) != 0 && mark != 0 &&
        secondUnits_.Find(mark) != UnitTable::kAbsent) {
      const int32_t joined = Find(unit | (uint32_t{mark} << 16));
      if (joined >= 0) {
        code = RepBase + joined;
        consumed = 4;
        source.GetUnit16(mark);
      }
    }
    return 1;
  }
  template <class Sink>
  int Encode(Sink& sink, RepCode code, int& written) {
    if (code < RepBase) {
      written = 2;
      return sink.PutUnit16(code);
    }
    const uint32_t form = uniCompTable_[code - RepBase];
    written = 2;
    int result = sink.PutUnit16(form & 0xFFFF);
    if ((form >> 16) != 0) {
      written = 4;
      result = sink.PutUnit16(form >> 16);
    }
    return result;
  }

  int SequenceCount() const { return sequenceCount_; }

  // Repertoire index of the one-unit form unit, or -1: through the direct table where it holds
  // the unit's page, else by Find.
  int32_t FindFirst(uint16_t unit) const;
  // Repertoire index of the form key, or -1, by bisection over the sorted index.
  int32_t Find(uint32_t key) const;

 private:
  struct SequenceEntry {
    uint32_t key;  // first unit low, second unit (or 0) high
    int32_t index;
  };

  SequenceEntry sequenceIndex_[2 * kRepertoireSize];  // sorted by key
  UnitTable firstUnits_;   // the one-unit keys, built from sequenceIndex_
  UnitTable secondUnits_;  // every unit that ends a two-unit key (entered as 0)
  const uint32_t* uniCompTable_;
  int sequenceCount_;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_UNI_COMP_CODEC_H_
