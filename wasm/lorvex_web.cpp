// The one call the page needs that lorvex.h has not: the charset of pasted plain text, told from
// its words as lorvex text -f auto tells it.
#include <emscripten/emscripten.h>

#include <cstddef>

#include "detect/plain_text_detector.h"

extern "C" {

// The charset id; -3 for 7-bit text that every ASCII-based charset reads alike; -1 when no
// charset stands out.
EMSCRIPTEN_KEEPALIVE int lorvex_web_detect_text(const unsigned char* input, size_t length) {
  const lorvex::PlainTextDetection detection = lorvex::DetectPlainText(input, length);
  switch (detection.verdict) {
    case lorvex::PlainTextVerdict::Charset:
      return detection.charset;
    case lorvex::PlainTextVerdict::Ascii:
      return -3;
    default:
      return -1;
  }
}

}  // extern "C"
