// The flags of a conversion (0 = off, anything else = on); each conversion has records of its own.
#ifndef LORVEX_CHARSET_CODEC_SETTINGS_H_
#define LORVEX_CHARSET_CODEC_SETTINGS_H_

#include <cstdint>

namespace lorvex {

struct CodecSettings {
  int32_t SuppressEscapes = 0;  // VIQR encoder writes no backslash before mark-like characters
  int32_t GuardUrls = 1;        // VIQR decoder passes URL and e-mail text through unconverted
  int32_t ToUpper = 0;
  int32_t ToLower = 0;  // wins over ToUpper
  int32_t StripAccents = 0;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODEC_SETTINGS_H_
