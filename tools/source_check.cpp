#include "source_check.h"

#include "api/convert_rtf.h"
#include "api/file_convert.h"
#include "charset/charset_names.h"
#include "charset/charset_table.h"
#include "charset_names.h"
#include "detect/charset_detector.h"
#include "detect/source_check.h"
#include "lorvex.h"

namespace lorvex::cli {
namespace {

// Not a library result: the check refused the document.
constexpr int kRefused = 100;

// Detects, then converts only when the document's fonts do not say another charset.
class CheckedConversion final : public StreamJob {
 public:
  CheckedConversion(int from, int to, int fontOption)
      : from_(from), to_(to), fontOption_(fontOption) {}

  int Run(ByteSource& input, ByteSink& output) override {
    if (input.Mark()) {
      detection_ = DetectCharset(input);
      if (!input.Reset()) return LORVEX_INPUT_UNREADABLE;
      mismatch_ = CheckSource(detection_, from_);
      if (mismatch_ != SourceMismatch::None) return kRefused;
    }
    return ConvertRtf(from_, to_, input, output, fontOption_);
  }

  // "no TCVN3 font (fonts say: VNI) — use --force to convert anyway"
  std::string Refusal() const {
    if (mismatch_ == SourceMismatch::Utf8Text) {
      return "its " + ImpliedCharsetName(from_) + " fonts hold UTF-8 text, not " +
             ImpliedCharsetName(from_) + " (already converted?) \xE2\x80\x94 use --force to " +
             "convert anyway";
    }
    std::string says;
    if (mismatch_ == SourceMismatch::AlreadyUnicode) {
      says = "Unicode; already converted?";
    } else {
      for (const CharsetTally& tally : detection_) {
        if (tally.fonts == 0 || tally.charset == LORVEX_UNICODE || tally.charset == kNoCharset) {
          continue;
        }
        if (!says.empty()) says += ", ";
        says += ImpliedCharsetName(tally.charset);
      }
    }
    return "no " + ImpliedCharsetName(from_) + " font (fonts say: " + says +
           ") \xE2\x80\x94 use --force to convert anyway";
  }

 private:
  int from_;
  int to_;
  int fontOption_;
  Detection detection_;
  SourceMismatch mismatch_ = SourceMismatch::None;
};

}  // namespace

OptionParser::Handler SourceCharsetOption(const char* option, int& id) {
  OptionParser::Handler named = CharsetOption(option, id);
  return [named, &id](const std::string& text, std::string& error) {
    if (!IsAutoName(text.data(), text.size())) return named(text, error);
    id = LORVEX_AUTO;
    return true;
  };
}

int ConvertDocument(int from, int to, const char* input, const char* output, int fontOption,
                    bool force, std::string& reason) {
  if (force || !IsFontBoundCharset(from)) {
    const int result = RtfFileConvert(from, to, input, output, fontOption);
    if (result == LORVEX_NOT_RECOGNISED) reason = "charset not recognised; give --from";
    return result;
  }
  CheckedConversion conversion(from, to, fontOption);
  const int result = FileConvertJob(conversion, input, output);
  if (result == kRefused) reason = conversion.Refusal();
  return result;
}

}  // namespace lorvex::cli
