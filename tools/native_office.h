// The office documents that lorvex converts, detects and extracts itself, without LibreOffice:
// Word (.docx, .docm, .dotx), workbooks (.xlsx, .xlsm), presentations (.pptx, .pptm, .ppsx, .potx)
// and OpenDocument text, spreadsheets and presentations (.odt, .ott, .fodt, .ods, .ots, .fods,
// .odp, .otp, .fodp) written back in their own format. Where the build has no office library (zlib, expat), none are.
#ifndef LORVEX_TOOLS_NATIVE_OFFICE_H_
#define LORVEX_TOOLS_NATIVE_OFFICE_H_

#include <functional>
#include <string>

#include "detect/detection.h"

namespace lorvex::cli {

// input's extension names such a document.
bool IsNativeOfficePath(const std::string& input);

// The conversion of input (a file) into output (empty: standard output) is the library's: the
// input is such a document and the output is in its format (format empty or the same, and an
// output named with another office extension is LibreOffice's to write).
bool IsNativeConversion(const std::string& input, const std::string& output, const std::string& format);

// What a checked conversion of a package did: converted (written), unchanged (nothing written,
// unless copyUnchanged asked for a copy in output) or failed, and why.
struct NativeOutcome {
  enum Verdict { Converted, Unchanged, Failed } verdict = Failed;
  std::string reason;
  bool wrote = false;
};
// Converts the document; the output is written only when complete, and left alone when
// nothing changes. beforeWriting (may be empty) is asked once the package is converted, before
// the output is written: a reason refuses the writing.
NativeOutcome ConvertNativeOfficeChecked(int from, int to, const std::string& input,
                                         const std::string& output, int fontOption, bool force,
                                         bool copyUnchanged,
                                         const std::function<std::string()>& beforeWriting);

// The document's detection; false with a reason.
bool DetectNativeOffice(const std::string& input, Detection& detection, std::string& reason);

// The document's text, UTF-8, paragraphs ended by LF (CR LF with crlf); from >= 0 converts it
// first. false with a reason.
bool ExtractNativeOffice(const std::string& input, int from, bool crlf, std::string& text, std::string& reason);

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_NATIVE_OFFICE_H_
