/*
 * Maps 16-bit units to repertoire indexes and back. The constructor puts both spellings of each
 * letter into one sorted index, then derives two direct tables from it. Decoding tries those
 * tables first and bisects the index only when they cannot settle a unit.
 */
#include "charset/codecs/uni_comp_codec.h"

#include <algorithm>

namespace lorvex {

UniCompCodec::UniCompCodec(const uint16_t* repertoire, const uint32_t* uniCompTable)
    : uniCompTable_(uniCompTable), sequenceCount_(0) {
  for (int i = 0; i < kRepertoireSize; ++i) sequenceIndex_[sequenceCount_++] = {uniCompTable[i], i};
  // The precomposed unit of every toned letter is accepted as well.
  for (int i = 0; i < kRepertoireSize; ++i) {
    // Equal spellings are entered once, so the index keeps no second entry for the same letter.
    if (uint32_t{repertoire[i]} != uniCompTable[i]) {
      sequenceIndex_[sequenceCount_++] = {repertoire[i], i};
    }
  }
  std::sort(sequenceIndex_, sequenceIndex_ + sequenceCount_,
            [](const SequenceEntry& a, const SequenceEntry& b) { return a.key < b.key; });
  for (int k = 0; k < sequenceCount_; ++k) {
    const uint32_t key = sequenceIndex_[k].key;
    if ((key >> 16) == 0) {
      firstUnits_.Add(static_cast<uint16_t>(key), sequenceIndex_[k].index);
    } else {
      // The 0 only marks presence: a key of 0x03010061 enters 0x0301, and Decode merely asks
      // whether a unit is kAbsent.
      secondUnits_.Add(static_cast<uint16_t>(key >> 16), 0);
    }
  }
}

void UniCompCodec::BeginDecode() {}

void UniCompCodec::BeginEncode() {}

int32_t UniCompCodec::Find(uint32_t key) const {
  const SequenceEntry* end = sequenceIndex_ + sequenceCount_;
  const SequenceEntry* found = std::lower_bound(
      sequenceIndex_, end, key,
      [](const SequenceEntry& entry, uint32_t value) { return entry.key < value; });
  return found != end && found->key == key ? found->index : -1;
}

int32_t UniCompCodec::FindFirst(uint16_t unit) const {
  const int index = firstUnits_.Find(unit);
  if (index >= 0) return index;
  // Only kUnheld reaches the bisection; the widened unit has a zero high half, so it can match
  // one-unit keys only.
  return index == UnitTable::kAbsent ? -1 : Find(unit);
}

int UniCompCodec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  return Decode(source, code, consumed);
}

int UniCompCodec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  return Encode(sink, code, written);
}

}  // namespace lorvex
