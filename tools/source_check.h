// The source side of lorvex convert: --from auto, and the check that an explicit font-bound
// --from fits the document's fonts before it is converted.
#ifndef LORVEX_TOOLS_SOURCE_CHECK_H_
#define LORVEX_TOOLS_SOURCE_CHECK_H_

#include <string>

#include "detect/detection.h"
#include "detect/verdict_text.h"
#include "option_parser.h"

namespace lorvex::cli {

// A charset as CharsetOption takes it, or "auto" (any case) for LORVEX_AUTO.
OptionParser::Handler SourceCharsetOption(const char* option, int& id);

// Converts one document as RtfFileConvert does (null paths: standard input and output). Unless
// force is set, a font-bound source is first checked against the document's fonts and a
// mismatch leaves the output untouched. On failure reason may be set (else it is left empty);
// returns the result code.
int ConvertDocument(int from, int to, const char* input, const char* output, int fontOption,
                    bool force, std::string& reason);

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_SOURCE_CHECK_H_
