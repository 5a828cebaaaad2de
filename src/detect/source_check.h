// How a charset the caller names fits a document: whether converting from it would convert the
// document by mistake, which of its text the named charset may decode, and whether anything
// at all, so that a document in another charset, or already converted, is left alone.
#ifndef LORVEX_DETECT_SOURCE_CHECK_H_
#define LORVEX_DETECT_SOURCE_CHECK_H_

#include "detect/detection.h"
#include "stream/byte_source.h"

namespace lorvex {

enum class SourceMismatch : int {
  None,            // convert: the document has a font of the charset, or nothing says otherwise
  OtherFonts,      // no font of the charset, fonts of other legacy charsets
  AlreadyUnicode,  // only Unicode fonts, and its Vietnamese letters written as \uN
  Utf8Text,        // fonts of the charset, but all their text beyond ASCII is UTF-8
};

// Only the font-bound charsets are checked: no font says a document is in the others.
SourceMismatch CheckSource(const Detection& detection, int sourceCharset);

struct SourceFit {
  bool noFontTable = false;  // a fragment: nothing says what its text is, it is decoded as named
  bool ownText = false;      // text set in fonts of the charset (and not UTF-8 bytes)
  bool ownUtf8 = false;      // fonts of the charset whose text beyond ASCII is all UTF-8
  bool unnamedText = false;  // text in fonts that name no charset reads as the charset
  bool Converts() const { return noFontTable || ownText || unnamedText; }
};

// For a font-bound charset (the legacy 8-bit and letter-plus-mark charsets): input is read
// again from where it stands (over its Mark and Reset) when the text of fonts that name no
// charset must be read as the charset to tell.
SourceFit FitNamedSource(const Detection& detection, int sourceCharset, ByteSource& input);

}  // namespace lorvex

#endif  // LORVEX_DETECT_SOURCE_CHECK_H_
