/*
 * Maps 16-bit units to repertoire codes and back. The constructor sorts the units, builds the
 * direct table from them and then caches the ASCII answers; lookups try these in the reverse
 * order, and SearchIndex settles what the direct table cannot.
 */
#include "charset/codecs/ucs2_codec.h"

#include <algorithm>
#include <iterator>

namespace lorvex {

Ucs2Codec::Ucs2Codec(const uint16_t* repertoire) : repertoire_(repertoire) {
  for (int i = 0; i < kRepertoireSize; ++i) {
    unitIndex_[i] = {repertoire[i], static_cast<uint16_t>(i)};
  }
  std::sort(std::begin(unitIndex_), std::end(unitIndex_),
            [](const UnitEntry& a, const UnitEntry& b) { return a.unit < b.unit; });
  for (const UnitEntry& e : unitIndex_) unitTable_.Add(e.unit, e.index);
  // LookUpTable rather than LookUp, which would read the array being filled here.
  for (uint16_t unit = 0; unit < 0x80; ++unit) asciiCodes_[unit] = LookUpTable(unit);
}

void Ucs2Codec::BeginDecode() {}

void Ucs2Codec::BeginEncode() {}

RepCode Ucs2Codec::SearchIndex(uint16_t unit) const {
  // Bisection without branches on the data: text mixes letters unpredictably.
  const UnitEntry* base = unitIndex_;
  // The range shrinks by half whichever side is taken, so the number of steps is fixed: 213, 107,
  // 54, 27, 14, 7, 4, 2, 1.
  for (int n = kRepertoireSize; n > 1;) {
    const int half = n / 2;
    base = base[half].unit <= unit ? base + half : base;
    n -= half;
  }
  // base is now the last entry not above unit, or the first entry if all are above it, so equality
  // must still be tested.
  if (base->unit == unit) return RepBase + base->index;
  return unit;
}

int Ucs2Codec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  return Decode(source, code, consumed);
}

int Ucs2Codec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  return Encode(sink, code, written);
}

}  // namespace lorvex
