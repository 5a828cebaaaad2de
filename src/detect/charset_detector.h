// Reads the start of a document (its font table and a sample of its text) and tells which
// charset its fonts and text are in.
//
// Bounded: reading stops after kDetectScanBytes of input, or kDetectSampleBytes of input past
// the font table, whichever comes first, so a font table that never closes, thousands of fonts
// or a document of any size cost the same; memory is the fixed Detection and the reader's.
#ifndef LORVEX_DETECT_CHARSET_DETECTOR_H_
#define LORVEX_DETECT_CHARSET_DETECTOR_H_

#include <cstdint>

#include "detect/detection.h"
#include "stream/byte_source.h"

namespace lorvex {

constexpr int64_t kDetectScanBytes = int64_t{4} << 20;
constexpr int64_t kDetectSampleBytes = int64_t{1} << 20;

// Reads input from where it stands; the caller marks and resets it if it is read again.
// Always returns a verdict; a read error ends the reading like the document's end.
Detection DetectCharset(ByteSource& input);

// The verdict of the evidence already gathered in detection (fonts, tallies, VIQR marks);
// viqrSays is whether the VIQR marks decide for VIQR.
void DecideVerdict(Detection& detection, bool viqrSays);

}  // namespace lorvex

#endif  // LORVEX_DETECT_CHARSET_DETECTOR_H_
