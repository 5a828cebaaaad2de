// Loops for pairs of codec classes that take a character from one charset's bytes to the
// other's in one step, through tables the codecs build for each other's repertoire, with no
// repertoire code in between. RunSpans runs them over plain pointers inside its margins when no
// transform is asked for; they stop before any character they leave to the general step
// (malformed input, a form their tables do not hold).
#ifndef LORVEX_CHARSET_FUSED_SPANS_H_
#define LORVEX_CHARSET_FUSED_SPANS_H_

#include <cstdint>
#include <cstring>

#include "charset/codecs/letter_mark_codec.h"
#include "charset/codecs/single_byte_codec.h"
#include "charset/codecs/ucs2_codec.h"
#include "charset/codecs/utf8_codec.h"

namespace lorvex {

// The primary template: no loop of its own for the pair. A loop has:
//   kMaxOut     bytes written per character at most;
//   kOvershoot  bytes a step may store past its character's bytes (later ones overwrite them;
//               RunSpans gives such a loop a block of its own and copies what counts);
//   FusedSpan(const DecoderCodec&, const EncoderCodec&) and On(): whether the two codecs'
//               tables are made for each other;
//   Run(in, end, out): converts the characters that start before end and stops before the first
//               it leaves to the general step. Requires: kSpanInputMargin bytes readable from
//               every start before end, and room for kMaxOut bytes per byte of [in, end) plus
//               kOvershoot.
template <class DecoderCodec, class EncoderCodec>
struct FusedSpan {
  static constexpr bool kExists = false;
};

// Writes value's low 16 bits at o, low byte first, with one store.
inline void StoreLittle16(uint8_t* o, uint32_t value) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  const uint16_t unit = static_cast<uint16_t>(value);
  std::memcpy(o, &unit, sizeof unit);
#else
  o[0] = static_cast<uint8_t>(value);
  o[1] = static_cast<uint8_t>(value >> 8);
#endif
}

// One-byte charset to UTF-8: each byte's UTF-8 bytes stored at once.
template <>
struct FusedSpan<SingleByteCodec, Utf8Codec> {
  static constexpr bool kExists = true;
  static constexpr int kMaxOut = 3;
  static constexpr int kOvershoot = 3;
  FusedSpan(const SingleByteCodec& decoder, const Utf8Codec& encoder)
      : forms(decoder.FormsRepertoire() == encoder.Units() ? decoder.Utf8Forms() : nullptr) {}
  bool On() const { return forms != nullptr; }
  void Run(const uint8_t*& in, const uint8_t* end, uint8_t*& out) const {
    const ShortForm* const table = forms;  // a local: the stores may alias any member
    const uint8_t* p = in;
    uint8_t* o = out;
    for (; end - p >= 4; p += 4) {
      o = Put(table, o, p[0]);
      o = Put(table, o, p[1]);
      o = Put(table, o, p[2]);
      o = Put(table, o, p[3]);
    }
    while (p < end) o = Put(table, o, *p++);
    in = p;
    out = o;
  }
  static uint8_t* Put(const ShortForm* forms, uint8_t* o, uint8_t byte) {
    const ShortForm& form = forms[byte];
    std::memcpy(o, &form, sizeof form);
    return o + form.length;
  }
  const ShortForm* const forms;
};

// One-byte charset to UNICODE: each byte's unit.
template <>
struct FusedSpan<SingleByteCodec, Ucs2Codec> {
  static constexpr bool kExists = true;
  static constexpr int kMaxOut = 2;
  static constexpr int kOvershoot = 0;
  FusedSpan(const SingleByteCodec& decoder, const Ucs2Codec& encoder)
      : units(decoder.FormsRepertoire() == encoder.Units() ? decoder.ByteUnits() : nullptr) {}
  bool On() const { return units != nullptr; }
  void Run(const uint8_t*& in, const uint8_t* end, uint8_t*& out) const {
    const uint16_t* const table = units;  // a local: the stores may alias any member
    const uint8_t* p = in;
    uint8_t* o = out;
    while (p < end) {
      const uint16_t unit = table[*p++];
      StoreLittle16(o, unit);
      o += 2;
    }
    in = p;
    out = o;
  }
  const uint16_t* const units;
};

// What a UTF-8 lead byte says: the top bits that the continuation bytes of a little-endian word
// of its form must have (all bits for a byte that leads no form the loops take: a stray
// continuation byte, the lead of a four-byte form or beyond), the unit bits it gives, and the
// shift that drops the continuation bits of the bytes after its form.
struct Utf8Lead {
  uint32_t tops;
  uint16_t bits;
  uint8_t shift;
};

struct Utf8LeadTable {
  Utf8Lead leads[256];
};

constexpr Utf8LeadTable MakeUtf8Leads() {
  Utf8LeadTable table{};
  for (uint32_t b = 0; b < 256; ++b) {
    Utf8Lead& lead = table.leads[b];
    if (b < 0x80) {
      lead = {0, static_cast<uint16_t>(b), 12};
    } else if (b >= 0xC0 && b < 0xE0) {
      lead = {0xC000, static_cast<uint16_t>((b & 0x1F) << 6), 6};
    } else if (b >= 0xE0 && b < 0xF0) {
      lead = {0xC0C000, static_cast<uint16_t>((b & 0x0F) << 12), 0};
    } else {
      lead = {0xFFFFFFFF, 0, 0};
    }
  }
  return table;
}

inline constexpr Utf8LeadTable kUtf8Leads = MakeUtf8Leads();

// Bytes p[0..3] as one little-endian value.
inline uint32_t LoadLittle32(const uint8_t* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
#else
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
#endif
}

// The unit of the UTF-8 character in the low bytes of word (little-endian) as Utf8Codec reads
// it; false for what the general step must take: a stray continuation byte, the lead of a
// four-byte form or beyond, a lead without all its continuation bytes. Without branches on the
// lengths, which text mixes unpredictably.
inline bool Utf8UnitOf(uint32_t word, uint32_t& unit) {
  const Utf8Lead& lead = kUtf8Leads.leads[word & 0xFF];
  // The six low bits of the next two bytes side by side in bits 20-31 by one multiplication:
  // the other products fall below bit 20 or beyond bit 31, and none of them overlap.
  const uint32_t continuation = ((word & 0x3F3F00u) * 0x40010u) >> 20;
  unit = lead.bits | (continuation >> lead.shift);
  return ((word ^ 0x808000u) & lead.tops) == 0;
}

// Bytes p[0..7] as one little-endian value.
inline uint64_t LoadLittle64(const uint8_t* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
#else
  return LoadLittle32(p) | (uint64_t{LoadLittle32(p + 4)} << 32);
#endif
}

// The length of the form a lead byte starts, from its high four bits in a constant: the next
// character's bytes wait for it, so no table load, and no comparisons, which compilers turn into
// a branch. 2 for 0xC-0xD, 3 for 0xE, 1 for the rest.
inline uint32_t Utf8Length(uint32_t lead) {
  return static_cast<uint32_t>(0x1322111111111111ull >> ((lead >> 4) * 4)) & 0xF;
}

// The characters of UTF-8 text from in that start before end, each unit given to put(unit),
// until one the general step must take. Two characters from each 8-byte load, the second found
// by shifting the word: finding where a character starts then waits for no load.
template <class Put>
void RunUtf8Units(const uint8_t*& in, const uint8_t* end, Put&& put) {
  const uint8_t* p = in;
  for (; end - p >= 4;) {
    const uint64_t word = LoadLittle64(p);
    const uint32_t first = static_cast<uint32_t>(word);
    const uint32_t firstLength = Utf8Length(first & 0xFF);
    const uint32_t second = static_cast<uint32_t>(word >> (8 * firstLength));
    uint32_t firstUnit = 0;
    uint32_t secondUnit = 0;
    const bool firstOk = Utf8UnitOf(first, firstUnit);
    const bool secondOk = Utf8UnitOf(second, secondUnit);
    if (!(firstOk && secondOk)) {
      if (firstOk) {
        put(firstUnit);
        p += firstLength;
      }
      in = p;
      return;
    }
    put(firstUnit);
    put(secondUnit);
    p += firstLength + Utf8Length(second & 0xFF);
  }
  while (p < end) {
    uint32_t unit = 0;
    const uint32_t word = LoadLittle32(p);
    if (!Utf8UnitOf(word, unit)) break;
    put(unit);
    p += Utf8Length(word & 0xFF);
  }
  in = p;
}

// UTF-8 to UNICODE of the same units: each unit as it is.
template <>
struct FusedSpan<Utf8Codec, Ucs2Codec> {
  static constexpr bool kExists = true;
  static constexpr int kMaxOut = 2;
  static constexpr int kOvershoot = 0;
  FusedSpan(const Utf8Codec& decoder, const Ucs2Codec& encoder)
      : on(decoder.Units() == encoder.Units()) {}
  bool On() const { return on; }
  void Run(const uint8_t*& in, const uint8_t* end, uint8_t*& out) const {
    uint8_t* o = out;
    RunUtf8Units(in, end, [&o](uint32_t unit) {
      StoreLittle16(o, unit);
      o += 2;
    });
    out = o;
  }
  const bool on;
};

// UTF-8 to a one-byte charset: each unit's byte.
template <>
struct FusedSpan<Utf8Codec, SingleByteCodec> {
  static constexpr bool kExists = true;
  static constexpr int kMaxOut = 1;
  static constexpr int kOvershoot = 0;
  FusedSpan(const Utf8Codec& decoder, const SingleByteCodec& encoder)
      : bytes(encoder.UnitBytes().UsableFor(decoder.Units()) ? &encoder.UnitBytes() : nullptr) {}
  bool On() const { return bytes != nullptr; }
  void Run(const uint8_t*& in, const uint8_t* end, uint8_t*& out) const {
    const UnitForms& table = *bytes;  // a local: the stores may alias any member
    uint8_t* o = out;
    RunUtf8Units(in, end, [&o, &table](uint32_t unit) {
      *o++ = static_cast<uint8_t>(table.Find(static_cast<uint16_t>(unit)));
    });
    out = o;
  }
  const UnitForms* const bytes;
};

// UTF-8 to a letter-plus-mark charset: each unit's one or two bytes, stored as two.
template <>
struct FusedSpan<Utf8Codec, LetterMarkCodec> {
  static constexpr bool kExists = true;
  static constexpr int kMaxOut = 2;
  static constexpr int kOvershoot = 1;
  FusedSpan(const Utf8Codec& decoder, const LetterMarkCodec& encoder)
      : bytes(encoder.UnitBytes().UsableFor(decoder.Units()) ? &encoder.UnitBytes() : nullptr) {}
  bool On() const { return bytes != nullptr; }
  void Run(const uint8_t*& in, const uint8_t* end, uint8_t*& out) const {
    const UnitForms& table = *bytes;  // a local: the stores may alias any member
    uint8_t* o = out;
    RunUtf8Units(in, end, [&o, &table](uint32_t unit) {
      const uint16_t form = table.Find(static_cast<uint16_t>(unit));
      StoreLittle16(o, form);
      o += 1 + (form > 0xFF);
    });
    out = o;
  }
  const UnitForms* const bytes;
};

// UNICODE to UTF-8 of the same units: each unit's one to three bytes, stored as four.
template <>
struct FusedSpan<Ucs2Codec, Utf8Codec> {
  static constexpr bool kExists = true;
  static constexpr int kMaxOut = 3;
  static constexpr int kOvershoot = 3;
  FusedSpan(const Ucs2Codec& decoder, const Utf8Codec& encoder)
      : on(decoder.Units() == encoder.Units()) {}
  bool On() const { return on; }
  void Run(const uint8_t*& in, const uint8_t* end, uint8_t*& out) const {
    const uint8_t* p = in;
    uint8_t* o = out;
    for (; p < end; p += 2) {
      const uint32_t unit = p[0] | (uint32_t{p[1]} << 8);
      // Masks of the longer forms, without comparisons, which compilers may turn into branches.
      const uint32_t two = 0u - ((0x7Fu - unit) >> 31);
      const uint32_t three = 0u - ((0x7FFu - unit) >> 31);
      const uint32_t last = 0x80 | (unit & 0x3F);
      const uint32_t twoBytes = (0xC0 | (unit >> 6)) | (last << 8);
      const uint32_t threeBytes =
          (0xE0 | (unit >> 12)) | ((0x80 | ((unit >> 6) & 0x3F)) << 8) | (last << 16);
      const uint32_t form = (threeBytes & three) | (twoBytes & two & ~three) | (unit & ~two);
      const uint8_t bytes[4] = {static_cast<uint8_t>(form), static_cast<uint8_t>(form >> 8),
                                static_cast<uint8_t>(form >> 16), 0};
      std::memcpy(o, bytes, sizeof bytes);
      o += 1 + (two & 1) + (three & 1);
    }
    in = p;
    out = o;
  }
  const bool on;
};

// UNICODE to a one-byte or letter-plus-mark charset: each unit's one or two bytes, stored as
// two.
template <class Encoder>
struct FusedUnitsToBytes {
  static constexpr bool kExists = true;
  static constexpr int kMaxOut = 2;
  static constexpr int kOvershoot = 1;
  FusedUnitsToBytes(const Ucs2Codec& decoder, const Encoder& encoder)
      : bytes(encoder.UnitBytes().UsableFor(decoder.Units()) ? &encoder.UnitBytes() : nullptr) {}
  bool On() const { return bytes != nullptr; }
  void Run(const uint8_t*& in, const uint8_t* end, uint8_t*& out) const {
    const UnitForms& table = *bytes;  // a local: the stores may alias any member
    const uint8_t* p = in;
    uint8_t* o = out;
    for (; p < end; p += 2) {
      const uint16_t form = table.Find(static_cast<uint16_t>(p[0] | (p[1] << 8)));
      StoreLittle16(o, form);
      o += 1 + (form > 0xFF);
    }
    in = p;
    out = o;
  }
  const UnitForms* const bytes;
};
template <>
struct FusedSpan<Ucs2Codec, SingleByteCodec> : FusedUnitsToBytes<SingleByteCodec> {
  using FusedUnitsToBytes::FusedUnitsToBytes;
};
template <>
struct FusedSpan<Ucs2Codec, LetterMarkCodec> : FusedUnitsToBytes<LetterMarkCodec> {
  using FusedUnitsToBytes::FusedUnitsToBytes;
};

// The characters of letter-plus-mark text from in that start before end, each given to
// put(index) as an index into the codec's forms (the byte's, or 256 + the row of a letter and the
// mark after it where they are a form), until a pair the table cannot tell.
template <class Put>
void RunLetterMarks(const PairTable& pairs, const uint8_t*& in, const uint8_t* end, Put&& put) {
  const uint8_t* p = in;
  while (p < end) {
    const uint8_t first = p[0];
    const int row = pairs.Find(first, p[1]);
    if (row == PairTable::kUnheld) break;
    const bool pair = row >= 0;
    put(pair ? 256 + row : first);
    p += 1 + pair;
  }
  in = p;
}

// A letter-plus-mark charset to UTF-8: a letter and the mark after it as one character where
// they are a form, each byte alone otherwise.
template <>
struct FusedSpan<LetterMarkCodec, Utf8Codec> {
  static constexpr bool kExists = true;
  static constexpr int kMaxOut = 3;
  static constexpr int kOvershoot = 4;  // a lone mark byte stores four bytes and counts none
  FusedSpan(const LetterMarkCodec& decoder, const Utf8Codec& encoder)
      : forms(decoder.FormsRepertoire() == encoder.Units() ? decoder.Utf8Forms() : nullptr),
        pairs(decoder.Pairs()) {}
  bool On() const { return forms != nullptr; }
  void Run(const uint8_t*& in, const uint8_t* end, uint8_t*& out) const {
    const ShortForm* const table = forms;  // a local: the stores may alias any member
    uint8_t* o = out;
    RunLetterMarks(pairs, in, end, [&o, table](int index) {
      const ShortForm& form = table[index];
      std::memcpy(o, &form, sizeof form);
      o += form.length;
    });
    out = o;
  }
  const ShortForm* const forms;
  const PairTable& pairs;
};

// A letter-plus-mark charset to UNICODE, as to UTF-8.
template <>
struct FusedSpan<LetterMarkCodec, Ucs2Codec> {
  static constexpr bool kExists = true;
  static constexpr int kMaxOut = 2;
  static constexpr int kOvershoot = 2;  // a lone mark byte stores two bytes and counts none
  FusedSpan(const LetterMarkCodec& decoder, const Ucs2Codec& encoder)
      : forms(decoder.FormsRepertoire() == encoder.Units() ? decoder.Utf16Forms() : nullptr),
        pairs(decoder.Pairs()) {}
  bool On() const { return forms != nullptr; }
  void Run(const uint8_t*& in, const uint8_t* end, uint8_t*& out) const {
    const uint32_t* const table = forms;  // a local: the stores may alias any member
    uint8_t* o = out;
    RunLetterMarks(pairs, in, end, [&o, table](int index) {
      const uint32_t form = table[index];
      StoreLittle16(o, form);
      o += form >> 16;
    });
    out = o;
  }
  const uint32_t* const forms;
  const PairTable& pairs;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_FUSED_SPANS_H_
