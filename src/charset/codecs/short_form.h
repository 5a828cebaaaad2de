// The bytes one character takes in a charset, in one 4-byte value, so that a loop that converts
// between two known charsets writes a character with one store instead of a call per byte.
#ifndef LORVEX_CHARSET_CODECS_SHORT_FORM_H_
#define LORVEX_CHARSET_CODECS_SHORT_FORM_H_

#include <cstdint>

#include "charset/charset_codec.h"
#include "charset/span_streams.h"

namespace lorvex {

struct ShortForm {
  uint8_t bytes[3];
  uint8_t length;  // 0-3
};
static_assert(sizeof(ShortForm) == 4, "a form is written with one 4-byte store");

// A sink that records what one character's encoding writes; too long a form is flagged.
struct ShortFormSink {
  ShortForm form{};
  bool overflow = false;
  int PutByte(int byte) {
    if (form.length == sizeof form.bytes) {
      overflow = true;
      return 0;
    }
    form.bytes[form.length++] = static_cast<uint8_t>(byte);
    return 1;
  }
};

// The unit a Unicode encoder of repertoire writes for code. Requires: a plain or a repertoire code.
inline uint16_t UnitOfCode(const uint16_t* repertoire, RepCode code) {
  return code >= RepBase ? repertoire[code - RepBase] : static_cast<uint16_t>(code);
}

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_SHORT_FORM_H_
