// Whether converting a document from a charset the caller names would convert it by mistake:
// the document has no font of that charset and its fonts say it is in another one.
#ifndef LORVEX_DETECT_SOURCE_CHECK_H_
#define LORVEX_DETECT_SOURCE_CHECK_H_

#include "detect/detection.h"

namespace lorvex {

enum class SourceMismatch : int {
  None,            // convert: the document has a font of the charset, or nothing says otherwise
  OtherFonts,      // no font of the charset, fonts of other legacy charsets
  AlreadyUnicode,  // only Unicode fonts, and its Vietnamese letters written as \uN
  Utf8Text,        // fonts of the charset, but all their text beyond ASCII is UTF-8
};

// Only the font-bound charsets are checked: no font says a document is in the others.
SourceMismatch CheckSource(const Detection& detection, int sourceCharset);

}  // namespace lorvex

#endif  // LORVEX_DETECT_SOURCE_CHECK_H_
