// The onsets and rhymes of Vietnamese syllables in the national orthography (chữ Quốc ngữ).
// Spelling rules that depend on both halves (c/k, g/gh, ng/ngh, qu) are the scorer's.
#include <iterator>

#include "detect/tables/syllable_tables.h"

namespace lorvex {

namespace {

// clang-format off
constexpr const char* kOnsets[] = {
    "b", "c", "ch", "d", "đ", "g", "gh", "gi", "h", "k", "kh", "l", "m", "n",
    "ng", "ngh", "nh", "p", "ph", "q", "r", "s", "t", "th", "tr", "v", "x",
};
static_assert(std::size(kOnsets) == kOnsetCount);

// One line per nucleus; "q" takes the rhymes with medial u ("qua", "quân", "quyết").
constexpr const char* kRhymes[] = {
    "a", "ai", "ao", "au", "ay", "ac", "ach", "am", "an", "ang", "anh", "ap", "at",
    "ăc", "ăm", "ăn", "ăng", "ăp", "ăt",
    "âu", "ây", "âc", "âm", "ân", "âng", "âp", "ât",
    "e", "eo", "ec", "em", "en", "eng", "ep", "et",
    "ê", "êu", "êch", "êm", "ên", "ênh", "êp", "êt",
    "i", "ia", "iu", "ich", "im", "in", "inh", "ip", "it",
    "iêu", "iêc", "iêm", "iên", "iêng", "iêp", "iêt",
    "y", "yêu", "yêm", "yên", "yêng", "yêt",
    "o", "oi", "oc", "om", "on", "ong", "op", "ot", "ooc", "oong",
    "ô", "ôi", "ôc", "ôm", "ôn", "ông", "ôp", "ôt",
    "ơ", "ơi", "ơm", "ơn", "ơp", "ơt",
    "u", "ua", "ui", "uc", "um", "un", "ung", "up", "ut",
    "uôi", "uôc", "uôm", "uôn", "uông", "uôt",
    "ư", "ưa", "ưi", "ưu", "ưc", "ưm", "ưn", "ưng", "ưt",
    "ươi", "ươu", "ươc", "ươm", "ươn", "ương", "ươp", "ươt",
    "oa", "oai", "oao", "oay", "oac", "oach", "oam", "oan", "oang", "oanh", "oap", "oat",
    "oăc", "oăm", "oăn", "oăng", "oăt",
    "oe", "oeo", "oen", "oet",
    "uâc", "uân", "uâng", "uât", "uây",
    "uê", "uêch", "uênh",
    "uơ",
    "uy", "uya", "uyu", "uych", "uyn", "uynh", "uyp", "uyt", "uyên", "uyêt",
};
// clang-format on
static_assert(std::size(kRhymes) == kRhymeCount);

}  // namespace

const char* const (&SyllableOnsets)[kOnsetCount] = kOnsets;
const char* const (&SyllableRhymes)[kRhymeCount] = kRhymes;

}  // namespace lorvex
