#include "detect/syllable_score.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "charset/tables/code_tables.h"
#include "detect/tables/syllable_tables.h"

namespace lorvex {

namespace {

// Letter codes: a-z 1-26, then the letters Vietnamese adds; kForeign for any other letter.
constexpr uint8_t kBreve = 27, kCircumflexA = 28, kStrokeD = 29, kCircumflexE = 30,
                  kCircumflexO = 31, kHornO = 32, kHornU = 33, kForeign = 63;
constexpr uint8_t Code(char c) { return static_cast<uint8_t>(c - 'a' + 1); }

constexpr int kLetterBits = 6;
constexpr int kMaxLetters = 8;  // as the scorer keeps
constexpr int kToneBits = 3;

bool IsVowel(uint8_t code) {
  switch (code) {
    case Code('a'):
    case Code('e'):
    case Code('i'):
    case Code('o'):
    case Code('u'):
    case Code('y'):
    case kBreve:
    case kCircumflexA:
    case kCircumflexE:
    case kCircumflexO:
    case kHornO:
    case kHornU:
      return true;
    default:
      return false;
  }
}

// The code of a lower-case toneless letter unit; kForeign for one Vietnamese lacks.
uint8_t CodeOfBase(uint16_t unit) {
  if (unit >= 'a' && unit <= 'z') return Code(static_cast<char>(unit));
  switch (unit) {
    case 0x0103:
      return kBreve;
    case 0x00E2:
      return kCircumflexA;
    case 0x0111:
      return kStrokeD;
    case 0x00EA:
      return kCircumflexE;
    case 0x00F4:
      return kCircumflexO;
    case 0x01A1:
      return kHornO;
    case 0x01B0:
      return kHornU;
    default:
      return kForeign;
  }
}

int ToneOfMark(uint32_t mark) {
  switch (mark) {
    case 0x0301:
      return 1;
    case 0x0300:
      return 2;
    case 0x0309:
      return 3;
    case 0x0303:
      return 4;
    case 0x0323:
      return 5;
    default:
      return 0;
  }
}

// What one UTF-16 unit is to the scorer.
enum class Kind : uint8_t { Separator, Letter, ToneMark, Modifier };
struct UnitInfo {
  Kind kind = Kind::Separator;
  uint8_t code = 0;  // Letter: its code; ToneMark: the tone; Modifier: the mark's unit - 0x0300
  uint8_t tone = 0;
  bool upper = false;
};

// Letters of other scripts and of other Latin alphabets: a wrong decoding makes them, and a
// word holding one is no syllable.
bool IsOtherLetter(uint16_t u) {
  return (u >= 0x00C0 && u <= 0x024F && u != 0x00D7 && u != 0x00F7) || u == 0x00AA || u == 0x00B5 ||
         u == 0x00BA || (u >= 0x0370 && u <= 0x052F && u != 0x037E && u != 0x0387) ||
         (u >= 0x0590 && u <= 0x06FF) || (u >= 0x0E00 && u <= 0x0E7F) ||
         (u >= 0x1E00 && u <= 0x1EFF) || (u >= 0x3040 && u <= 0x30FF) ||
         (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3);
}

// The Vietnamese letters outside ASCII, from the repertoire's composite forms; units below
// 0x0200 and in U+1EA0-U+1EFF, the only ranges they occupy.
struct LetterTable {
  std::array<UnitInfo, 0x200> low;
  std::array<UnitInfo, 0x60> extended;
};

LetterTable BuildLetterTable() {
  LetterTable table;
  constexpr int kLetters = 186;  // the repertoire's letters, in upper/lower pairs
  for (int i = 0; i < kLetters; ++i) {
    const uint16_t unit = Repertoire[i];
    const uint32_t lowerForm = UniCompTable[i | 1];
    UnitInfo info;
    info.kind = Kind::Letter;
    info.code = CodeOfBase(static_cast<uint16_t>(lowerForm & 0xFFFF));
    info.tone = static_cast<uint8_t>(ToneOfMark(lowerForm >> 16));
    info.upper = (i & 1) == 0;
    if (unit < table.low.size()) {
      table.low[unit] = info;
    } else if (unit >= 0x1EA0 && unit < 0x1EA0 + table.extended.size()) {
      table.extended[unit - 0x1EA0] = info;
    }
  }
  return table;
}

UnitInfo InfoOf(uint16_t u) {
  static const LetterTable table = BuildLetterTable();
  UnitInfo info;
  if (u < 0x80) {
    if (u >= 'a' && u <= 'z') {
      info.kind = Kind::Letter;
      info.code = Code(static_cast<char>(u));
    } else if (u >= 'A' && u <= 'Z') {
      info.kind = Kind::Letter;
      info.code = Code(static_cast<char>(u + 32));
      info.upper = true;
    }
    return info;
  }
  if (u < table.low.size() && table.low[u].kind == Kind::Letter) return table.low[u];
  if (u >= 0x1EA0 && u < 0x1EA0 + table.extended.size() &&
      table.extended[u - 0x1EA0].kind == Kind::Letter) {
    return table.extended[u - 0x1EA0];
  }
  if (u >= 0x0300 && u <= 0x036F) {
    const int tone = ToneOfMark(u);
    info.kind = tone != 0 ? Kind::ToneMark : Kind::Modifier;
    info.code = static_cast<uint8_t>(tone != 0 ? tone : u - 0x0300);
    return info;
  }
  if (IsOtherLetter(u)) {
    info.kind = Kind::Letter;
    info.code = kForeign;
  }
  return info;
}

// The letter a combining circumflex, breve or horn makes of code; kForeign if none.
uint8_t Modified(uint8_t code, uint8_t mark) {
  switch (mark) {
    case 0x02:
      return code == Code('a')   ? kCircumflexA
             : code == Code('e') ? kCircumflexE
             : code == Code('o') ? kCircumflexO
                                 : kForeign;
    case 0x06:
      return code == Code('a') ? kBreve : kForeign;
    case 0x1B:
      return code == Code('o') ? kHornO : code == Code('u') ? kHornU : kForeign;
    default:
      return kForeign;
  }
}

// A word's letters packed kLetterBits each, the first lowest; tone above them when asked.
uint64_t Pack(const uint8_t* letters, int count) {
  uint64_t key = 0;
  for (int i = count - 1; i >= 0; --i) key = (key << kLetterBits) | letters[i];
  return key;
}

// A table word read into letter codes and tone, as the scorer reads text.
struct Spelled {
  uint8_t letters[8] = {};
  int count = 0;
  int tone = 0;
};

Spelled Spell(const char* utf8) {
  Spelled out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0) {
    uint32_t u = *p++;
    if (u >= 0xE0) {
      u = ((u & 0x0F) << 12) | ((p[0] & 0x3F) << 6) | (p[1] & 0x3F);
      p += 2;
    } else if (u >= 0xC0) {
      u = ((u & 0x1F) << 6) | (p[0] & 0x3F);
      p += 1;
    }
    const UnitInfo info = InfoOf(static_cast<uint16_t>(u));
    if (out.count < 8) out.letters[out.count++] = info.code;
    if (info.tone != 0) out.tone = info.tone;
  }
  return out;
}

template <int N>
struct KeySet {
  std::array<uint64_t, N> keys;
  bool Has(uint64_t key) const { return std::binary_search(keys.begin(), keys.end(), key); }
};

template <int N>
KeySet<N> BuildKeySet(const char* const (&words)[N]) {
  KeySet<N> set;
  for (int i = 0; i < N; ++i) {
    const Spelled s = Spell(words[i]);
    set.keys[i] = Pack(s.letters, s.count);
  }
  std::sort(set.keys.begin(), set.keys.end());
  return set;
}

const KeySet<kOnsetCount>& Onsets() {
  static const KeySet<kOnsetCount> set = BuildKeySet(SyllableOnsets);
  return set;
}

const KeySet<kRhymeCount>& Rhymes() {
  static const KeySet<kRhymeCount> set = BuildKeySet(SyllableRhymes);
  return set;
}

// Common syllables by key (letters, then tone), with their rank; each is listed once.
struct RankedKey {
  uint64_t key;
  int rank;
  bool operator<(const RankedKey& other) const { return key < other.key; }
};
using CommonTable = std::array<RankedKey, kCommonSyllableCount>;

uint64_t SyllableKey(const uint8_t* letters, int count, int tone) {
  return (Pack(letters, count) << kToneBits) | static_cast<uint64_t>(tone);
}

CommonTable BuildCommonTable() {
  CommonTable table;
  for (int i = 0; i < kCommonSyllableCount; ++i) {
    const Spelled s = Spell(CommonSyllables[i]);
    table[i] = {SyllableKey(s.letters, s.count, s.tone), i + 1};
  }
  std::sort(table.begin(), table.end());
  return table;
}

// The rank of a common syllable, 0 for one not listed.
int RankOf(uint64_t key) {
  static const CommonTable table = BuildCommonTable();
  const auto it = std::lower_bound(table.begin(), table.end(), RankedKey{key, 0});
  return it != table.end() && it->key == key ? it->rank : 0;
}

bool IsFrontVowel(uint8_t code) {
  return code == Code('e') || code == kCircumflexE || code == Code('i') || code == Code('y');
}

// The spelling rules that tie an onset to the rhyme after it.
bool OnsetFits(const uint8_t* onset, int onsetLength, uint8_t rhymeFirst) {
  const bool front = IsFrontVowel(rhymeFirst);
  const bool e = rhymeFirst == Code('e') || rhymeFirst == kCircumflexE;
  if (onsetLength == 1 && onset[0] == Code('k')) return front;
  if (onsetLength == 1 && onset[0] == Code('c')) return !front;
  if (onsetLength == 1 && onset[0] == Code('g')) return !e;
  if (onsetLength == 2 && onset[0] == Code('g') && onset[1] == Code('h'))
    return front && rhymeFirst != Code('y');
  if (onsetLength == 2 && onset[0] == Code('n') && onset[1] == Code('g')) return !front;
  if (onsetLength == 3) return front && rhymeFirst != Code('y');  // ngh
  return true;
}

bool RhymeFits(const uint8_t* rhyme, int length, int tone) {
  if (length == 0 || !Rhymes().Has(Pack(rhyme, length))) return false;
  // A stop final takes only the acute or the dot below.
  const uint8_t last = rhyme[length - 1];
  const bool stop = last == Code('c') || last == Code('p') || last == Code('t') ||
                    (last == Code('h') && length >= 2 && rhyme[length - 2] == Code('c'));
  return !stop || tone == 0 || tone == 1 || tone == 5;
}

// Whether letters (lower case, toneless) with tone spell a Vietnamese syllable.
bool IsSyllable(const uint8_t* letters, int length, int tone) {
  for (int onset = std::min(length - 1, 3); onset >= 0; --onset) {
    if (onset > 0 && !Onsets().Has(Pack(letters, onset))) continue;
    const uint8_t* rhyme = letters + onset;
    const int rhymeLength = length - onset;
    if (!IsVowel(rhyme[0])) continue;
    if (onset == 1 && letters[0] == Code('q')) {
      // qu: the u is the medial, spelt o before a, ă, e in other words (qua/hoa, quen/hoen).
      if (rhyme[0] != Code('u') || rhymeLength < 2) continue;
      uint8_t spelt[kMaxLetters];
      std::memcpy(spelt, rhyme, rhymeLength);
      if (spelt[1] == Code('a') || spelt[1] == kBreve || spelt[1] == Code('e'))
        spelt[0] = Code('o');
      if (RhymeFits(spelt, rhymeLength, tone)) return true;
      // Or qu and a rhyme of its own (quên, quốc), no second medial.
      const uint8_t next = rhyme[1];
      if (next != Code('o') && next != Code('u') && RhymeFits(rhyme + 1, rhymeLength - 1, tone)) {
        return true;
      }
      continue;
    }
    if (onset > 0 && !OnsetFits(letters, onset, rhyme[0])) continue;
    if (RhymeFits(rhyme, rhymeLength, tone)) return true;
  }
  return false;
}

}  // namespace

void SyllableScorer::Feed(uint16_t unit) {
  const UnitInfo info = InfoOf(unit);
  switch (info.kind) {
    case Kind::Separator:
      Break();
      return;
    case Kind::Letter:
      if (info.code == kForeign) broken_ = true;
      if (length_ < kMaxLetters) letters_[length_] = info.code;
      if (length_ == 0) firstUpper_ = info.upper;
      ++length_;
      if (info.upper) ++uppers_;
      if (info.tone != 0) {
        ++tones_;
        tone_ = info.tone;
      }
      return;
    case Kind::ToneMark:
      // A combining tone stands only on a vowel of the word.
      if (length_ == 0 || length_ > kMaxLetters || !IsVowel(letters_[length_ - 1])) {
        broken_ = true;
      } else {
        ++tones_;
        tone_ = info.code;
      }
      return;
    case Kind::Modifier:
      if (length_ == 0 || length_ > kMaxLetters) {
        broken_ = true;
      } else {
        letters_[length_ - 1] = Modified(letters_[length_ - 1], info.code);
        if (letters_[length_ - 1] == kForeign) broken_ = true;
      }
      return;
  }
}

void SyllableScorer::Break() {
  EndWord(score_);
  length_ = 0;
  tones_ = 0;
  tone_ = 0;
  uppers_ = 0;
  firstUpper_ = false;
  broken_ = false;
}

SyllableScore SyllableScorer::Score() const {
  SyllableScore score = score_;
  EndWord(score);
  return score;
}

void SyllableScorer::EndWord(SyllableScore& score) const {
  if (length_ == 0 && !broken_) return;
  ++score.words;
  // Lower case, a capital first, or all capitals; any other mixture is no written word.
  const bool cased = uppers_ == 0 || uppers_ == length_ || (uppers_ == 1 && firstUpper_);
  if (broken_ || length_ == 0 || length_ > kMaxLetters - 1 || tones_ > 1 || !cased ||
      !IsSyllable(letters_, length_, tone_)) {
    score.evidence -= broken_ ? 2.5 : 1.5;
    return;
  }
  ++score.valid;
  bool marked = tone_ != 0;
  for (int i = 0; i < length_ && !marked; ++i) marked = letters_[i] > Code('z');
  if (marked) ++score.marked;
  const int rank = RankOf(SyllableKey(letters_, length_, tone_));
  // Listed: 1 to 3 by rank; valid but unlisted: a little, more if the word could not be ASCII.
  if (rank != 0) {
    score.evidence += 1.0 + 2.0 * std::log(double{kCommonSyllableCount} / rank) /
                                std::log(double{kCommonSyllableCount});
  } else {
    score.evidence += marked ? 0.3 : 0.1;
  }
}

SyllableScore ScoreSyllables(std::u16string_view text) {
  SyllableScorer scorer;
  for (const char16_t unit : text) scorer.Feed(static_cast<uint16_t>(unit));
  return scorer.Score();
}

}  // namespace lorvex
