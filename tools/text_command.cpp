// lorvex text: converts plain text between charsets, as iconv does, streaming each input
// through the library's plain-text conversion.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "charset/charset_table.h"
#include "charset/codec_set.h"
#include "charset/plain_text.h"
#include "charset/plain_text_blocks.h"
#include "charset/text_problem_message.h"
#include "charset_names.h"
#include "cli_io.h"
#include "commands.h"
#include "option_parser.h"
#include "stream/buffered_byte_sink.h"

namespace lorvex::cli {
namespace {

const char kTextUsage[] =
    "Usage: lorvex text -f CHARSET -t CHARSET [OPTIONS] [FILE...|-]\n"
    "\n"
    "Converts plain text from one charset to another. The inputs are converted one after\n"
    "the other into one output, standard input for '-' or no FILE; the output goes to\n"
    "standard output unless -o names a file. UNICODE and UNI-COMP text is UTF-16LE; a\n"
    "leading byte order mark is accepted and not converted.\n"
    "\n"
    "Options:\n"
    "  -f, --from CHARSET  charset of the input: a name, an alias or a number\n"
    "  -t, --to CHARSET    charset of the output\n"
    "  -o, --output OUT    write the output to OUT (replaced only by a complete conversion)\n"
    "  -c                  write characters the target lacks as its substitute and skip\n"
    "                      invalid input, counting both on standard error\n"
    "  --nfc               compose Unicode output (letters with combining marks become\n"
    "                      precomposed); output in other charsets is always composed\n"
    "  -l, --list          list the charsets\n"
    "  -h, --help          show this help\n"
    "\n"
    "Without -c, a character that the target cannot represent or input that is no\n"
    "character of the source charset stops the conversion with its position, exit code 1.\n";

// Output gathered into blocks of this size before it is written.
constexpr size_t kOutputBlockSize = size_t{1} << 17;

// Reports each problem as iconv would, or counts it under -c.
class ProblemReporter final : public TextProblemHandler {
 public:
  ProblemReporter(bool substitute, int from, int to)
      : substitute_(substitute), from_(CharsetDisplayName(from)), to_(CharsetDisplayName(to)) {}

  void SetInput(const std::string& name) { input_ = name; }

  bool OnProblem(const TextProblem& problem) override {
    if (substitute_) {
      if (problem.kind == TextProblem::Kind::Unrepresentable) {
        ++substituted_;
      } else {
        skipped_ += static_cast<uint64_t>(problem.length);
      }
      return true;
    }
    std::fprintf(stderr, "lorvex: %s:%" PRIu64 ":%" PRIu64 ": %s\n", input_.c_str(), problem.at.line,
                 problem.at.column, TextProblemMessage(problem, from_, to_).c_str());
    return false;
  }

  // Under -c, one line with what was substituted and skipped, if anything was.
  void PrintCounts() const {
    if (substituted_ == 0 && skipped_ == 0) return;
    std::fprintf(
        stderr, "lorvex: %" PRIu64 " character%s substituted, %" PRIu64 " invalid byte%s skipped\n",
        substituted_, substituted_ == 1 ? "" : "s", skipped_, skipped_ == 1 ? "" : "s");
  }

 private:
  bool substitute_;
  const char* from_;
  const char* to_;
  std::string input_;
  uint64_t substituted_ = 0;
  uint64_t skipped_ = 0;
};

}  // namespace

int RunText(int argc, char** argv) {
  int fromId = -1;
  int toId = -1;
  std::string output;
  bool substitute = false;
  bool nfc = false;
  bool list = false;
  OptionParser parser("text", kTextUsage);
  parser.Value("--from", "-f", CharsetOption("--from", fromId));
  parser.Value("--to", "-t", CharsetOption("--to", toId));
  parser.Value("--output", "-o", output);
  parser.Flag(nullptr, "-c", substitute);
  parser.Flag("--nfc", nullptr, nfc);
  parser.Flag("--list", "-l", list);
  std::vector<std::string> inputs;
  const int stop = parser.Parse(argc, argv, inputs);
  if (stop >= 0) return stop;
  if (list) return RunCharsets(0, nullptr);
  if (fromId < 0 || toId < 0) return parser.UsageError("both --from and --to are needed");
  if (inputs.empty()) inputs.push_back("-");

  CodecSet codecs;
  CharsetCodec* decoder = codecs.GetCodec(fromId);
  CharsetCodec* encoder = codecs.GetCodec(toId);
  if (decoder == nullptr || encoder == nullptr) {
    const int id = decoder == nullptr ? fromId : toId;
    std::fprintf(stderr, "lorvex: the charset %s (%d) is not available in this build\n",
                 CharsetDisplayName(id), id);
    return kExitFailure;
  }

  std::string error;
  OutputTarget target;
  if (!target.Open(output, error, TextFormOf(toId))) {
    std::fprintf(stderr, "lorvex: %s\n", error.c_str());
    return kExitFailure;
  }
  ProblemReporter reporter(substitute, fromId, toId);
  BufferedByteSink sink(target.sink(), kOutputBlockSize);
  TextOutput text(*encoder, toId, sink, nfc || !IsUnicodeForm(toId), reporter);
  std::unique_ptr<PlainTextBlocks> blocks;
  if (DecodesInBlocks(*decoder)) {
    blocks = std::make_unique<PlainTextBlocks>(*decoder, fromId, text, sink, reporter);
  }
  bool failed = false;
  for (const std::string& path : inputs) {
    InputFile input;
    if (!input.Open(path, error)) {
      // As iconv does: the other inputs are still converted.
      std::fprintf(stderr, "lorvex: %s\n", error.c_str());
      failed = true;
      continue;
    }
    reporter.SetInput(input.name());
    const bool converted = blocks != nullptr
                               ? blocks->Convert(input.blocks())
                               : ConvertPlainText(*decoder, fromId, input.source(), text, reporter);
    if (input.ReadError() != 0) {
      std::fprintf(stderr, "lorvex: %s: %s\n", input.name().c_str(),
                   std::strerror(input.ReadError()));
      failed = true;
    }
    if (!converted) {
      failed = true;
      break;
    }
  }
  sink.Flush();
  reporter.PrintCounts();
  if (failed) {
    target.Discard();
    return kExitFailure;
  }
  if (!target.Commit(error)) {
    std::fprintf(stderr, "lorvex: %s\n", error.c_str());
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace lorvex::cli
