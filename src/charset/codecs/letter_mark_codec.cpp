#include "charset/codecs/letter_mark_codec.h"

namespace lorvex {

LetterMarkCodec::LetterMarkCodec(const uint16_t* table, const uint16_t* altTable)
    : table_(table), pairCount_(0) {
  byteToRow_.fill(0);
  for (int r = 0; r < kRepertoireSize; ++r) {
    AddForm(byteToRow_.data(), pairIndex_.data(), pairCount_, table_[r], r);
  }
  if (altTable != nullptr) {
    for (int r = 0; r < kRepertoireSize; ++r) {
      if (altTable[r] != table_[r]) {
        AddForm(byteToRow_.data(), pairIndex_.data(), pairCount_, altTable[r], r);
      }
    }
  }
  SortPairIndex(pairIndex_.data(), pairCount_);
  pairTable_.Build(byteToRow_.data(), pairIndex_.data(), pairCount_);
}

int LetterMarkCodec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  return Decode(source, code, consumed);
}

int LetterMarkCodec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  return Encode(sink, code, written);
}

}  // namespace lorvex
