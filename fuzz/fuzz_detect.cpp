// Fuzz target: charset detection of arbitrary bytes. Checked: the verdict is one of the five,
// with the charset that fits it; the evidence stays within its fixed lists; the same bytes give
// the same detection again; the automatic conversion refuses exactly the documents whose
// detection is Unknown.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "detect/charset_detector.h"
#include "font/font_charset.h"
#include "fuzz_checks.h"
#include "lorvex.h"
#include "stream/mem_byte_source.h"

using namespace lorvex;

namespace {

using lorvex::fuzz::Check;

// Each call builds its own source over the bytes, so a repeated detection starts again at the
// first byte and shares no read position with the one before.
Detection Detect(const uint8_t* data, size_t size) {
  MemByteSource source(data, static_cast<int>(size));
  return DetectCharset(source);
}

// Ties each verdict to the charset it may carry, then bounds the counts before the loop over the
// fonts uses one as an index. A failed check aborts, so later steps can rely on the earlier ones.
void CheckShape(const Detection& detection) {
  switch (detection.verdict) {
    case Verdict::OneCharset:
      Check(IsFontBoundCharset(detection.charset) || detection.charset == LORVEX_WINCP_1258,
            "one charset that no font can imply");
      break;
    case Verdict::Mixed:
      Check(detection.charset == kNoCharset, "mixed with a charset");
      Check(detection.mixedCount >= 2 && detection.mixedCount <= kMaxTallies,
            "mixed without two charsets");
      break;
    case Verdict::Unicode:
      Check(detection.charset == LORVEX_UNICODE, "Unicode verdict with another charset");
      break;
    case Verdict::Viqr:
      Check(detection.charset == LORVEX_VIQR, "VIQR verdict with another charset");
      break;
    case Verdict::Unknown:
      Check(detection.charset == kNoCharset, "unknown with a charset");
      break;
    default:
      // Reached only by a value outside the enumerators listed above.
      Check(false, "no such verdict");
  }
  Check(detection.tallyCount >= 0 && detection.tallyCount <= kMaxTallies, "tallies overflow");
  // The font list is capped while fontsTotal is not held to that cap, so the total may exceed the
  // entries kept but never be less.
  Check(detection.fontCount >= 0 && detection.fontCount <= kEvidenceFonts &&
            detection.fontCount <= detection.fontsTotal,
        "font list overflows");
  for (int i = 0; i < detection.fontCount; ++i) {
    const FontEvidence& font = detection.fonts[i];
    Check(font.nameLength >= 0 && font.nameLength <= kEvidenceNameBytes, "font name overflows");
    Check(font.characters >= 0, "negative characters");
  }
  for (const CharsetTally& tally : detection) {
    Check(tally.fonts >= 0 && tally.characters >= 0 && tally.beyondAscii >= 0 &&
              tally.beyondAscii <= tally.characters,
          "tally out of range");
  }
}

// Tallies are compared by position, so equal tallies in another order count as a difference. The
// counts come first: once tallyCount matches, one index serves both lists.
bool Same(const Detection& a, const Detection& b) {
  if (a.verdict != b.verdict || a.charset != b.charset || a.mixedCount != b.mixedCount ||
      a.tallyCount != b.tallyCount || a.fontCount != b.fontCount || a.fontsTotal != b.fontsTotal ||
      a.unicodeLetters != b.unicodeLetters || a.viqrMarks != b.viqrMarks) {
    return false;
  }
  for (int i = 0; i < a.tallyCount; ++i) {
    if (a.tallies[i].charset != b.tallies[i].charset ||
        a.tallies[i].characters != b.tallies[i].characters) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = InitLorvex();
  (void)initialized;
  // The shape is checked before the comparison, because Same indexes the tallies up to tallyCount.
  const Detection detection = Detect(data, size);
  CheckShape(detection);
  Check(Same(detection, Detect(data, size)), "the same bytes detected twice differ");
  // The conversion by fonts, measured only: an empty buffer gives 6 for a document it takes.
  std::vector<unsigned char> input(data, data + size);
  // With capacity 0 the guard zone starts at the first output byte, so even a lone terminator
  // written there would be caught.
  const lorvex::fuzz::ExportRun run = lorvex::fuzz::RunMemExport(
      input, 0, [](const unsigned char* in, unsigned char* out, int* length, int* outSize) {
        return RtfMemConvert(LORVEX_AUTO, LORVEX_UNICODE, in, out, length, outSize, 0);
      });
  // RunMemExport passes empty input as a null pointer, and the two excluded results say nothing
  // about the charset.
  if (!input.empty() && run.result != LORVEX_NO_MEMORY && run.result != LORVEX_INPUT_UNREADABLE) {
    // Comparing two truth values checks both directions: a Mixed verdict with result 6 passes
    // (false == false), while Mixed with 7, or Unknown with 6, aborts.
    Check((run.result == LORVEX_NOT_RECOGNISED) == (detection.verdict == Verdict::Unknown),
          "the conversion by fonts and the detection disagree");
  }
  return 0;
}
