#include "detect/source_check.h"

#include "lorvex.h"

namespace lorvex {

SourceMismatch CheckSource(const Detection& detection, int sourceCharset) {
  if (!IsFontBoundCharset(sourceCharset)) return SourceMismatch::None;
  const CharsetTally* own = detection.TallyOf(sourceCharset);
  if (own != nullptr && own->fonts > 0) {
    // A few sequences and not one byte outside them: legacy text is never so by chance.
    constexpr int kUtf8Sequences = 3;
    const bool utf8 = own->utf8Sequences >= kUtf8Sequences && own->utf8Bytes == own->beyondAscii;
    return utf8 ? SourceMismatch::Utf8Text : SourceMismatch::None;
  }
  bool otherLegacy = false;
  for (const CharsetTally& tally : detection) {
    const bool legacy = tally.charset != LORVEX_UNICODE && tally.charset != kNoCharset;
    if (legacy && tally.fonts > 0) otherLegacy = true;
  }
  if (otherLegacy) return SourceMismatch::OtherFonts;
  const CharsetTally* unicode = detection.TallyOf(LORVEX_UNICODE);
  if (unicode != nullptr && unicode->fonts > 0 && detection.unicodeLetters > 0)
    return SourceMismatch::AlreadyUnicode;
  return SourceMismatch::None;
}

}  // namespace lorvex
