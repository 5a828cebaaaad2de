// The text of a Unicode run read straight from the document's bytes as 16-bit units, as
// RawTextInput reads bytes: \uN words with their usual fallback, and raw or escaped bytes as
// the Windows-1252 characters they are.
#ifndef LORVEX_RTF_RAW_UNIT_INPUT_H_
#define LORVEX_RTF_RAW_UNIT_INPUT_H_

#include <cstdint>

#include "rtf/raw_text_input.h"
#include "rtf/unicode_word.h"
#include "rtf/windows_code_pages.h"

namespace lorvex {

class RawUnitInput final : public RawInputReads<RawUnitInput, uint16_t> {
 public:
  void Begin(const uint8_t* from, const uint8_t* end, bool breakEscapes, int unicodeSkip) {
    bytes_.Begin(from, end, true, breakEscapes);
    Restart(from);
    end_ = end;
    unicodeSkip_ = unicodeSkip;
  }

  LORVEX_ALWAYS_INLINE Taken Take(const uint8_t* q) const {
    const RawTextInput::Taken byte = bytes_.Take(q);
    if (byte.next != nullptr) {
      return {byte.next, byte.value < 0x80 ? uint16_t{byte.value} : Cp1252High[byte.value - 0x80]};
    }
    return TakeWord(q);
  }
  LORVEX_ALWAYS_INLINE int GetUnit16(uint16_t& out) { return Read(out); }
  int PeekUnit16(uint16_t& out) { return Look(out); }

 private:
  // A \uN word that stands for a character, after the line breaks that follow text.
  Taken TakeWord(const uint8_t* q) const {
    while (q < end_ && (*q == '\r' || *q == '\n')) ++q;
    UnicodeWord word;
    if (end_ - q < 3 || q[0] != '\\' || !ParseUnicodeWord(q + 1, end_, unicodeSkip_, false, word) ||
        !word.isCharacter) {
      return {nullptr, 0};
    }
    return {q + 1 + word.length, static_cast<uint16_t>(static_cast<uint32_t>(word.param))};
  }

  RawTextInput bytes_;
  const uint8_t* end_ = nullptr;
  int unicodeSkip_ = 1;
};

}  // namespace lorvex

#endif  // LORVEX_RTF_RAW_UNIT_INPUT_H_
