#include "charset/composition.h"

#include <cstdint>
#include <iterator>

#include "charset/transcode.h"

namespace lorvex {
namespace {

// Repertoire layout: each vowel's twelve letters are six case pairs, in the tone order below.
constexpr int kTones = 6;
constexpr uint16_t kToneMarks[kTones] = {0, 0x0301, 0x0300, 0x0309, 0x0303, 0x0323};
constexpr uint16_t kCircumflex = 0x0302;
constexpr uint16_t kBreve = 0x0306;
constexpr uint16_t kHorn = 0x031B;
// Canonical equivalents of the grave and acute tone marks (their NFC forms are 0300, 0301).
constexpr uint16_t kGraveToneMark = 0x0340;
constexpr uint16_t kAcuteToneMark = 0x0341;

// The vowels by the repertoire index of their first letter, with the vowel and the
// modifier mark they are made of (-1, 0: a plain vowel).
struct Vowel {
  int first;
  int base;  // index into kVowels of the plain vowel
  uint16_t modifier;
};
constexpr Vowel kVowels[] = {
    /* A */ {0, -1, 0},   /* Â */ {12, 0, kCircumflex},  /* Ă */ {24, 0, kBreve},
    /* E */ {44, -1, 0},  /* Ê */ {56, 3, kCircumflex},  /* I */ {74, -1, 0},
    /* O */ {96, -1, 0},  /* Ô */ {108, 6, kCircumflex}, /* Ơ */ {120, 6, kHorn},
    /* U */ {142, -1, 0}, /* Ư */ {154, 9, kHorn},       /* Y */ {172, -1, 0},
};
constexpr int kVowelCount = static_cast<int>(std::size(kVowels));
constexpr int kVowelLetters = 2 * kTones;

// The vowel of a repertoire index, or -1.
int VowelOf(int index) {
  for (int v = 0; v < kVowelCount; ++v) {
    if (index >= kVowels[v].first && index < kVowels[v].first + kVowelLetters) return v;
  }
  return -1;
}

int ToneOf(uint16_t mark) {
  if (mark == kGraveToneMark) mark = kToneMarks[2];
  if (mark == kAcuteToneMark) mark = kToneMarks[1];
  for (int t = 1; t < kTones; ++t) {
    if (kToneMarks[t] == mark) return t;
  }
  return 0;
}

}  // namespace

bool IsComposingMark(RepCode code) {
  if (code < 0x0300 || code > 0x0341) return false;
  const uint16_t mark = static_cast<uint16_t>(code);
  return ToneOf(mark) != 0 || mark == kCircumflex || mark == kBreve || mark == kHorn;
}

RepCode ComposeLetter(RepCode letter, RepCode mark) {
  const int index = static_cast<int>(letter - RepBase);
  if (letter < RepBase || index >= static_cast<int>(kRepertoireLetters) || !IsComposingMark(mark)) {
    return NoChar;
  }
  const int vowel = VowelOf(index);
  if (vowel < 0) return NoChar;
  const int offset = index - kVowels[vowel].first;
  const int lowerCase = offset & 1;
  const int tone = offset / 2;
  const int newTone = ToneOf(static_cast<uint16_t>(mark));
  if (newTone != 0) {
    if (tone != 0) return NoChar;
    return RepBase + kVowels[vowel].first + 2 * newTone + lowerCase;
  }
  if (kVowels[vowel].base >= 0) return NoChar;  // already modified
  for (const Vowel& modified : kVowels) {
    if (modified.base == vowel && modified.modifier == mark) {
      return RepBase + modified.first + offset;
    }
  }
  return NoChar;
}

}  // namespace lorvex
