// The checked conversion: a document gets one verdict from what it holds before anything is
// written (convert, unchanged, not a document, failed), and only a document to convert is
// converted; a named legacy source decodes only the text it can explain.
#ifndef LORVEX_API_CHECKED_CONVERSION_H_
#define LORVEX_API_CHECKED_CONVERSION_H_

#include <string>

#include "detect/detection.h"
#include "lorvex.h"
#include "stream/byte_sink.h"
#include "stream/byte_source.h"

namespace lorvex {

enum class Outcome : int {
  Convert = LORVEX_VERDICT_CONVERT,
  Unchanged = LORVEX_VERDICT_UNCHANGED,
  NotADocument = LORVEX_VERDICT_NOT_A_DOCUMENT,
  Failed = LORVEX_VERDICT_FAILED,
};

struct CheckedReport {
  Outcome verdict = Outcome::Failed;
  int source = -1;     // the charset the text is read in, named or detected; -1: none, mixed
  std::string reason;  // why not converted; for a conversion, what the document was found in
};

class CheckedConversion final {
 public:
  // flags: LORVEX_FORCE, LORVEX_GENERIC_FONTS.
  CheckedConversion(int sourceCharset, int targetCharset, unsigned flags);

  // Decides the verdict from the start of input, which is read over its Mark and Reset and is
  // left where it was. LORVEX_OK for a document to convert or left unchanged,
  // LORVEX_NOT_A_DOCUMENT, else the failure (2 a bad charset id, 3 input that cannot be read
  // twice), with the report saying so.
  int Check(ByteSource& input);
  // After a Check that gave the verdict Convert: converts input into output. A failure turns
  // the verdict to Failed.
  int Convert(ByteSource& input, ByteSink& output);

  const CheckedReport& report() const { return report_; }

 private:
  int Decide(ByteSource& input);
  int DecideAuto();
  int DecideNamed(ByteSource& input);
  int Unchanged(std::string reason);
  int ConvertAs(int source, std::string found);

  int source_;
  int target_;
  unsigned flags_;
  // How the text is decoded: the whole document by the named source, or font by font, fonts
  // that name no charset by unnamed_.
  bool byFonts_ = false;
  bool autoFallback_ = false;  // fonts that name no charset as the automatic source reads them
  int unnamed_ = LORVEX_UNICODE;
  Detection detection_;
  CheckedReport report_;
};

// Check, then Convert when the verdict is Convert. Results as there.
int ConvertChecked(int sourceCharset, int targetCharset, ByteSource& input, ByteSink& output,
                   unsigned flags, CheckedReport& report);

// The same from a path (null: standard input) to a path (null: standard output), as
// RtfFileConvert: the output is made, complete or not at all, only for a document to convert,
// and left untouched otherwise.
int FileConvertChecked(int sourceCharset, int targetCharset, const char* inputPath,
                       const char* outputPath, unsigned flags, CheckedReport& report);

// What lorvex_convert calls.
int BufferConvertChecked(int sourceCharset, int targetCharset, const unsigned char* input,
                         size_t length, unsigned flags, lorvex_buffer* output,
                         lorvex_report* report);

}  // namespace lorvex

#endif  // LORVEX_API_CHECKED_CONVERSION_H_
