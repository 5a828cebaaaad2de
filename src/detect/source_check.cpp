#include "detect/source_check.h"

#include "detect/unnamed_font_text.h"
#include "lorvex.h"

namespace lorvex {
namespace {

// A few sequences and not one byte outside them: legacy text is never so by chance.
bool IsUtf8Text(const CharsetTally& tally) {
  constexpr int kUtf8Sequences = 3;
  return tally.utf8Sequences >= kUtf8Sequences && tally.utf8Bytes == tally.beyondAscii;
}

int64_t TextInNamedFonts(const Detection& detection) {
  int64_t characters = 0;
  for (const CharsetTally& tally : detection) {
    if (tally.charset != kNoCharset) characters += tally.characters;
  }
  return characters;
}

// Whether text in fonts that name no charset is the charset's: it has letters beyond ASCII and
// they read as Vietnamese when decoded by it.
bool UnnamedTextReads(const Detection& detection, int sourceCharset, ByteSource& input) {
  const CharsetTally* unnamed = detection.TallyOf(kNoCharset);
  if (unnamed == nullptr || unnamed->beyondAscii == 0) return false;
  if (input.Mark() == 0) return false;
  const bool reads = UnnamedFontTextReadsAs(input, detection, sourceCharset);
  return input.Reset() != 0 && reads;
}

}  // namespace

SourceMismatch CheckSource(const Detection& detection, int sourceCharset) {
  if (!IsFontBoundCharset(sourceCharset)) return SourceMismatch::None;
  const CharsetTally* own = detection.TallyOf(sourceCharset);
  if (own != nullptr && own->fonts > 0) {
    return IsUtf8Text(*own) ? SourceMismatch::Utf8Text : SourceMismatch::None;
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

SourceFit FitNamedSource(const Detection& detection, int sourceCharset, ByteSource& input) {
  SourceFit fit;
  if (!detection.hasFontTable) {
    fit.noFontTable = true;
    return fit;
  }
  const CharsetTally* own = detection.TallyOf(sourceCharset);
  if (own != nullptr && own->fonts > 0) {
    fit.ownUtf8 = IsUtf8Text(*own);
    // A font of the charset with no text in the sample still says the document is in it when
    // the sample was cut short or there is no text in any named font.
    fit.ownText = !fit.ownUtf8 && (own->characters > 0 || detection.sampleCut ||
                                   TextInNamedFonts(detection) == 0);
  }
  fit.unnamedText = UnnamedTextReads(detection, sourceCharset, input);
  return fit;
}

}  // namespace lorvex
