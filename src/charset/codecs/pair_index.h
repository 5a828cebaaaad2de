// The sorted form-to-row index of the letter-plus-mark codecs, searched by bisection, and the
// decoding and encoding steps of LetterMarkCodec.
#ifndef LORVEX_CHARSET_CODECS_PAIR_INDEX_H_
#define LORVEX_CHARSET_CODECS_PAIR_INDEX_H_

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "charset/charset_codec.h"
#include "charset/tables/code_tables.h"

namespace lorvex {

// A form as in the code tables (first byte low, second byte high) and its repertoire index.
struct PairEntry {
  uint16_t form;
  uint16_t index;
};

// Sorts entries [0, count) by form; all forms of one index are distinct.
inline void SortPairIndex(PairEntry* entries, int count) {
  std::sort(entries, entries + count,
            [](const PairEntry& a, const PairEntry& b) { return a.form < b.form; });
}

// The repertoire index of form, or -1. Requires: entries [0, count) sorted by SortPairIndex.
inline int FindPair(const PairEntry* entries, int count, uint16_t form) {
  const PairEntry* end = entries + count;
  const PairEntry* it = std::lower_bound(entries, end, form,
                                         [](const PairEntry& e, uint16_t f) { return e.form < f; });
  return (it != end && it->form == form) ? it->index : -1;
}

// A direct table from a byte and the byte before it to the row of their pair form, so that a
// letter and its mark are decoded with two loads instead of a bisection. Holds the first
// kMarkSlots mark bytes; the pairs of any further one are searched in the index.
class PairTable final {
 public:
  static constexpr int kUnheld = -2;  // the mark byte has no slot: search the index
  static constexpr int kMarkSlots = 40;

  // Enters FindPair's answer for every pair of a letter and a mark byte of byteToRow.
  void Build(const uint16_t* byteToRow, const PairEntry* entries, int count);

  // The row of the pair; -1 when it is no form or its first byte is no letter or its second no
  // mark byte; kUnheld when the table cannot tell.
  int Find(uint8_t first, uint8_t second) const {
    const uint8_t slot = slotOf_[second];
    if (slot == kNoSlot) return kUnheld;
    const uint8_t row = rows_[slot][first];
    return row == kNoRow ? -1 : row;
  }

 private:
  static constexpr uint8_t kNoSlot = 0xFF;
  static constexpr uint8_t kNoRow = 0xFF;
  static_assert(kRepertoireSize < kNoRow, "a row must fit a byte below kNoRow");
  uint8_t slotOf_[256];
  uint8_t rows_[kMarkSlots + 1][256];  // the last slot: every byte that is no mark byte
};

// ByteToRow entry of a byte that is the second byte of a two-byte form.
constexpr uint16_t kMarkByte = 0xFFFF;
constexpr uint8_t kNoFormStandIn = 0x23;  // "#"

// Enters form as row r: a two-byte form makes its second byte a mark byte (whatever it was);
// a one-byte form is taken by the first row that has it. Appends (form, r) at entries[count++].
inline void AddForm(uint16_t* byteToRow, PairEntry* entries, int& count, uint16_t form, int r) {
  if (form > 0xFF) {
    byteToRow[form >> 8] = kMarkByte;
  } else if (byteToRow[form] == 0) {
    byteToRow[form] = static_cast<uint16_t>(r + 1);
  }
  entries[count++] = PairEntry{form, static_cast<uint16_t>(r)};
}

inline void PairTable::Build(const uint16_t* byteToRow, const PairEntry* entries, int count) {
  std::fill(std::begin(rows_[kMarkSlots]), std::end(rows_[kMarkSlots]), kNoRow);
  int slots = 0;
  for (int mark = 0; mark < 256; ++mark) {
    if (byteToRow[mark] != kMarkByte) {
      slotOf_[mark] = kMarkSlots;
      continue;
    }
    if (slots == kMarkSlots) {
      slotOf_[mark] = kNoSlot;
      continue;
    }
    slotOf_[mark] = static_cast<uint8_t>(slots);
    for (int first = 0; first < 256; ++first) {
      const bool letter = byteToRow[first] != 0 && byteToRow[first] != kMarkByte;
      const int row =
          letter ? FindPair(entries, count, static_cast<uint16_t>(first | (mark << 8))) : -1;
      rows_[slots][first] = row < 0 ? kNoRow : static_cast<uint8_t>(row);
    }
    ++slots;
  }
}

// One character: a plain byte, NoChar for a lone mark byte, or a letter that takes the mark
// byte after it when the pair is a form of the charset. Source: ByteSource or a final class of it.
template <class Source>
int DecodeLetterMark(const uint16_t* byteToRow, const PairEntry* entries, int count,
                     const PairTable& pairs, Source& source, RepCode& code, int& consumed) {
  consumed = 0;
  uint8_t b;
  if (!source.GetByte(b)) return 0;
  consumed = 1;
  const uint16_t e = byteToRow[b];
  if (e == 0) {
    code = b;
    return 1;
  }
  if (e == kMarkByte) {
    code = NoChar;
    return 1;
  }
  code = RepBase + e - 1;
  uint8_t n;
  // Only a mark byte can end a two-byte form, so the search is left out for any other byte.
  if (source.PeekByte(n) && n != 0 && byteToRow[n] == kMarkByte) {
    int row = pairs.Find(b, n);
    if (row == PairTable::kUnheld)
      row = FindPair(entries, count, static_cast<uint16_t>(b | (n << 8)));
    if (row >= 0) {
      code = RepBase + row;
      consumed = 2;
      source.GetByte(n);
    }
  }
  return 1;
}

// Writes a repertoire character's form or a plain byte; a plain code that is a character or
// mark byte of the charset, or above 0xFF, becomes "#". Sink: ByteSink or a final class of it.
template <class Sink>
int EncodeLetterMark(const uint16_t* byteToRow, const uint16_t* table, Sink& sink, RepCode code,
                     int& written) {
  if (code >= RepBase) {
    const uint16_t v = table[code - RepBase];
    if (v > 0xFF) {
      written = 2;
      const int first = sink.PutByte(v & 0xFF);
      return sink.PutByte(v >> 8) && first;
    }
    written = 1;
    return sink.PutByte(v);
  }
  written = 1;
  const bool fits = code <= 0xFF && byteToRow[code] == 0;
  return sink.PutByte(fits ? code : kNoFormStandIn);
}

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_PAIR_INDEX_H_
