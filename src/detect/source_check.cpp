/*
 * Checks a caller's charset against the font counts of a detection. One font of that charset is
 * enough for None, however many others there are.
 */
#include "detect/source_check.h"

#include "lorvex.h"

namespace lorvex {

SourceMismatch CheckSource(const Detection& detection, int sourceCharset) {
  if (!IsFontBoundCharset(sourceCharset)) return SourceMismatch::None;
  const CharsetTally* own = detection.TallyOf(sourceCharset);
  if (own != nullptr && own->fonts > 0) return SourceMismatch::None;
  bool otherLegacy = false;
  for (const CharsetTally& tally : detection) {
    const bool legacy = tally.charset != LORVEX_UNICODE && tally.charset != kNoCharset;
    if (legacy && tally.fonts > 0) otherLegacy = true;
  }
  if (otherLegacy) return SourceMismatch::OtherFonts;
  const CharsetTally* unicode = detection.TallyOf(LORVEX_UNICODE);
  // Unicode fonts alone do not suffice: with unicodeLetters at 0 the result is None.
  if (unicode != nullptr && unicode->fonts > 0 && detection.unicodeLetters > 0)
    return SourceMismatch::AlreadyUnicode;
  return SourceMismatch::None;
}

}  // namespace lorvex
