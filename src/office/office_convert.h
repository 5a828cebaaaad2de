// Office documents converted natively: Word (.docx, .docm, .dotx), workbooks (.xlsx, .xlsm),
// presentations (.pptx) and OpenDocument text, spreadsheets and presentations (.odt, .ott, .ods,
// .odp, and the flat .fodt, .fods, .fodp). The package is read from memory and written back with the entries
// in their order, every unchanged entry byte for byte, and in a changed XML part only the
// converted text and the renamed fonts' names (and a Word font table entry's w:charset) changed.
// Memory is the package, the output and the XML parts being converted; nothing goes to disk.
//
// Usage:
//   PackageOutcome outcome = ConvertPackage(LORVEX_AUTO, LORVEX_UNICODE, bytes, {}, converted);
//   switch (outcome.status) {
//     case PackageStatus::Converted: write(converted); break;
//     case PackageStatus::Unchanged: break;  // nothing to convert: the input is the answer
//     default: report(outcome.reason);       // "not a Word or OpenDocument text document", ...
//   }
#ifndef LORVEX_OFFICE_OFFICE_CONVERT_H_
#define LORVEX_OFFICE_OFFICE_CONVERT_H_

#include <string>
#include <string_view>

#include "detect/detection.h"
#include "detect/source_check.h"

namespace lorvex {

enum class PackageKind {
  None,          // not an office document Lorvex reads
  Word,          // Office Open XML word processing package
  OpenDocument,  // OpenDocument text, spreadsheet or presentation package
  FlatOpenDocument,  // the same as one XML file (.fodt, .fods, .fodp)
  Workbook,      // Office Open XML spreadsheet package (.xlsx, .xlsm)
  Presentation,  // Office Open XML presentation package (.pptx, .pptm, .ppsx, .potx)
};

// What the bytes are, by their content: a zip package with a Word, workbook or presentation main
// part or an OpenDocument mimetype, or an XML document whose root is office:document.
PackageKind DetectPackage(std::string_view bytes);

struct PackageOptions {
  int preferExact = 1;  // 0: every font to the target's generic font (--generic-fonts)
  bool force = false;   // convert from a named charset that the fonts do not show
};

enum class PackageStatus {
  Converted,       // output holds the converted document
  Unchanged,       // nothing in it changes (already in the target, no legacy text); output empty
  NotRecognised,   // LORVEX_AUTO: the document does not show its charset
  SourceMismatch,  // a named font-bound source the fonts do not show (see mismatch)
  Failed,          // not a document, damaged or refused (reason says why)
};

struct PackageOutcome {
  PackageStatus status = PackageStatus::Failed;
  PackageKind kind = PackageKind::None;
  int result = 0;  // the LORVEX_* result code that goes with the status
  std::string reason;
  Detection detection;
  SourceMismatch mismatch = SourceMismatch::None;
};

// source: a charset id or LORVEX_AUTO; target: a charset id.
PackageOutcome ConvertPackage(int source, int target, std::string_view input,
                              const PackageOptions& options, std::string& output);

// The detection that ConvertPackage makes, alone (status Unchanged on success, Failed else).
PackageOutcome DetectPackageCharset(std::string_view input);

// The document's text as stored (paragraphs ended by CR LF, UTF-8), in reading order of its
// parts: body, then the others; false with a reason.
bool ExtractPackageText(std::string_view input, std::string& text, std::string& reason);

}  // namespace lorvex

#endif  // LORVEX_OFFICE_OFFICE_CONVERT_H_
