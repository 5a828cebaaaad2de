/*
 * Turns a byte table into direct lookups for both directions, so that coding a character is one
 * array read. The constructor fills them in dependent steps: byte to row, the decode-only
 * additions, row to byte, and last the Unicode forms, which are obtained by running Decode on each
 * byte.
 */
#include "charset/codecs/single_byte_codec.h"

#include "charset/codecs/utf8_codec.h"

namespace lorvex {

SingleByteCodec::SingleByteCodec(const uint8_t* table, SharedByteList shared,
                                 SharedByteList decodeOnly)
    : table_(table) {
  byteToRow_.fill(0);
  for (int r = 0; r < kRepertoireSize; ++r) {
    const uint8_t b = table_[r];
    // An upper-case letter that shares its lower-case partner's byte leaves it to the partner.
    if (b != 0 && (r == kRepertoireSize - 1 || table_[r + 1] != b)) byteToRow_[b] = r + 1;
  }
  // Runs after the loop above so that these entries override the row it chose for a shared byte.
  for (int k = 0; k < shared.count; ++k) {
    byteToRow_[shared.entries[k].byte] = shared.entries[k].row + 1;
  }
  // A separate copy, because Encode tests byteToRow_: a decode-only byte must not stop the plain
  // code of the same value from being written.
  decodeRow_ = byteToRow_;
  for (int k = 0; k < decodeOnly.count; ++k) {
    const SharedByte& entry = decodeOnly.entries[k];
    if (decodeRow_[entry.byte] == 0) decodeRow_[entry.byte] = entry.row + 1;
  }

  for (int r = 0; r < kRepertoireSize; ++r) {
    rowToByte_[r] = table_[r] != 0 ? table_[r] : kNoByteStandIn;
  }
  for (const StandInByte& s : kSingleByteStandIns) {
    if (table_[s.row] == 0) rowToByte_[s.row] = s.byte;
  }

  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    SpanSource source{&byte};
    RepCode code = NoChar;
    int consumed = 0;
    Decode(source, code, consumed);
    byteUnits_[b] = UnitOfCode(FormsRepertoire(), code);
    utf8Forms_[b] = Utf8FormOf(byteUnits_[b]);
  }
  unitBytes_.Build(*this, FormsRepertoire());
}

int SingleByteCodec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  return Decode(source, code, consumed);
}

int SingleByteCodec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  return Encode(sink, code, written);
}

}  // namespace lorvex
