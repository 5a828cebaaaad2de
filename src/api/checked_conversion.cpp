/*
 * Decides whether an RTF document needs converting, and converts it only then. Check looks at the
 * document's start, runs detection where the source calls for it, and leaves its decision in
 * report_ and in the fields that choose the decoding. Convert relies on those fields, so it must
 * follow a Check of the same document that ended in Outcome::Convert. The stream and file
 * functions drive this pair, and the memory function wraps the stream one. A document left
 * unchanged also returns LORVEX_OK, so a caller must read the verdict as well as the code.
 */
#include "api/checked_conversion.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "api/c_buffer_sink.h"
#include "api/convert_rtf.h"
#include "api/file_convert.h"
#include "api/per_font_source.h"
#include "charset/codec_set.h"
#include "detect/charset_detector.h"
#include "detect/document_start.h"
#include "detect/source_check.h"
#include "detect/verdict_text.h"
#include "stream/mem_byte_source.h"

namespace lorvex {
namespace {

// LORVEX_AUTO is good for a source only; Check holds the target to IsCharsetId alone.
bool IsSourceId(int id) { return id == LORVEX_AUTO || CodecSet::IsCharsetId(id); }

// The few words a report gives for a failed conversion; the caller has the result code too.
const char* FailureText(int result) {
  switch (result) {
    case LORVEX_BAD_CHARSET:
      return "this conversion between the two charsets is not available";
    case LORVEX_INPUT_UNREADABLE:
      return "cannot read the document";
    case LORVEX_OUTPUT_UNWRITABLE:
      return "cannot write the output";
    case LORVEX_NO_MEMORY:
      return "out of memory";
    case LORVEX_WRITE_FAILED:
      return "writing the output failed";
    default:
      return "conversion failed";
  }
}

// The verdict of the document's fonts and text when it names the source automatically.
int AutoSource(const Detection& detection) {
  // Mixed and Unknown name no single charset and give -1, which can reach the report as its
  // source.
  switch (detection.verdict) {
    case Verdict::OneCharset:
    case Verdict::Unicode:
    case Verdict::Viqr:
      return detection.charset;
    default:
      return -1;
  }
}

// Why a named legacy source leaves the document alone.
std::string MismatchReason(const Detection& detection, int source, const SourceFit& fit) {
  const std::string name = ImpliedCharsetName(source);
  // Tested first, so UTF-8 text under the charset's own fonts is given as the reason even when
  // other fonts are present.
  if (fit.ownUtf8) return "its " + name + " fonts hold UTF-8 text, not " + name + " (already converted?)";
  std::string others;
  for (const CharsetTally& tally : detection) {
    // Leaves out tallies that no font backs and those that name no legacy charset. Two that
    // remain, X and Y, read "(fonts say: X, Y)".
    if (tally.fonts == 0 || tally.charset == LORVEX_UNICODE || tally.charset == kNoCharset) continue;
    if (!others.empty()) others += ", ";
    others += ImpliedCharsetName(tally.charset);
  }
  if (!others.empty()) return "no " + name + " font (fonts say: " + others + ")";
  if (detection.verdict == Verdict::Unicode && detection.unicodeLetters > 0) {
    return "no " + name + " font, already Unicode";
  }
  return "no " + name + " font, text is not " + name;
}

// The check as a file job: the output is made only for a document to convert.
class CheckedJob final : public StreamJob {
 public:
  explicit CheckedJob(CheckedConversion& conversion) : conversion_(conversion) {}
  bool Proceed(ByteSource& input, int& result) override {
    result = conversion_.Check(input);
    // An unchanged document gives false with result LORVEX_OK: no conversion runs, yet the job has
    // not failed.
    return result == LORVEX_OK && conversion_.report().verdict == Outcome::Convert;
  }
  int Run(ByteSource& input, ByteSink& output) override {
    return conversion_.Convert(input, output);
  }

 private:
  CheckedConversion& conversion_;
};

// Copies text into a fixed field, cut short at a whole UTF-8 character.
template <size_t N>
void CopyReason(const std::string& text, char (&field)[N]) {
  // One byte is kept for the closing zero. text[length] is the first byte dropped; while it is a
  // UTF-8 continuation byte, the cut moves back. With N = 4, the bytes 61 62 C3 A9 start at length
  // 3, see A9, step back to C3 and keep 61 62.
  size_t length = text.size() < N - 1 ? text.size() : N - 1;
  if (length < text.size()) {
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(field, text.data(), length);
  field[length] = 0;
}

}  // namespace

CheckedConversion::CheckedConversion(int sourceCharset, int targetCharset, unsigned flags)
    : source_(sourceCharset), target_(targetCharset), flags_(flags) {}

int CheckedConversion::Check(ByteSource& input) {
  // Clears what an earlier Check left, since Convert picks its route from these fields.
  report_ = CheckedReport{};
  byFonts_ = false;
  autoFallback_ = false;
  unnamed_ = LORVEX_UNICODE;
  if (!IsSourceId(source_) || !CodecSet::IsCharsetId(target_)) {
    report_.reason = FailureText(LORVEX_BAD_CHARSET);
    return LORVEX_BAD_CHARSET;
  }
  std::string start;
  if (!ReadDocumentStart(input, start)) {
    report_.reason = FailureText(LORVEX_INPUT_UNREADABLE);
    return LORVEX_INPUT_UNREADABLE;
  }
  switch (KindOfStart(start)) {
    case DocumentKind::Rtf:
      return Decide(input);
    case DocumentKind::OfficePackage:
      // The place for the office package layer: until it converts packages here, they are
      // not documents the RTF conversion reads.
    case DocumentKind::Other:
      break;
  }
  // This verdict comes with a result other than LORVEX_OK, but it is not Outcome::Failed; the file
  // and memory functions keep the difference.
  report_.verdict = Outcome::NotADocument;
  report_.reason = "not an RTF document";
  return LORVEX_NOT_A_DOCUMENT;
}

int CheckedConversion::Decide(ByteSource& input) {
  const bool named = source_ != LORVEX_AUTO;
  // A charset no font names, or a forced one: the whole document is decoded as named.
  if (named && ((flags_ & LORVEX_FORCE) != 0 || !IsFontBoundCharset(source_))) {
    // Returns before any detection, with byFonts_ still false, so Convert takes the ConvertRtf
    // route.
    return ConvertAs(source_, ImpliedCharsetName(source_));
  }
  // Detection reads from the same input that Convert reads later, so the position is marked here
  // and restored after it.
  if (!input.Mark()) {
    report_.reason = FailureText(LORVEX_INPUT_UNREADABLE);
    return LORVEX_INPUT_UNREADABLE;
  }
  detection_ = DetectCharset(input);
  if (!input.Reset()) {
    report_.reason = FailureText(LORVEX_INPUT_UNREADABLE);
    return LORVEX_INPUT_UNREADABLE;
  }
  return named ? DecideNamed(input) : DecideAuto();
}

int CheckedConversion::DecideAuto() {
  const int found = AutoSource(detection_);
  switch (detection_.verdict) {
    case Verdict::Unknown:
      return Unchanged("no legacy font and no Vietnamese text");
    case Verdict::Unicode:
      // Only this target leaves a Unicode document alone; with another one it goes on to be
      // converted.
      if (target_ == LORVEX_UNICODE) return Unchanged("already Unicode");
      break;
    case Verdict::OneCharset:
    case Verdict::Viqr:
      if (found == target_) return Unchanged("already " + ImpliedCharsetName(found));
      break;
    case Verdict::Mixed:
      break;
  }
  // A Mixed document arrives here with found = -1. That is enough, because Convert then takes the
  // charsets from detection_ font by font and does not use the reported source.
  byFonts_ = true;
  autoFallback_ = true;
  return ConvertAs(found, VerdictText(detection_));
}

int CheckedConversion::DecideNamed(ByteSource& input) {
  const SourceFit fit = FitNamedSource(detection_, source_, input);
  // A named source that does not fit is no error: the document stays as it is, and the reason
  // tells why.
  if (!fit.Converts()) return Unchanged(MismatchReason(detection_, source_, fit));
  // A fragment with no font table is decoded whole; otherwise only the text the charset
  // explains, the rest as the automatic source reads it.
  byFonts_ = !fit.noFontTable;
  // Matters only when byFonts_ is true, as Convert passes it to PerFontSource alone.
  unnamed_ = fit.unnamedText ? source_ : LORVEX_UNICODE;
  return ConvertAs(source_, ImpliedCharsetName(source_));
}

int CheckedConversion::Unchanged(std::string reason) {
  report_.verdict = Outcome::Unchanged;
  // A named source is reported as given; an automatic one as detection found it, or -1 when it
  // found no single charset.
  report_.source = source_ != LORVEX_AUTO ? source_ : AutoSource(detection_);
  report_.reason = std::move(reason);
  return LORVEX_OK;
}

// Converts nothing yet: it records the decision, and Convert does the work when the caller goes
// on.
int CheckedConversion::ConvertAs(int source, std::string found) {
  report_.verdict = Outcome::Convert;
  report_.source = source;
  report_.reason = std::move(found);
  return LORVEX_OK;
}

int CheckedConversion::Convert(ByteSource& input, ByteSink& output) {
  const int fontOption = (flags_ & LORVEX_GENERIC_FONTS) != 0 ? 1 : 0;
  int result = LORVEX_OK;
  // DecideAuto sets byFonts_ whenever it decides to convert, so source_ is a named charset here
  // and not LORVEX_AUTO.
  if (!byFonts_) {
    result = ConvertRtf(source_, target_, input, output, fontOption);
  } else {
    // Large for a host thread's stack: on the heap, without throwing.
    std::unique_ptr<CodecSet> codecs(new (std::nothrow) CodecSet());
    // Declared after codecs, so it is destroyed first: it is built on the set that codecs owns. It
    // stays empty when that set could not be allocated.
    std::optional<PerFontSource> perFont;
    if (codecs != nullptr) {
      if (autoFallback_) {
        perFont.emplace(detection_, *codecs);
      } else {
        perFont.emplace(detection_, *codecs, unnamed_);
      }
    }
    // An empty perFont and a failed MakeCodecs both end as LORVEX_NO_MEMORY; the test of perFont
    // must come first, before it is dereferenced.
    result = perFont && perFont->MakeCodecs()
                 ? ConvertRtfByFonts(*perFont, target_, input, output, fontOption)
                 : LORVEX_NO_MEMORY;
  }
  // Replaces the Convert verdict that Check recorded, so the report does not promise a conversion
  // that failed. The source stays in it.
  if (result != LORVEX_OK) {
    report_.verdict = Outcome::Failed;
    report_.reason = FailureText(result);
  }
  return result;
}

int ConvertChecked(int sourceCharset, int targetCharset, ByteSource& input, ByteSink& output,
                   unsigned flags, CheckedReport& report) {
  std::unique_ptr<CheckedConversion> conversion(
      new (std::nothrow) CheckedConversion(sourceCharset, targetCharset, flags));
  if (conversion == nullptr) {
    // There is no conversion object to ask for a report, so one is made here, with -1 for the
    // source.
    report = CheckedReport{Outcome::Failed, -1, FailureText(LORVEX_NO_MEMORY)};
    return LORVEX_NO_MEMORY;
  }
  int result = conversion->Check(input);
  // Both tests are needed: an unchanged document has LORVEX_OK too, and nothing may be written for
  // it.
  if (result == LORVEX_OK && conversion->report().verdict == Outcome::Convert) {
    result = conversion->Convert(input, output);
  }
  report = conversion->report();
  return result;
}

int FileConvertChecked(int sourceCharset, int targetCharset, const char* inputPath,
                       const char* outputPath, unsigned flags, CheckedReport& report) {
  std::unique_ptr<CheckedConversion> conversion(
      new (std::nothrow) CheckedConversion(sourceCharset, targetCharset, flags));
  if (conversion == nullptr) {
    report = CheckedReport{Outcome::Failed, -1, FailureText(LORVEX_NO_MEMORY)};
    return LORVEX_NO_MEMORY;
  }
  CheckedJob job(*conversion);
  const int result = FileConvertJob(job, inputPath, outputPath);
  report = conversion->report();
  // The job can fail outside Check and Convert, for instance over a path, and then the
  // conversion's own report does not show it. LORVEX_NOT_A_DOCUMENT is left out because Check has
  // already given its verdict and reason.
  if (result != LORVEX_OK && result != LORVEX_NOT_A_DOCUMENT) {
    report.verdict = Outcome::Failed;
    report.reason = FailureText(result);
  }
  return result;
}

int BufferConvertChecked(int sourceCharset, int targetCharset, const unsigned char* input,
                         size_t length, unsigned flags, lorvex_buffer* output,
                         lorvex_report* report) {
  CheckedReport checked;
  // Holds for the branch of a too long input; the other two branches set their own result.
  int result = LORVEX_BAD_LENGTH;
  if ((input == nullptr && length != 0) || output == nullptr ||
      (flags & ~(LORVEX_FORCE | LORVEX_GENERIC_FONTS)) != 0) {
    result = LORVEX_BAD_ARGUMENT;
    checked.reason = "a null input or output, or an unknown flag";
  } else if (length > static_cast<size_t>(INT_MAX)) {
    checked.reason = "the document is too long for one call";
  } else {
    static const unsigned char kEmpty[1] = {0};
    MemByteSource source(input != nullptr ? input : kEmpty, static_cast<int>(length));
    // The output may already hold bytes from earlier calls, and a failure goes back to this
    // length, not to 0. Starting at 100 and failing at 350 leaves 100; the capacity gained is
    // kept.
    const size_t before = output->length;
    CBufferSink sink(*output);
    result = ConvertChecked(sourceCharset, targetCharset, source, sink, flags, checked);
    // The conversion sees just a refused write; the sink knows that memory was the cause.
    if (result == LORVEX_WRITE_FAILED && sink.OutOfMemory()) result = LORVEX_NO_MEMORY;
    if (result != LORVEX_OK) {
      // NotADocument keeps its own verdict and reason. The reason is set again because the result
      // may have changed to LORVEX_NO_MEMORY just above.
      if (checked.verdict == Outcome::Convert || checked.verdict == Outcome::Failed) {
        checked.verdict = Outcome::Failed;
        checked.reason = FailureText(result);
      }
      // A failed conversion leaves no part of a document behind.
      if (output->length > before && output->length <= output->capacity) output->length = before;
    }
  }
  // Filled for refused arguments too, from the checked that was set up before the tests; a caller
  // may pass null to go without.
  if (report != nullptr) {
    report->verdict = static_cast<int>(checked.verdict);
    report->source = checked.source;
    CopyReason(checked.reason, report->reason);
  }
  return result;
}

}  // namespace lorvex
