// Whether the text a document sets in fonts that name no charset reads as Vietnamese when
// decoded as a given charset: what lets a named source convert text in fonts it does not know,
// and leave alone the French or English text of such fonts.
#ifndef LORVEX_DETECT_UNNAMED_FONT_TEXT_H_
#define LORVEX_DETECT_UNNAMED_FONT_TEXT_H_

#include <cstddef>

#include "detect/detection.h"
#include "stream/byte_source.h"

namespace lorvex {

// Bytes of such text that are read at most.
constexpr size_t kUnnamedSampleBytes = 64 * 1024;

// Reads input from where it stands (the caller marks and resets it), within the detection's
// bounds. Fonts the detection does not list one by one are not sampled.
bool UnnamedFontTextReadsAs(ByteSource& input, const Detection& detection, int charset);

}  // namespace lorvex

#endif  // LORVEX_DETECT_UNNAMED_FONT_TEXT_H_
