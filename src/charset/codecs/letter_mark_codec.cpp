/*
 * Prepares the lookup tables for charsets that write a letter and a mark byte, then decodes and
 * encodes through them. The constructor's order matters: the forms are entered and sorted, the
 * pair table is built from them, and only then can Decode fill the per-byte Unicode forms.
 */
#include "charset/codecs/letter_mark_codec.h"

#include "charset/codecs/utf8_codec.h"

namespace lorvex {

LetterMarkCodec::LetterMarkCodec(const uint16_t* table, const uint16_t* altTable)
    : table_(table), pairCount_(0) {
  byteToRow_.fill(0);
  for (int r = 0; r < kRepertoireSize; ++r) {
    AddForm(byteToRow_.data(), pairIndex_.data(), pairCount_, table_[r], r);
  }
  if (altTable != nullptr) {
    for (int r = 0; r < kRepertoireSize; ++r) {
      // Equal rows are skipped, so a row does not enter the same form twice in the index.
      if (altTable[r] != table_[r]) {
        AddForm(byteToRow_.data(), pairIndex_.data(), pairCount_, altTable[r], r);
      }
    }
  }
  SortPairIndex(pairIndex_.data(), pairCount_);
  pairTable_.Build(byteToRow_.data(), pairIndex_.data(), pairCount_);

  for (int b = 0; b < 256; ++b) {
    // No byte pairs with a zero byte after it.
    const uint8_t bytes[2] = {static_cast<uint8_t>(b), 0};
    SpanSource source{bytes};
    RepCode code = NoChar;
    int consumed = 0;
    Decode(source, code, consumed);
    const uint16_t unit = code == NoChar ? 0 : UnitOfCode(FormsRepertoire(), code);
    utf8Forms_[b] = code == NoChar ? ShortForm{} : Utf8FormOf(unit);
    // The length sits above the unit: 0x41 is stored as 0x20041, and a lone mark byte as 0.
    utf16Forms_[b] = code == NoChar ? 0 : unit | 2u << 16;
  }
  // Row r follows the 256 single bytes, at index 256 + r.
  for (int r = 0; r < kRepertoireSize; ++r) {
    utf8Forms_[256 + r] = Utf8FormOf(FormsRepertoire()[r]);
    utf16Forms_[256 + r] = FormsRepertoire()[r] | 2u << 16;
  }
  unitBytes_.Build(*this, FormsRepertoire());
}

int LetterMarkCodec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  return Decode(source, code, consumed);
}

int LetterMarkCodec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  return Encode(sink, code, written);
}

}  // namespace lorvex
