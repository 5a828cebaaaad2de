// Codec of the charsets with one byte per character: TCVN3, VPS, VISCII, BKHCM1, VIETWARE-F.
#ifndef LORVEX_CHARSET_CODECS_SINGLE_BYTE_CODEC_H_
#define LORVEX_CHARSET_CODECS_SINGLE_BYTE_CODEC_H_

#include <array>
#include <cstdint>

#include "charset/charset_codec.h"
#include "charset/codecs/short_form.h"
#include "charset/codecs/unit_forms.h"
#include "charset/tables/code_tables.h"
#include "charset/tables/single_byte_exceptions.h"

namespace lorvex {

class SingleByteCodec final : public CharsetCodec {
 public:
  // table: the charset's 213 bytes, not owned; shared: its bytes shared by non-neighbour rows;
  // decodeOnly: rows read from bytes the table leaves empty, never written.
  SingleByteCodec(const uint8_t* table, SharedByteList shared, SharedByteList decodeOnly = {});

  void BeginDecode() override {}
  void BeginEncode() override {}
  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) override;
  // Requires: code is below RepBase + kRepertoireSize.
  int EncodeChar(ByteSink& sink, RepCode code, int& written) override;

  // The same for a known stream class, whose calls then need no virtual dispatch.
  template <class Source>
  int Decode(Source& source, RepCode& code, int& consumed) {
    uint8_t b;
    if (!source.GetByte(b)) {
      consumed = 0;
      return 0;
    }
    const uint16_t row = decodeRow_[b];
    code = row == 0 ? RepCode{b} : RepBase + row - 1;
    consumed = 1;
    return 1;
  }
  template <class Sink>
  int Encode(Sink& sink, RepCode code, int& written) {
    written = 1;
    if (code >= RepBase) return sink.PutByte(rowToByte_[code - RepBase]);
    // A plain code that equals a character byte of this charset would read back as that
    // character.
    const bool fits = code <= 0xFF && byteToRow_[code] == 0;
    return sink.PutByte(fits ? code : kNoByteStandIn);
  }

  // What the loops between this charset and the Unicode forms of FormsRepertoire() read: each
  // byte's character as UTF-8 and as a unit, and the byte written for each unit.
  const uint16_t* FormsRepertoire() const { return Repertoire; }
  const ShortForm* Utf8Forms() const { return utf8Forms_.data(); }
  const uint16_t* ByteUnits() const { return byteUnits_.data(); }
  const UnitForms& UnitBytes() const { return unitBytes_; }

 private:
  // 0: no character (decodes to the byte value); else repertoire index + 1.
  std::array<uint16_t, 256> byteToRow_;
  // byteToRow_ with the decode-only rows.
  std::array<uint16_t, 256> decodeRow_;
  // The byte written for each row: the table's byte, or its stand-in where there is none.
  std::array<uint8_t, kRepertoireSize> rowToByte_;
  const uint8_t* table_;
  std::array<ShortForm, 256> utf8Forms_;
  std::array<uint16_t, 256> byteUnits_;
  UnitForms unitBytes_;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_SINGLE_BYTE_CODEC_H_
