// A two-level direct table from a 16-bit unit to the one or two bytes a byte-oriented encoder
// writes for it, built from the encoder itself: a loop from a Unicode form to that charset then
// takes the unit to its bytes with two loads, without the repertoire code in between.
#ifndef LORVEX_CHARSET_CODECS_UNIT_FORMS_H_
#define LORVEX_CHARSET_CODECS_UNIT_FORMS_H_

#include <cstdint>
#include <cstring>

#include "charset/charset_codec.h"
#include "charset/codecs/short_form.h"
#include "charset/tables/code_tables.h"

namespace lorvex {

class UnitForms final {
 public:
  static constexpr int kPages = 12;  // distinct pages held; the repertoire's charsets need 9

  // Usable() stays false until Build succeeds.
  UnitForms() = default;

  // Enters, for every unit, what encoder.Encode writes for the code a decoder of repertoire
  // reads it as (its repertoire code, or the unit itself). Fails, leaving the table unusable,
  // when a form is not one or two bytes with a non-zero second byte, or the pages do not fit.
  template <class Encoder>
  void Build(Encoder& encoder, const uint16_t* repertoire);

  // Whether Build succeeded for this repertoire.
  bool UsableFor(const uint16_t* repertoire) const {
    return repertoire_ != nullptr && repertoire_ == repertoire;
  }
  // The form of unit: first byte low, second byte high or 0 for a one-byte form.
  uint16_t Find(uint16_t unit) const { return pages_[pageOf_[unit >> 8]][unit & 0xFF]; }

 private:
  uint8_t pageOf_[256] = {};
  uint16_t pages_[kPages][256] = {};
  const uint16_t* repertoire_ = nullptr;
};

template <class Encoder>
void UnitForms::Build(Encoder& encoder, const uint16_t* repertoire) {
  repertoire_ = nullptr;
  int used = 0;
  for (int high = 0; high < 256; ++high) {
    int16_t rowOf[256];
    std::memset(rowOf, 0xFF, sizeof rowOf);
    for (int r = 0; r < kRepertoireSize; ++r) {
      if (repertoire[r] >> 8 == high) rowOf[repertoire[r] & 0xFF] = static_cast<int16_t>(r);
    }
    uint16_t page[256];
    for (int low = 0; low < 256; ++low) {
      const RepCode code = rowOf[low] >= 0 ? RepBase + rowOf[low] : RepCode{(high << 8) | low};
      ShortFormSink sink;
      int written = 0;
      encoder.Encode(sink, code, written);
      const ShortForm& form = sink.form;
      if (sink.overflow || form.length == 0 || form.length == 3 ||
          (form.length == 2 && form.bytes[1] == 0)) {
        return;
      }
      page[low] =
          static_cast<uint16_t>(form.bytes[0] | (form.length == 2 ? form.bytes[1] << 8 : 0));
    }
    int k = 0;
    while (k < used && std::memcmp(pages_[k], page, sizeof page) != 0) ++k;
    if (k == used) {
      if (used == kPages) return;
      std::memcpy(pages_[used++], page, sizeof page);
    }
    pageOf_[high] = static_cast<uint8_t>(k);
  }
  repertoire_ = repertoire;
}

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_UNIT_FORMS_H_
