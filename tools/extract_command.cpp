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
#include "native_office.h"
#include "api/extract_text.h"
#include "api/extracted_text_sink.h"
#include "charset/codec_set.h"
#include "charset/plain_text.h"
#include "charset/tables/code_tables.h"
#include "charset_names.h"
#include "cli_io.h"
#include "commands.h"
#include "lorvex.h"
#include "option_parser.h"
#include "rtf_start.h"
#include "source_check.h"
#include "stream/mem_byte_source.h"
#include "string_byte_sink.h"

namespace lorvex::cli {
namespace {

const char kExtractUsage[] =
    "Usage: lorvex extract [FILE|-] [-o OUT] [--encoding CHARSET|bytes] [--crlf] [--raw]\n"
    "                      [--from CHARSET]\n"
    "\n"
    "Prints the plain text of an RTF document (standard input when FILE is - or absent),\n"
    "with LF line ends and letters precomposed (NFC).\n"
    "  -o, --output OUT    write to OUT instead of standard output\n"
    "  --encoding CHARSET  UTF-8 (default), UTF-16LE, any charset 'lorvex charsets' lists,\n"
    "                      or bytes (the document's 8-bit text as it stands)\n"
    "  --crlf              end lines with CR LF\n"
    "  --raw               keep the characters as the document has them (no composition)\n"
    "  --from CHARSET      the legacy charset of the document's text (or auto): its text is\n"
    "                      extracted as 'lorvex convert --from CHARSET --to UNICODE' makes it\n"
    "  -h, --help          show this help\n";

// Characters the chosen charset lacks are written as its substitute and counted.
class SubstitutionCounter final : public TextProblemHandler {
 public:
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
  StringByteSink converted;
  const int result = from == LORVEX_AUTO ? ConvertRtfByFonts(LORVEX_UNICODE, input, converted, 0)
                                         : ConvertRtf(from, LORVEX_UNICODE, input, converted, 0);
  if (result == LORVEX_NOT_RECOGNISED) {
    error = "the document's fonts do not show its charset; name it with --from";
    return false;
  }
  if (result != LORVEX_OK) {
    error = "cannot convert the document from " + std::string(CharsetDisplayName(from));
    return false;
  }
  const std::string& data = converted.data();
  if (data.size() > static_cast<size_t>(INT32_MAX)) {
    error = "too large to convert in memory";
    return false;
  }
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
                 bytes = name == "bytes";
                 if (bytes || ParseCharset(name, charset)) return true;
                 error = "unknown encoding '" + name + "' for --encoding (valid: bytes, " +
                         ValidCharsetNames() + ")";
                 return false;
               });
  parser.Flag("--crlf", nullptr, crlf);
  parser.Flag("--raw", nullptr, raw);
  int from = -1;
  parser.Value("--from", "-f", SourceCharsetOption("--from", from));
  std::vector<std::string> operands;
  const int stop = parser.Parse(argc, argv, operands);
  if (stop >= 0) return stop;
  if (operands.size() > 1) return parser.UsageError("only one input file can be given");

  if (!operands.empty() && IsNativeOfficePath(operands[0])) {
    // Word and OpenDocument text: the text as UTF-8, converted first with --from.
    std::string text, error;
    if (bytes || charset != LORVEX_UTF8) {
      return parser.UsageError("the text of an office document is extracted as UTF-8 only");
    }
    if (!ExtractNativeOffice(operands[0], from, crlf, text, error)) {
      std::fprintf(stderr, "lorvex extract: %s: %s\n", operands[0].c_str(), error.c_str());
      return kExitFailure;
    }
    OutputTarget target;
    if (!target.Open(outputPath, error, TextForm::Bytes)) {
      std::fprintf(stderr, "lorvex extract: %s\n", error.c_str());
      return kExitFailure;
    }
    target.sink().PutString(text.data(), static_cast<int>(text.size()));
    if (!target.Commit(error)) {
      std::fprintf(stderr, "lorvex extract: %s\n", error.c_str());
      return kExitFailure;
    }
    return kExitOk;
  }
  CodecSet codecs;
  CharsetCodec* encoder = bytes ? nullptr : codecs.GetCodec(charset);
  if (!bytes && encoder == nullptr) {
    std::fprintf(stderr, "lorvex extract: the charset %s is not available in this build\n",
                 CharsetDisplayName(charset));
    return kExitFailure;
  }
  std::string error;
  InputFile input;
  if (!input.Open(operands.empty() ? std::string() : operands[0], error)) {
    std::fprintf(stderr, "lorvex extract: %s\n", error.c_str());
    return kExitFailure;
  }
  std::string start;
  if (!ReadRtfStart(input.source(), start) || !StartsLikeRtf(start)) {
    std::fprintf(stderr, "lorvex extract: %s: %s\n",
                 input.name() == "<stdin>" ? "standard input" : input.name().c_str(), kNotRtf);
    return kExitFailure;
  }
  // The mark is not part of the document; the library would take it for text.
  if (start.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    uint8_t byte = 0;
    for (int i = 0; i < 3; ++i) input.source().GetByte(byte);
  }
  OutputTarget target;
  if (!target.Open(outputPath, error, bytes ? TextForm::Bytes : TextFormOf(charset))) {
    std::fprintf(stderr, "lorvex extract: %s\n", error.c_str());
    return kExitFailure;
  }
  SubstitutionCounter substitutions;
  std::optional<TextOutput> units;  // none for bytes
  if (!bytes) {
    units.emplace(*encoder, charset, target.sink(), !raw || !IsUnicodeForm(charset), substitutions);
    units->Begin();
  }
  ExtractedTextSink text(target.sink(), units ? &*units : nullptr, crlf);
  if (from < 0) {
    ExtractText(input.source(), text, bytes ? 0 : 1);
  } else if (!ExtractConverted(from, input.source(), text, bytes, error)) {
    std::fprintf(stderr, "lorvex extract: %s: %s\n", input.name().c_str(), error.c_str());
    target.Discard();
    return kExitFailure;
  }
  text.Close();
  if (input.ReadError() != 0) {
    std::fprintf(stderr, "lorvex extract: %s: %s\n", input.name().c_str(),
                 std::strerror(input.ReadError()));
    target.Discard();
    return kExitFailure;
  }
  if (!target.Commit(error)) {
    std::fprintf(stderr, "lorvex extract: %s\n", error.c_str());
    return kExitFailure;
  }
  if (substitutions.count() != 0) {
    std::fprintf(stderr, "lorvex extract: %" PRIu64 " character%s written as substitutes in %s\n",
                 substitutions.count(), substitutions.count() == 1 ? "" : "s",
                 CharsetDisplayName(charset));
  }
  return kExitOk;
}

}  // namespace lorvex::cli
