// The source side of lorvex convert: --from auto, and each document's verdict and conversion
// through the library's checked conversion.
#ifndef LORVEX_TOOLS_SOURCE_CHECK_H_
#define LORVEX_TOOLS_SOURCE_CHECK_H_

#include <functional>
#include <string>

#include "api/checked_conversion.h"
#include "detect/detection.h"
#include "detect/verdict_text.h"
#include "option_parser.h"

namespace lorvex::cli {

// A charset as CharsetOption takes it, or "auto" (any case) for LORVEX_AUTO.
OptionParser::Handler SourceCharsetOption(const char* option, int& id);

struct DocumentRequest {
  int from = -1;
  int to = -1;
  unsigned flags = 0;          // LORVEX_FORCE, LORVEX_GENERIC_FONTS
  bool copyUnchanged = false;  // the output gets the input as it is when it needs no change
  // Called once the verdict is to convert, before the output is made: why the document must
  // not be written after all (a backup that cannot be kept), or "".
  std::function<std::string()> beforeWriting;
};

// What became of one document.
struct DocumentOutcome {
  CheckedReport report;
  int result = 0;       // the library's result code
  int error = 0;        // errno of a failure, where known
  std::string failure;  // set when beforeWriting refused
  bool wrote = false;   // the output was written (converted, or a copy of an unchanged input)
};

// Gives the document (null path: standard input) its verdict and converts it to output (null:
// standard output) when the verdict is to convert; nothing is written otherwise (unless
// copyUnchanged).
DocumentOutcome ConvertDocument(const DocumentRequest& request, const char* input,
                                const char* output);
// The verdict alone, for a dry run.
DocumentOutcome CheckDocument(const DocumentRequest& request, const char* input);

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_SOURCE_CHECK_H_
