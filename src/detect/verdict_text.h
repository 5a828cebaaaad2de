// A detection in words, as lorvex detect prints it.
#ifndef LORVEX_DETECT_VERDICT_TEXT_H_
#define LORVEX_DETECT_VERDICT_TEXT_H_

#include <string>

#include "detect/detection.h"

namespace lorvex {

// The name of a charset a font implies: "Unicode" for Unicode, "none" for no charset.
std::string ImpliedCharsetName(int charset);
// The verdict in a few words: "TCVN3", "mixed (TCVN3, VNI, Unicode)", "VIQR", "unknown".
std::string VerdictText(const Detection& detection);

}  // namespace lorvex

#endif  // LORVEX_DETECT_VERDICT_TEXT_H_
