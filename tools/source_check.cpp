/*
 * Gives one document its verdict through a CheckedConversion and, when asked, writes the result.
 * ConvertDocument hands a DocumentJob to FileConvertJob: Proceed checks the input and settles
 * whether anything is to be written, and Run then converts or copies it. CheckDocument does the
 * check alone, on a file it opens itself. Both fill a DocumentOutcome, whose result, report and
 * errno have to agree when reading fails.
 */
#include "source_check.h"

#include <cerrno>
#include <cstdio>

#include "api/file_convert.h"
#include "charset/charset_names.h"
#include "charset_names.h"
#include "lorvex.h"
#include "platform/file_names.h"
#include "stream/file_byte_source.h"

namespace lorvex::cli {
namespace {

// The library's checked conversion as a file job, with the command's backup step between the
// verdict and the writing.
class DocumentJob final : public StreamJob {
 public:
  DocumentJob(const DocumentRequest& request, DocumentOutcome& outcome)
      : request_(request), outcome_(outcome), conversion_(request.from, request.to, request.flags) {}

  // Has to come before Run, which acts on the verdict stored here. beforeWriting is not called for
  // an unchanged input, even one that is to be copied.
  bool Proceed(ByteSource& input, int& result) override {
    result = conversion_.Check(input);
    outcome_.report = conversion_.report();
    if (result != LORVEX_OK) return false;
    if (outcome_.report.verdict == Outcome::Unchanged) return request_.copyUnchanged;
    if (request_.beforeWriting) outcome_.failure = request_.beforeWriting();
    return outcome_.failure.empty();
  }

  int Run(ByteSource& input, ByteSink& output) override {
    outcome_.wrote = true;
    if (outcome_.report.verdict == Outcome::Convert) {
      const int result = conversion_.Convert(input, output);
      outcome_.report = conversion_.report();
      return result;
    }
    uint8_t byte = 0;
    while (input.GetByte(byte) != 0) output.PutByte(byte);
    return LORVEX_OK;
  }

 private:
  const DocumentRequest& request_;
  DocumentOutcome& outcome_;
  CheckedConversion conversion_;
};

}  // namespace

OptionParser::Handler SourceCharsetOption(const char* option, int& id) {
  OptionParser::Handler named = CharsetOption(option, id);
  // The handler keeps a reference to id, so id has to outlive the parsing of the options.
  return [named, &id](const std::string& text, std::string& error) {
    if (!IsAutoName(text.data(), text.size())) return named(text, error);
    id = LORVEX_AUTO;
    return true;
  };
}

DocumentOutcome ConvertDocument(const DocumentRequest& request, const char* input,
                                const char* output) {
  DocumentOutcome outcome;
  DocumentJob job(request, outcome);
  // Cleared so that an errno left by earlier work is not reported as this document's.
  errno = 0;
  outcome.result = FileConvertJob(job, input, output);
  outcome.error = errno;
  // Run sets wrote before it converts, so a failure has to take it back here.
  // LORVEX_NOT_A_DOCUMENT keeps the report as the check left it.
  if (outcome.result != LORVEX_OK && outcome.result != LORVEX_NOT_A_DOCUMENT) {
    outcome.report.verdict = Outcome::Failed;
    outcome.wrote = false;
  }
  return outcome;
}

DocumentOutcome CheckDocument(const DocumentRequest& request, const char* input) {
  DocumentOutcome outcome;
  FILE* file = input == nullptr ? stdin : OpenFile(input, "rb");
  if (file == nullptr) {
    outcome.error = errno;
    outcome.result = LORVEX_INPUT_UNREADABLE;
    outcome.report.reason = "cannot read the document";
    return outcome;
  }
  {
    // The inner block destroys the source and the conversion before the file under them is closed.
    FileByteSource source;
    source.Attach(file);
    CheckedConversion conversion(request.from, request.to, request.flags);
    outcome.result = conversion.Check(source);
    outcome.report = conversion.report();
    // To the check a read error can look like an early end of the input, so a verdict on the part
    // that was read is replaced.
    if (source.ReadFailed()) {
      outcome.error = source.ReadErrno();
      outcome.result = LORVEX_INPUT_UNREADABLE;
      outcome.report.verdict = Outcome::Failed;
      outcome.report.reason = "cannot read the document";
    }
  }
  if (file != stdin) std::fclose(file);
  return outcome;
}

}  // namespace lorvex::cli
