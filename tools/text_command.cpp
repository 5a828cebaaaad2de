// lorvex text: converts plain text between charsets, as iconv does, streaming each input
// through the library's plain-text conversion.
#include <algorithm>
#include <cctype>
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
#include "detect/plain_text_detector.h"
#include "lorvex.h"
#include "option_parser.h"
#include "stream/buffered_byte_sink.h"
#include "stream/file_byte_source.h"

namespace lorvex::cli {
namespace {

const char kTextUsage[] =
    "Usage: lorvex text -f CHARSET|auto -t CHARSET [OPTIONS] [FILE...|-]\n"
    "\n"
    "Converts plain text from one charset to another. The inputs are converted one after\n"
    "the other into one output, standard input for '-' or no FILE; the output goes to\n"
    "standard output unless -o names a file. UNICODE and UNI-COMP text is UTF-16LE; a\n"
    "leading byte order mark is accepted and not converted.\n"
    "\n"
    "Options:\n"
    "  -f, --from CHARSET  charset of the input: a name, an alias or a number; auto: each\n"
    "                      input's own, told from its text (an input whose text does not\n"
    "                      tell is not converted: its candidates are listed)\n"
    "  -t, --to CHARSET    charset of the output; //TRANSLIT after it writes what the\n"
    "                      target lacks as the nearest it has (letters without their marks,\n"
    "                      \"-\" for a dash, else \"?\"), //IGNORE omits it (exit code 1)\n"
    "  --from-code, --to-code  the same as --from and --to\n"
    "  -o, --output OUT    write the output to OUT (replaced only by a complete conversion)\n"
    "  -c                  omit characters the target lacks and skip invalid input,\n"
    "                      counting both on standard error\n"
    "  --substitute        as -c, but write the target's substitute (\"#\") for them\n"
    "  -s, --silent        no counts on standard error\n"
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
  // goOn: every problem is counted and the conversion goes on; omitted: characters the target
  // lacks are left out rather than substituted.
  ProblemReporter(bool goOn, bool omitted, int from, int to)
      : substitute_(goOn),
        omitted_(omitted),
        from_(CharsetDisplayName(from)),
        to_(CharsetDisplayName(to)) {}
  // Lets RunText turn losses under //IGNORE into a failing exit code. Problems are counted only
  // when the conversion goes on past them, so one that stopped it leaves this false.
  bool AnyProblem() const { return substituted_ != 0 || skipped_ != 0 || kept_ != 0; }

  void SetInput(const std::string& name) { input_ = name; }
  // With -f auto the source charset can change between inputs, and a message has to name the one
  // in use.
  void SetSource(int from) { from_ = CharsetDisplayName(from); }

  // The answer steers the conversion: true goes on, false stops it at this problem. When it goes
  // on, a character the target lacks or a reference kept as text counts as one, while skipped
  // input counts its bytes: an invalid sequence of length 3 adds 3 to skipped_.
  bool OnProblem(const TextProblem& problem) override {
    if (substitute_) {
      if (problem.kind == TextProblem::Kind::Unrepresentable) {
        ++substituted_;
      } else if (problem.keptAsText) {
        ++kept_;
      } else {
        skipped_ += static_cast<uint64_t>(problem.length);
      }
      return true;
    }
    std::fprintf(stderr, "lorvex: %s:%" PRIu64 ":%" PRIu64 ": %s\n", input_.c_str(),
                 problem.at.line, problem.at.column,
                 TextProblemMessage(problem, from_, to_).c_str());
    return false;
  }

  // Under -c, one line with what was substituted and skipped, if anything was.
  void PrintCounts() const {
    // On a line of its own, because this input was neither skipped nor replaced; it is printed
    // even when the other two counts are zero.
    if (kept_ != 0) {
      std::fprintf(stderr, "lorvex: %" PRIu64 " invalid reference%s kept as text\n", kept_,
                   kept_ == 1 ? "" : "s");
    }
    if (substituted_ == 0 && skipped_ == 0) return;
    // Two missing characters and one bad byte under -c give "2 characters omitted, 1 invalid byte
    // skipped".
    std::fprintf(stderr, "lorvex: %" PRIu64 " character%s %s, %" PRIu64 " invalid byte%s skipped\n",
                 substituted_, substituted_ == 1 ? "" : "s", omitted_ ? "omitted" : "substituted",
                 skipped_, skipped_ == 1 ? "" : "s");
  }

 private:
  // True whenever the conversion goes on past problems, also when characters are omitted; omitted_
  // only picks the word that PrintCounts uses.
  bool substitute_;
  bool omitted_;
  // Both names are borrowed from CharsetDisplayName and are not freed here.
  const char* from_;
  const char* to_;
  std::string input_;
  uint64_t substituted_ = 0;
  uint64_t skipped_ = 0;
  uint64_t kept_ = 0;
};

// A file source's bytes as blocks: what its buffer holds first (a sample read and given back),
// then the stream through it.
class SourceBlocks final : public BlockSource {
 public:
  explicit SourceBlocks(FileByteSource& source) : source_(source) {}
  // size must be at least 1. With nothing buffered, GetByte fetches one byte, which becomes the
  // first of the block, and what it left in the buffer follows. A block may be shorter than size
  // without the input being at its end: with 100 bytes buffered, a request for 4096 returns 100.
  // Only 0 means that no more can be read.
  size_t ReadBlock(uint8_t* buffer, size_t size) override {
    size_t taken = 0;
    if (source_.Buffered() == 0) {
      if (source_.GetByte(buffer[0]) == 0) return 0;
      taken = 1;
    }
    const size_t n = std::min(size - taken, static_cast<size_t>(source_.Buffered()));
    std::memcpy(buffer + taken, source_.Cursor(), n);
    source_.Skip(static_cast<int>(n));
    return taken + n;
  }

 private:
  FileByteSource& source_;
};

// Reads the start of the input, puts it back and tells its charset; kNoCharset, with the
// candidates on standard error, when the text does not tell.
int DetectInput(InputFile& input) {
  ByteSource& source = input.source();
  std::vector<uint8_t> sample;
  sample.reserve(kPlainTextSampleBytes);
  // The mark has to precede the first read: Reset returns to it, so that the conversion starts at
  // the first byte and not after the sample.
  source.Mark();
  uint8_t byte = 0;
  while (sample.size() < kPlainTextSampleBytes && source.GetByte(byte) != 0) sample.push_back(byte);
  source.Reset();
  const PlainTextDetection detection = DetectPlainText(sample.data(), sample.size());
  if (detection.verdict == PlainTextVerdict::Charset) return detection.charset;
  // Text that every ASCII-based charset reads alike is read as UTF-8.
  if (detection.verdict == PlainTextVerdict::Ascii) return LORVEX_UTF8;
  std::string scores;
  // At most four candidates are shown, in the detector's order, each as a name and its total with
  // one decimal.
  for (int i = 0; i < detection.candidateCount && i < 4; ++i) {
    const PlainTextCandidate& c = detection.candidates[i];
    char line[96];
    std::snprintf(line, sizeof line, "%s%s %.1f", i == 0 ? "" : ", ", CharsetDisplayName(c.charset),
                  c.total);
    scores += line;
  }
  std::fprintf(stderr,
               "lorvex: %s: the text does not tell its charset (best scores: %s); give -f\n",
               input.name().c_str(), scores.c_str());
  return kNoCharset;
}

// iconv's suffixes after a charset name: //TRANSLIT, //IGNORE, in any case and order.
struct Suffixes {
  bool transliterate = false;
  bool ignore = false;
};

// Cuts name at the first "//" and reads the words after it. For "latin1//translit//IGNORE" name
// becomes "latin1"; the first word spans offsets 2 to 10 of the rest, the next starts at 12, and
// both flags are set. Flags already set in suffixes stay set. On an unknown word it returns false
// with error filled, and name is already cut.
bool SplitSuffixes(std::string& name, Suffixes& suffixes, std::string& error) {
  const size_t at = name.find("//");
  if (at == std::string::npos) return true;
  std::string rest = name.substr(at);
  name.erase(at);
  for (size_t start = 0; start < rest.size();) {
    size_t end = rest.find("//", start + 2);
    if (end == std::string::npos) end = rest.size();
    std::string word = rest.substr(start + 2, end - start - 2);
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (word == "TRANSLIT") {
      suffixes.transliterate = true;
    } else if (word == "IGNORE") {
      // An empty word, as after a trailing "//", is passed over without an error.
      suffixes.ignore = true;
    } else if (!word.empty()) {
      error = "unknown suffix //" + word + " (known: //TRANSLIT, //IGNORE)";
      return false;
    }
    start = end;
  }
  return true;
}

// Suffixes on the source are checked for spelling and then dropped: "auto//TRANSLIT" means auto,
// while "auto//FOO" is an error. The suffixes come off first, since the comparison with auto needs
// the bare name.
bool ParseSource(const std::string& text, int& id, std::string& error) {
  std::string name = text;
  Suffixes ignored;  // iconv reads no suffix of the source either
  if (!SplitSuffixes(name, ignored, error)) return false;
  if (name == "auto" || name == "AUTO") {
    id = LORVEX_AUTO;
    return true;
  }
  return CharsetOption("--from", id)(name, error);
}

}  // namespace

int RunText(int argc, char** argv) {
  // -1 stands for an option that was not given; LORVEX_AUTO has to be non-negative to get past the
  // test for missing charsets below.
  int fromId = -1;
  int toId = -1;
  std::string output;
  bool omit = false;
  bool substitute = false;
  bool silent = false;
  Suffixes suffixes;
  bool nfc = false;
  bool list = false;
  OptionParser parser("text", kTextUsage);
  auto from = [&fromId](const std::string& text, std::string& error) {
    return ParseSource(text, fromId, error);
  };
  auto to = [&toId, &suffixes](const std::string& text, std::string& error) {
    std::string name = text;
    return SplitSuffixes(name, suffixes, error) && CharsetOption("--to", toId)(name, error);
  };
  parser.Value("--from", "-f", from);
  parser.Value("--from-code", nullptr, from);
  parser.Value("--to", "-t", to);
  parser.Value("--to-code", nullptr, to);
  parser.Value("--output", "-o", output);
  parser.Flag(nullptr, "-c", omit);
  parser.Flag("--substitute", nullptr, substitute);
  parser.Flag("--silent", "-s", silent);
  parser.Flag("--nfc", nullptr, nfc);
  parser.Flag("--list", "-l", list);
  std::vector<std::string> inputs;
  const int stop = parser.Parse(argc, argv, inputs);
  // A non-negative value is the exit code to end with; a negative one lets the command go on.
  if (stop >= 0) return stop;
  // Comes before the test for missing charsets, so that --list works without --from and --to.
  if (list) return RunCharsets(0, nullptr);
  if (fromId < 0 || toId < 0) return parser.UsageError("both --from and --to are needed");
  if (inputs.empty()) inputs.push_back("-");

  const bool detect = fromId == LORVEX_AUTO;
  CodecSet codecs;
  // With auto there is no decoder yet: useSource sets it once an input has told its charset.
  CharsetCodec* decoder = detect ? nullptr : codecs.GetCodec(fromId);
  CharsetCodec* encoder = codecs.GetCodec(toId);
  if ((!detect && decoder == nullptr) || encoder == nullptr) {
    // When neither codec is available, the message names the target.
    const int id = encoder == nullptr ? toId : fromId;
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
  // -c and //IGNORE omit what the target lacks (iconv's meaning), --substitute writes "#".
  const bool omitted = (omit || suffixes.ignore) && !substitute;
  // Any of -c, --substitute and //IGNORE makes the conversion go on past problems. --substitute
  // wins over the other two: "-c --substitute" writes substitutes and omits nothing.
  ProblemReporter reporter(omit || substitute || suffixes.ignore, omitted, fromId, toId);
  BufferedByteSink sink(target.sink(), kOutputBlockSize);
  // Converted text passes from text through sink, which gathers it into blocks, to the target.
  // Output is composed for a target that is no Unicode form, whether or not --nfc was given.
  TextOutput text(*encoder, toId, sink, nfc || !IsUnicodeForm(toId), reporter);
  text.SetFallback(suffixes.transliterate, omitted);
  std::unique_ptr<PlainTextBlocks> blocks;
  int source = fromId;
  // Keeps the charset, its decoder, the name in messages and the block converter in step. The old
  // converter is dropped first, because a charset that does not decode in blocks leaves blocks
  // null, which sends the input through ConvertPlainText instead.
  auto useSource = [&](int charset) {
    source = charset;
    decoder = codecs.GetCodec(charset);
    reporter.SetSource(charset);
    blocks.reset();
    if (decoder != nullptr && DecodesInBlocks(*decoder)) {
      blocks = std::make_unique<PlainTextBlocks>(*decoder, charset, text, sink, reporter);
    }
    return decoder != nullptr;
  };
  // A fixed source is set up once for all inputs; with auto this waits for the first detection.
  if (!detect) useSource(fromId);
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
    if (detect) {
      // Each input is detected on its own, so one command can mix charsets. An input that does not
      // tell its charset is passed over, and the next ones are still converted.
      const int found = DetectInput(input);
      if (found == kNoCharset || (found != source && !useSource(found))) {
        failed = true;
        continue;
      }
    }
    // After a detection the sample waits in the source's buffer: blocks are read through it.
    SourceBlocks sampled(static_cast<FileByteSource&>(input.source()));
    // Without detection nothing has been taken from the input yet, so its own block reader can
    // start at the first byte. ConvertPlainText does not use read; it takes the source directly,
    // which Reset has already put back.
    BlockSource& read = detect ? static_cast<BlockSource&>(sampled) : input.blocks();
    const bool converted = blocks != nullptr
                               ? blocks->Convert(read)
                               : ConvertPlainText(*decoder, source, input.source(), text, reporter);
    // Looked at apart from converted, since a failed read can pass for the end of the input. It
    // marks the run as failed but does not by itself keep later inputs from being converted.
    if (input.ReadError() != 0) {
      std::fprintf(stderr, "lorvex: %s: %s\n", input.name().c_str(),
                   std::strerror(input.ReadError()));
      failed = true;
    }
    // Unlike an input that cannot be opened, a conversion that stopped ends the whole run, so
    // nothing from later inputs is appended after the break.
    if (!converted) {
      failed = true;
      break;
    }
  }
  // Has to come before Commit: up to a block of converted text may still be waiting in the sink.
  sink.Flush();
  // One reporter serves all inputs, so the counts are totals for the run. --silent hides only
  // these; the message for a problem that stops the conversion is still printed.
  if (!silent) reporter.PrintCounts();
  // //IGNORE goes on past what it leaves out, and says so by its exit code, as iconv does.
  if (suffixes.ignore && !omit && !substitute && reporter.AnyProblem()) failed = true;
  if (failed) {
    target.Discard();
    return kExitFailure;
  }
  // Commit can still fail after every input was converted, so success is returned only once it has
  // gone through.
  if (!target.Commit(error)) {
    std::fprintf(stderr, "lorvex: %s\n", error.c_str());
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace lorvex::cli
