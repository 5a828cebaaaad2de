#include "charset/codecs/viqr_codec.h"

#include "charset/tables/code_tables.h"
#include "charset/transcode.h"

namespace lorvex {
namespace {

// Class values of the mark characters; a tone's value is also the step from the plain vowel
// to the toned one in the repertoire.
constexpr uint16_t kAcute = 2;
constexpr uint16_t kGrave = 4;
constexpr uint16_t kHookAbove = 6;
constexpr uint16_t kTilde = 8;
constexpr uint16_t kDotBelow = 10;
constexpr uint16_t kCircumflex = 12;
constexpr uint16_t kBreve = 24;
constexpr uint16_t kHorn = 26;
constexpr uint16_t kSpells = 256;  // classOf entries from here on spell index (entry - 256)

struct MarkClass {
  uint8_t byte;
  uint16_t value;
};
// clang-format off
constexpr MarkClass kMarkClasses[] = {
    {'\'', kAcute},
    {'`', kGrave},
    {'?', kHookAbove},
    {'~', kTilde},
    {'.', kDotBelow},
    {'^', kCircumflex},
    {'(', kBreve},
    {'+', kHorn},
    {'*', kHorn},
};
// clang-format on

constexpr uint8_t kEscape = '\\';
constexpr uint8_t kNotInCharset = '#';
constexpr int kDdStep = 2;  // d, D are followed by đ, Đ in the repertoire

constexpr bool IsTone(uint16_t c) { return c >= kAcute && c <= kDotBelow; }
constexpr bool IsModifier(uint16_t c) { return c == kCircumflex || c == kBreve || c == kHorn; }
constexpr uint8_t AsciiUpper(uint8_t b) { return (b >= 'a' && b <= 'z') ? b - 0x20 : b; }
// The guard ends at white space.
constexpr bool IsGuardEnd(uint8_t b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; }

// Whether the modifier class m belongs on the (upper-cased) letter u.
constexpr bool ModifierFits(uint16_t m, uint8_t u) {
  return (m == kCircumflex && (u == 'A' || u == 'E' || u == 'O')) || (m == kBreve && u == 'A') ||
         (m == kHorn && (u == 'O' || u == 'U'));
}

// The repertoire step a modifier adds: the horn makes ơ from o (24) but ư from u (12).
constexpr int ModifierStep(uint16_t m, uint8_t u) {
  return (m == kHorn && u == 'U') ? kCircumflex : (m == kHorn ? kBreve : m);
}

}  // namespace

ViqrCodec::ViqrCodec(const uint32_t* spelling, const CodecSettings& settings,
                     PatternMatcherSet& matchers, const VowelFlags& vowels)
    : spelling_(spelling), settings_(settings), matchers_(matchers), vowels_(vowels) {
  classOf_.fill(0);
  for (int i = 0; i < kRepertoireSize; ++i) {
    if (spelling_[i] < 0x100) classOf_[spelling_[i]] = static_cast<uint16_t>(kSpells + i);
  }
  for (const MarkClass& m : kMarkClasses) classOf_[m.byte] = m.value;
}

void ViqrCodec::BeginDecode() {
  cautious_ = 0;
  prevNonLetter_ = 1;
  wordHasMark_ = 0;
  guardActive_ = 0;
  if (settings_.GuardUrls) matchers_.ResetAll();
}

void ViqrCodec::BeginEncode() { ClearEncodeFlags(); }

void ViqrCodec::ClearEncodeFlags() {
  afterA_ = 0;
  afterAEO_ = 0;
  afterOU_ = 0;
  afterVowel_ = 0;
}

int ViqrCodec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  consumed = 0;
  uint8_t b;
  if (!source.GetByte(b)) return 0;
  consumed = 1;
  const uint16_t c = classOf_[b];

  // Only the first byte of a character reaches the matchers.
  if (settings_.GuardUrls) {
    if (matchers_.Feed(b) != -1) guardActive_ = 1;
    if (guardActive_ && IsGuardEnd(b)) guardActive_ = 0;
  }

  int index = -1;
  if (b == kEscape) {
    uint8_t escaped;
    if (source.GetByte(escaped)) {
      b = escaped;
      consumed = 2;
    }
  } else if (c >= kSpells) {
    index = c - kSpells;
    uint8_t n;
    if (!guardActive_ && !source.AtEnd() && source.PeekByte(n)) {
      const uint8_t u = AsciiUpper(b);
      if (prevNonLetter_ && u == 'D' && AsciiUpper(n) == 'D') {
        source.GetByte(n);
        ++consumed;
        index += kDdStep;
      } else if (vowels_[b]) {
        index = TakeMarks(source, u, n, index, consumed);
      }
    }
  }

  if (index >= 0) {
    code = RepBase + index;
    // A Windows-1252 sign such as “ is no letter: "dd" after it still spells đ.
    prevNonLetter_ = static_cast<uint32_t>(index) >= kRepertoireLetters;
  } else {
    code = b;
    prevNonLetter_ = 1;
    wordHasMark_ = 0;
  }
  return 1;
}

int ViqrCodec::TakeMarks(ByteSource& source, uint8_t u, uint8_t next, int index, int& consumed) {
  const uint16_t m = classOf_[next];
  bool take;
  if (ModifierFits(m, u)) {
    take = true;
  } else if (cautious_) {
    // Right after UTF-8 text, ? and . are more likely punctuation than marks.
    take = IsTone(m) && m != kHookAbove && m != kDotBelow;
  } else {
    take = IsTone(m) && !(wordHasMark_ && (m == kHookAbove || m == kDotBelow));
  }
  if (!take) return index;

  cautious_ = 0;
  wordHasMark_ = 1;
  source.GetByte(next);
  ++consumed;
  if (IsTone(m)) return index + m;

  index += ModifierStep(m, u);
  uint8_t tone;
  if (source.PeekByte(tone) && IsTone(classOf_[tone])) {
    source.GetByte(tone);
    ++consumed;
    index += classOf_[tone];
  }
  return index;
}

int ViqrCodec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  if (code >= RepBase) {
    const uint32_t spelled = spelling_[code - RepBase];
    const uint8_t bytes[3] = {static_cast<uint8_t>(spelled), static_cast<uint8_t>(spelled >> 8),
                              static_cast<uint8_t>(spelled >> 16)};
    const int length = bytes[1] == 0 ? 1 : (bytes[2] == 0 ? 2 : 3);
    int ok = 1;
    for (int k = 0; k < length; ++k) ok = sink.PutByte(bytes[k]);
    written = length;
    ClearEncodeFlags();
    if (length == 1) {
      const uint8_t u = AsciiUpper(bytes[0]);
      afterVowel_ = vowels_[bytes[0]] != 0;
      afterA_ = u == 'A';
      afterAEO_ = u == 'A' || u == 'E' || u == 'O';
      afterOU_ = u == 'O' || u == 'U';
    } else if (length == 2) {
      // A modified vowel still takes a tone; a toned one takes nothing more.
      afterVowel_ = IsModifier(classOf_[bytes[1]]);
    }
    return ok;
  }
  if (code > 0xFF) {
    written = 1;
    ClearEncodeFlags();
    return sink.PutByte(kNotInCharset);
  }

  written = 1;
  if (!settings_.SuppressEscapes) {
    const uint16_t c = classOf_[code];
    const bool readAsMark = code == kEscape || (IsTone(c) && afterVowel_) ||
                            (c == kCircumflex && afterAEO_) || (c == kBreve && afterA_) ||
                            (c == kHorn && afterOU_);
    if (readAsMark) {
      sink.PutByte(kEscape);
      written = 2;
    }
  }
  ClearEncodeFlags();
  return sink.PutByte(code);
}

ViqrDecodeState ViqrCodec::SaveDecodeState() const {
  return ViqrDecodeState{prevNonLetter_, wordHasMark_, guardActive_, cautious_,
                         matchers_.SaveStates()};
}

void ViqrCodec::RestoreDecodeState(const ViqrDecodeState& state) {
  prevNonLetter_ = state.prevNonLetter;
  wordHasMark_ = state.wordHasMark;
  guardActive_ = state.guardActive;
  cautious_ = state.cautious;
  matchers_.RestoreStates(state.matcherStates);
}

}  // namespace lorvex
