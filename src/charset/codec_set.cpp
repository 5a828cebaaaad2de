#include "charset/codec_set.h"

#include <iterator>

namespace lorvex {
namespace {

// The URL and e-mail patterns after which VIQR text is taken literally up to white space.
const char* const kGuardPatterns[] = {"://", "@", "mailto:", "email:", "news:"};
constexpr char kViqrVowels[] = "AEIOUYaeiouy";

}  // namespace

CodecSet::CodecSet() : slots_{}, settings_{} {
  guardPatterns_.Init(kGuardPatterns, static_cast<int>(std::size(kGuardPatterns)));
  vowels_.fill(0);
  for (const char* v = kViqrVowels; *v != 0; ++v) vowels_[static_cast<uint8_t>(*v)] = 1;
}

CodecSet::~CodecSet() {
  for (CodecSlot& slot : slots_) {
    if (slot.codec != nullptr) slot.destroy(slot.codec);
    slot = {};
  }
}

bool CodecSet::IsCharsetId(CharsetId id) { return CharsetSlot(id) >= 0; }

CharsetCodec* CodecSet::GetCodec(CharsetId id) {
  const int index = CharsetSlot(id);
  if (index < 0) return nullptr;
  CodecSlot& slot = slots_[index];
  if (slot.codec == nullptr && !kCharsetTable[index].makeCodec(*this, slot)) return nullptr;
  return slot.codec;
}

}  // namespace lorvex
