// lorvex extract: the plain text of an RTF document, streamed from the document to the output
// in constant memory: UTF-8 by default, any charset, or the document's own 8-bit bytes.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "api/convert_rtf.h"
#include "api/extract_text.h"
#include "api/extracted_text_sink.h"
#include "charset/codec_set.h"
#include "charset/plain_text.h"
#include "charset/tables/code_tables.h"
#include "charset_names.h"
#include "cli_io.h"
#include "commands.h"
#include "detect/charset_detector.h"
#include "lorvex.h"
#include "native_office.h"
#include "option_parser.h"
#include "rtf_start.h"
#include "source_check.h"
#include "stream/mem_byte_source.h"
#include "string_byte_sink.h"

namespace lorvex::cli {
namespace {

// Runs the extract command: RunExtract settles the options, opens one output and sends the text of
// each input to it in turn. RTF text passes through a shared ExtractedTextSink, which writes
// through a TextOutput encoder or, for bytes, has only the target's sink. An RTF document is
// either streamed straight from its source or first converted to Unicode in memory by
// ExtractConverted. Office text is written to the target directly, already in UTF-8. The sink must
// be closed before the target is committed, and the target is discarded when every input failed.
const char kExtractUsage[] =
    "Usage: lorvex extract [FILE...|-] [-o OUT] [--encoding CHARSET|bytes] [--crlf] [--raw]\n"
    "                      [--from CHARSET|auto|none]\n"
    "\n"
    "Prints the plain text of RTF documents, one after another (standard input when FILE is -\n"
    "or absent), with LF line ends and letters precomposed (NFC).\n"
    "  -o, --output OUT    write to OUT instead of standard output\n"
    "  --encoding CHARSET  UTF-8 (default), UTF-16LE, any charset 'lorvex charsets' lists,\n"
    "                      or bytes (the document's 8-bit text as it stands)\n"
    "  --crlf              end lines with CR LF\n"
    "  --raw               keep the characters as the document has them (no composition)\n"
    "  --from CHARSET      the legacy charset of the document's text (default auto: as its\n"
    "                      fonts say): its text is extracted as 'lorvex convert --from\n"
    "                      CHARSET --to UNICODE' makes it; none: as its bytes stand\n"
    "  -h, --help          show this help\n";

// Characters the chosen charset lacks are written as its substitute and counted.
class SubstitutionCounter final : public TextProblemHandler {
 public:
  // Each report is counted and answered with true, whatever the problem's details; the total feeds
  // the message at the end of RunExtract.
  bool OnProblem(const TextProblem&) override {
    ++count_;
    return true;
  }
  uint64_t count() const { return count_; }

 private:
  uint64_t count_ = 0;
};

// The text of the document converted from `from` to Unicode, held in memory on the way.
bool ExtractConverted(int from, ByteSource& input, ByteSink& text, bool bytes, std::string& error) {
  // Works in two passes: the RTF is converted to RTF in Unicode, held whole in this sink, and then
  // read again for its text. Memory therefore grows with the converted document, unlike on the
  // streamed route.
  StringByteSink converted;
  const int result = from == LORVEX_AUTO ? ConvertRtfByFonts(LORVEX_UNICODE, input, converted, 0)
                                         : ConvertRtf(from, LORVEX_UNICODE, input, converted, 0);
  // Tested ahead of the general failure so that the user is told the remedy, naming the charset
  // with --from.
  if (result == LORVEX_NOT_RECOGNISED) {
    error = "the document's fonts do not show its charset; name it with --from";
    return false;
  }
  if (result != LORVEX_OK) {
    error = "cannot convert the document from " + std::string(CharsetDisplayName(from));
    return false;
  }
  const std::string& data = converted.data();
  // The memory source takes its length as an int, so a size above 2,147,483,647 would not survive
  // the cast below.
  if (data.size() > static_cast<size_t>(INT32_MAX)) {
    error = "too large to convert in memory";
    return false;
  }
  // The source is given a pointer into converted, which is left unchanged and outlives it.
  MemByteSource source(reinterpret_cast<const uint8_t*>(data.data()),
                       static_cast<int>(data.size()));
  ExtractText(source, text, bytes ? 0 : 1);
  return true;
}

}  // namespace

int RunExtract(int argc, char** argv) {
  std::string outputPath;
  bool bytes = false;
  int charset = LORVEX_UTF8;
  bool crlf = false;
  bool raw = false;
  OptionParser parser("extract", kExtractUsage);
  parser.Value("--output", "-o", outputPath);
  parser.Value("--encoding", nullptr,
               [&bytes, &charset](const std::string& name, std::string& error) {
                 // Assigned on each call, so a charset given after "bytes" turns bytes off again.
                 // For "bytes" itself ParseCharset is skipped and charset keeps its earlier value.
                 bytes = name == "bytes";
                 if (bytes || ParseCharset(name, charset)) return true;
                 error = "unknown encoding '" + name + "' for --encoding (valid: bytes, " +
                         ValidCharsetNames() + ")";
                 return false;
               });
  parser.Flag("--crlf", nullptr, crlf);
  parser.Flag("--raw", nullptr, raw);
  // Here -1 means that --from was not given, which becomes LORVEX_AUTO after parsing. "none" needs
  // a value of its own, or it would be replaced by the default too.
  int from = -1;
  constexpr int kAsItStands = -2;  // --from none
  const OptionParser::Handler charsetOption = SourceCharsetOption("--from", from);
  parser.Value("--from", "-f", [&from, charsetOption](const std::string& name, std::string& error) {
    if (name != "none") return charsetOption(name, error);
    from = kAsItStands;
    return true;
  });
  std::vector<std::string> operands;
  const int stop = parser.Parse(argc, argv, operands);
  if (stop >= 0) return stop;
  // Without --from, a legacy document's text is read as its fonts say.
  if (from == -1) from = LORVEX_AUTO;
  if (operands.empty()) operands.emplace_back();  // standard input
  for (const std::string& operand : operands) {
    // Checked for all operands before the output is opened, so this usage error comes before any
    // extraction. Office text skips the encoder, so no other encoding could be honoured.
    if (IsNativeOfficePath(operand) && (bytes || charset != LORVEX_UTF8)) {
      return parser.UsageError("the text of an office document is extracted as UTF-8 only");
    }
  }
  // Declared before units, and so destroyed after it: the encoder obtained from this set is used
  // by the TextOutput for the whole run.
  CodecSet codecs;
  CharsetCodec* encoder = bytes ? nullptr : codecs.GetCodec(charset);
  if (!bytes && encoder == nullptr) {
    std::fprintf(stderr, "lorvex extract: the charset %s is not available in this build\n",
                 CharsetDisplayName(charset));
    return kExitFailure;
  }
  std::string error;
  OutputTarget target;
  if (!target.Open(outputPath, error, bytes ? TextForm::Bytes : TextFormOf(charset))) {
    std::fprintf(stderr, "lorvex extract: %s\n", error.c_str());
    return kExitFailure;
  }
  SubstitutionCounter substitutions;
  std::optional<TextOutput> units;  // none for bytes
  if (!bytes) {
    // The flag is false only when --raw meets a Unicode form. With --raw and UTF-8 it is false;
    // with --raw and a legacy charset it stays true, so --raw changes nothing there.
    units.emplace(*encoder, charset, target.sink(), !raw || !IsUnicodeForm(charset), substitutions);
    units->Begin();
  }
  ExtractedTextSink text(target.sink(), units ? &*units : nullptr, crlf);
  // Each input's text in turn; one that fails is reported and the others go on.
  int failed = 0;
  for (const std::string& operand : operands) {
    if (IsNativeOfficePath(operand)) {
      // Word and OpenDocument text: the text as UTF-8, converted first.
      std::string officeText;
      // "none" is passed on as -1, the value that means "as it stands" from here on. Line ends are
      // settled in this call because the text does not pass through the sink that was given crlf.
      if (!ExtractNativeOffice(operand, from == kAsItStands ? -1 : from, crlf, officeText, error)) {
        std::fprintf(stderr, "lorvex extract: %s: %s\n", operand.c_str(), error.c_str());
        ++failed;
        continue;
      }
      target.sink().PutString(officeText.data(), static_cast<int>(officeText.size()));
      continue;
    }
    InputFile input;
    if (!input.Open(operand, error)) {
      std::fprintf(stderr, "lorvex extract: %s\n", error.c_str());
      ++failed;
      continue;
    }
    std::string start;
    // A failed read and a start that is not RTF are reported alike, with the same message.
    if (!ReadRtfStart(input.source(), start) || !StartsLikeRtf(start)) {
      std::fprintf(stderr, "lorvex extract: %s: %s\n",
                   input.name() == "<stdin>" ? "standard input" : input.name().c_str(), kNotRtf);
      ++failed;
      continue;
    }
    // The mark is not part of the document; the library would take it for text.
    if (start.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      uint8_t byte = 0;
      for (int i = 0; i < 3; ++i) input.source().GetByte(byte);
    }
    // A copy for this document only: detection may change it, while from must stay as given for
    // the next operand.
    int source = from == kAsItStands ? -1 : from;
    if (source == LORVEX_AUTO) {
      // Text that is Unicode already, or shows no charset, is streamed as it stands.
      source = -1;
      // Detection uses up input that extraction needs again, so the place is marked first, after
      // any byte order mark was dropped. If it cannot be marked, detection is skipped and the text
      // is streamed as it stands.
      if (input.source().Mark()) {
        const Detection detection = DetectCharset(input.source());
        if (!input.source().Reset()) {
          std::fprintf(stderr, "lorvex extract: %s: cannot read it again\n", input.name().c_str());
          ++failed;
          continue;
        }
        // Verdicts other than these two, a mixed one included, lead to conversion by fonts.
        if (detection.verdict != Verdict::Unknown && detection.verdict != Verdict::Unicode) {
          source = LORVEX_AUTO;
        }
      }
    }
    if (source < 0) {
      ExtractText(input.source(), text, bytes ? 0 : 1);
    } else if (!ExtractConverted(source, input.source(), text, bytes, error)) {
      std::fprintf(stderr, "lorvex extract: %s: %s\n", input.name().c_str(), error.c_str());
      ++failed;
      continue;
    }
    // Asked after extraction, since the text is written as it is read. What came before the error
    // stays in the output if another input succeeds.
    if (input.ReadError() != 0) {
      std::fprintf(stderr, "lorvex extract: %s: %s\n", input.name().c_str(),
                   std::strerror(input.ReadError()));
      ++failed;
    }
  }
  // Closed once for all the inputs, and before Commit, so that whatever closing still writes
  // reaches the target in time.
  text.Close();
  // A single input that failed leaves no output; of several, the others' text is kept.
  if (failed == static_cast<int>(operands.size())) {
    target.Discard();
    return kExitFailure;
  }
  if (!target.Commit(error)) {
    std::fprintf(stderr, "lorvex extract: %s\n", error.c_str());
    return kExitFailure;
  }
  // Stays zero for bytes, where no encoder is set up to report to the counter. Substitutes alone
  // do not change the exit code.
  if (substitutions.count() != 0) {
    std::fprintf(stderr, "lorvex extract: %" PRIu64 " character%s written as substitutes in %s\n",
                 substitutions.count(), substitutions.count() == 1 ? "" : "s",
                 CharsetDisplayName(charset));
  }
  return failed != 0 ? kExitFailure : kExitOk;
}

}  // namespace lorvex::cli
