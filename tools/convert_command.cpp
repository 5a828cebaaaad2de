// lorvex convert: gives each input a verdict by its content and converts the RTF documents that
// need it between Vietnamese charsets, file by file, each one streamed through the library's
// checked conversion; word processor documents go through LibreOffice first.
#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "api/checked_conversion.h"
#include "backup_copy.h"
#include "batch_inputs.h"
#include "batch_runner.h"
#include "charset/charset_table.h"
#include "charset_names.h"
#include "commands.h"
#include "file_safety.h"
#include "font/font_charset.h"
#include "lorvex.h"
#include "native_office.h"
#include "office_bridge.h"
#include "option_parser.h"
#include "platform/file_names.h"
#include "platform/output_file.h"
#include "rtf_start.h"
#include "source_check.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace lorvex::cli {
namespace {

// Plans, runs and reports a batch of charset conversions. The options and the expanded inputs
// become a vector of jobs, each with its output, backup name, and error or skip reason settled
// before anything is converted. LibreOffice documents then go through the office bridge as one
// phase, after which the batch runner calls a worker per job. The worker picks a route (native
// package, bridge result or the library's RTF conversion) and stores the verdict in the job's own
// result slot. A report step reads that slot for messages, log and totals, and the totals decide
// the exit code.
const char kConvertUsage[] =
    "Usage: lorvex convert [--from CHARSET] --to CHARSET [OPTIONS] [FILE...|-]\n"
    "\n"
    "Converts the Vietnamese text of RTF documents from one charset to another, renaming\n"
    "their fonts to the target charset's fonts. Each file first gets a verdict from its\n"
    "content: convert, unchanged (already the target, or no legacy text), skip (not a\n"
    "document) or fail; only a document to convert is written.\n"
    "\n"
    "  FILE                 a document; without -o it is written to standard output\n"
    "  -                    standard input (also when no FILE is given)\n"
    "  -f, --from CHARSET   the charset of the documents, or auto (the default): each\n"
    "                       document by what its fonts say, each font's text by its own\n"
    "                       font's charset. A named legacy charset converts the text of its\n"
    "                       fonts and of fonts that name no charset whose text reads as it\n"
    "  -t, --to CHARSET     the charset to convert to\n"
    "  -o, --output OUT     write the one converted document to OUT\n"
    "  --in-place           replace each FILE by its conversion\n"
    "  --follow-symlinks    with --in-place, also replace the file that a symbolic link names\n"
    "                       outside the link's directory (or, under -r, out of the tree)\n"
    "  --output-dir DIR     write the converted documents into DIR under their own names\n"
    "                       (DIR is created when it does not exist)\n"
    "  --copy-unconverted   with --output-dir, copy the files that need no conversion too,\n"
    "                       as they are, so that DIR mirrors the whole tree\n"
    "  --generic-fonts      map every font to the target charset's generic font\n"
    "  --force              decode the whole document as the named --from, whatever its\n"
    "                       fonts say\n"
    "  -r, --recursive      convert the documents found in the directories among FILE, with\n"
    "                       --in-place or --output-dir (which mirrors their trees)\n"
    "  --backup[=CONTROL]   keep each file that a conversion replaces: CONTROL is simple\n"
    "                       (FILE+SUFFIX; a file whose backup exists is refused), numbered\n"
    "                       (FILE.~N~), existing (numbered if FILE has numbered backups,\n"
    "                       else simple; the default) or none\n"
    "  --suffix SUFFIX      the suffix of simple backups (default .bak)\n"
    "  --touch              give converted files the current time (default: the original's)\n"
    "  -n, --dry-run        print each file's verdict, and write nothing\n"
    "  --log FILE           append one JSON line per input to FILE\n"
    "  --files-from LIST    take the inputs from LIST, one a line (- : standard input)\n"
    "  -0, --null           the names in LIST end with NUL bytes, as find -print0 writes\n"
    "  -j, --jobs N         convert N documents at a time (default: one per core)\n"
    "  --quiet              no progress display, no summary, no line per file left alone\n"
    "  --format FORMAT      write the documents as rtf, docx, odt or doc (default: each\n"
    "                       document's own format, or the extension of -o OUT)\n"
    "  --soffice PATH       the LibreOffice program (default: $LORVEX_SOFFICE, or soffice\n"
    "                       on PATH)\n"
    "  --office-timeout SECONDS\n"
    "                       how long LibreOffice may take over one document (default 120)\n"
    "  -h, --help           show this help\n"
    "\n"
    "Several files need --in-place or --output-dir. An output file is replaced only by a\n"
    "complete conversion. 'lorvex charsets' lists the charset names.\n"
    "\n"
    "Word and LibreOffice documents (.doc, .docx, .odt; .wpd and .sxw to read) are converted\n"
    "through LibreOffice (libreoffice-writer), run in the background with a profile of its own.\n";

// What the bridge's conversion returns for a document that needs no change, before the reason:
// no failure, but nothing to write back.
constexpr char kLeftAlone[] = "\x01left alone: ";
// sizeof counts the terminating null of the array, so one is taken off; the rest is the length to
// cut from the front of a left-alone string to get its reason.
constexpr size_t kLeftAloneLength = sizeof kLeftAlone - 1;

// Filled by ParseOptions and only read afterwards, also by the workers. Several combinations are
// refused there, so later code can rely on at most one of output, inPlace and outputDir being set.
struct Options {
  int from = LORVEX_AUTO;
  // -1 means that --to was not given, which ParseOptions refuses.
  int to = -1;
  std::vector<std::string> files;
  std::string output;  // empty: none given
  bool inPlace = false;
  bool followSymlinks = false;
  std::string outputDir;
  bool copyUnconverted = false;
  bool genericFonts = false;
  bool force = false;
  bool quiet = false;
  bool recursive = false;
  // Kept apart from the control text, because a bare --backup is given but leaves that text empty;
  // it then means the existing style.
  bool backupGiven = false;
  std::string backupControl;
  std::string suffix;
  // The policy that planning uses. ParseOptions works it out from the three raw fields above it,
  // so code after parsing should read this one and not them.
  BackupPolicy backup;
  bool touch = false;
  bool dryRun = false;
  std::string log;
  std::string filesFrom;
  bool nulSeparated = false;
  int jobs = 0;  // 0: one per core
  OfficeSettings office;
};

// One input: a null path stands for standard input or output.
struct Job {
  std::string input;      // empty: standard input
  std::string output;     // empty: standard output
  std::string name;       // how messages name it
  std::string error;      // set when the job cannot run: a failure
  std::string skip;       // set when the job is left alone: why (a duplicate input)
  std::string backup;     // the name its backup takes; empty: none
  bool mirrored = false;  // its output's directories may need to be made
};

// What became of a job, for its report, the summary and the log.
struct JobResult {
  // Starts as Failed, so a job that stops early with just a reason set, as dryWork does for a
  // planning error, is counted as a failure.
  Outcome verdict = Outcome::Failed;
  // A charset id, or -1 when no single source charset is known. The log then writes null, and
  // Direction shows the reason in its place.
  int source = -1;
  std::string reason;  // the failure, or why it is left alone
  bool copied = false;  // written as it was (the mirror, or an output asked for)
  uint64_t bytesIn = 0;
  uint64_t bytesOut = 0;
  double seconds = 0;
};

// Decides both whether the progress line is drawn and whether a plain list of several files ends
// with a totals line.
bool StderrIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

// 0 to go on, else the exit code (help shown, or a usage error reported).
int ParseOptions(int argc, char** argv, Options& options) {
  OptionParser parser("convert", kConvertUsage);
  parser.Value("--from", "-f", SourceCharsetOption("--from", options.from));
  parser.Value("--to", "-t", CharsetOption("--to", options.to));
  parser.Value("--output", "-o", options.output);
  parser.Flag("--in-place", nullptr, options.inPlace);
  parser.Flag("--follow-symlinks", nullptr, options.followSymlinks);
  parser.Value("--output-dir", nullptr, options.outputDir);
  parser.Flag("--copy-unconverted", nullptr, options.copyUnconverted);
  parser.Flag("--generic-fonts", nullptr, options.genericFonts);
  parser.Flag("--force", nullptr, options.force);
  parser.Flag("--quiet", "-q", options.quiet);
  parser.Flag("--recursive", "-r", options.recursive);
  parser.OptionalValue("--backup", options.backupGiven, options.backupControl);
  parser.Value("--suffix", nullptr, options.suffix);
  parser.Flag("--touch", nullptr, options.touch);
  parser.Flag("--dry-run", "-n", options.dryRun);
  parser.Value("--log", nullptr, options.log);
  parser.Value("--files-from", nullptr, options.filesFrom);
  parser.Flag("--null", "-0", options.nulSeparated);
  // An empty text, trailing characters and values out of range are all refused: "8x" stops at 'x',
  // "abc" stops at its first letter, and a number too large for long saturates and so fails the
  // upper bound.
  parser.Value("--jobs", "-j", [&options](const std::string& text, std::string& error) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || value < 1 || value > 1024) {
      error = "--jobs needs a number of documents from 1 to 1024, not '" + text + "'";
      return false;
    }
    options.jobs = static_cast<int>(value);
    return true;
  });
  AddOfficeOptions(parser, options.office);
  const int stop = parser.Parse(argc, argv, options.files);
  // The parser's kExitOk means that help was shown, but 0 from this function means go on. It is
  // therefore returned as -1, which RunConvert turns back into kExitOk.
  if (stop >= 0) return stop == kExitOk ? -1 : stop;
  auto UsageError = [&parser](const std::string& message) { return parser.UsageError(message); };
  if (options.to < 0) return UsageError("--to is needed");
  if (!options.filesFrom.empty()) {
    // A list named '-' is read from stdin, which is not closed afterwards because this function
    // did not open it.
    FILE* list = options.filesFrom == "-" ? stdin : OpenFile(options.filesFrom.c_str(), "rb");
    if (list == nullptr) {
      return UsageError("cannot open the list " + options.filesFrom + ": " + std::strerror(errno));
    }
    std::vector<std::string> listed;
    const bool read = ReadFileList(list, options.nulSeparated, listed);
    if (list != stdin) std::fclose(list);
    if (!read) return UsageError("cannot read the list " + options.filesFrom);
    for (const std::string& name : listed) {
      // In the option list '-' stands for standard input, so a listed '-' would be taken for that
      // and not for a file name.
      if (name == "-") return UsageError("the list " + options.filesFrom + " names '-'");
    }
    // Listed names follow those of the command line. An empty list is therefore an error only when
    // the command line named no file either.
    options.files.insert(options.files.end(), listed.begin(), listed.end());
    if (options.files.empty()) return UsageError("the list " + options.filesFrom + " is empty");
  } else if (options.nulSeparated) {
    return UsageError("-0 reads the names of --files-from");
  }
  // From here on the list has at least one entry, and standard input is spelled '-' whether it was
  // asked for or is the default.
  if (options.files.empty()) options.files.push_back("-");

  bool standardInput = false;
  for (const std::string& file : options.files) standardInput |= file == "-";
  // Each of the three conditions counts as 0 or 1, so a sum above 1 means that two destinations
  // were chosen, for example -o together with --in-place.
  int modes = !options.output.empty() + options.inPlace + !options.outputDir.empty();
  if (modes > 1) return UsageError("choose one of -o, --in-place and --output-dir");
  // The checks from here on leave standard output or -o with exactly one named input, so two
  // conversions never share one output.
  if (!options.output.empty() && options.files.size() > 1) {
    return UsageError("-o takes a single document; several files need --output-dir");
  }
  if (standardInput && options.files.size() > 1) {
    return UsageError("standard input ('-') cannot be converted together with files");
  }
  if (standardInput && (options.inPlace || !options.outputDir.empty())) {
    return UsageError("standard input can only be converted to -o OUT or standard output");
  }
  if (options.files.size() > 1 && !options.inPlace && options.outputDir.empty()) {
    return UsageError("several files need --in-place or --output-dir");
  }
  if (options.recursive && !options.inPlace && options.outputDir.empty()) {
    return UsageError("--recursive needs --in-place or --output-dir");
  }
  if (options.copyUnconverted && options.outputDir.empty()) {
    return UsageError("--copy-unconverted copies into --output-dir");
  }
  if (options.backupGiven) {
    options.backup.control = BackupControl::Existing;
    // A control word that is not recognised gets a second reading as a suffix: --backup=.orig
    // becomes a simple backup named FILE.orig. That reading is refused when --suffix is given too,
    // since there would then be two suffixes.
    if (!options.backupControl.empty() &&
        !ParseBackupControl(options.backupControl, options.backup.control)) {
      // The form --backup=.SUFFIX of earlier versions: a simple backup with that suffix.
      if (options.backupControl[0] != '.' || !options.suffix.empty()) {
        return UsageError("--backup takes none, simple, existing or numbered, not '" +
                          options.backupControl + "' (--suffix sets the suffix)");
      }
      options.backup.control = BackupControl::Simple;
      options.suffix = options.backupControl;
    }
  }
  // Without a suffix from either option the policy keeps its own default.
  if (!options.suffix.empty()) options.backup.suffix = options.suffix;
  // The suffix is added to a file's name, so a separator in it would move the backup to another
  // directory, and an empty one would give the backup the name of the file itself.
  if (options.backup.suffix.empty() || options.backup.suffix.find('/') != std::string::npos ||
      options.backup.suffix.find('\\') != std::string::npos) {
    return UsageError("--suffix needs a suffix without '/'");
  }
  return 0;
}

// Refuses a job whose backup would land on another input or output, or on another job's
// backup: the backup names are planned here, before any job runs, so that threads never race
// for one.
void PlanBackups(const Options& options, std::vector<Job>& jobs) {
  // Works on the finished job list and must run before any worker starts. It only adds an error or
  // a backup name to jobs that are still due to run.
  if (options.backup.control == BackupControl::None) return;
  std::set<std::string> taken;  // paths and identities of every input and output
  for (const Job& job : jobs) {
    for (const std::string* path : {&job.input, &job.output}) {
      if (path->empty()) continue;
      taken.insert(*path);
      // The path text alone would miss a file reached by two spellings or through a link, so its
      // identity is stored beside it. A file without an identity is known by its path alone.
      const std::string identity = FileIdentity(*path);
      if (!identity.empty()) taken.insert(identity);
    }
  }
  std::set<std::string> backups;
  for (Job& job : jobs) {
    if (!job.error.empty() || !job.skip.empty() || job.output.empty()) continue;
    std::error_code error;
    // An output that does not exist yet replaces nothing and needs no backup.
    if (!std::filesystem::exists(std::filesystem::u8path(job.output), error)) continue;
    job.backup = BackupNameFor(job.output, options.backup);
    const std::string identity = FileIdentity(job.backup);
    if (taken.count(job.backup) != 0 || (!identity.empty() && taken.count(identity) != 0)) {
      job.error = "its backup name " + job.backup +
                  " is another input or output of this run; --backup=numbered keeps another";
    } else if (!backups.insert(job.backup).second) {
      job.error = "its backup name " + job.backup + " is another file's backup name";
    } else if (std::filesystem::exists(std::filesystem::symlink_status(
                   std::filesystem::u8path(job.backup), error))) {
      job.error = "its backup " + job.backup + " exists already; --backup=numbered keeps another";
    }
    // A refused job keeps no backup name, so the dry run does not announce a backup for it and no
    // worker prepares one.
    if (!job.error.empty()) job.backup.clear();
  }
}

// Goes over the inputs twice. The first pass collects the identities of all of them, so that the
// second can refuse an output that would land on an input further down the list. The jobs come out
// in input order, with problems recorded in them and not thrown or dropped.
std::vector<Job> PlanJobs(const Options& options, const std::vector<BatchInput>& inputs) {
  namespace fs = std::filesystem;
  std::vector<Job> jobs;
  std::set<std::string> outputs;
  std::set<std::string> seen;             // identities of the inputs planned so far
  std::set<std::string> inputIdentities;  // identities of every input file
  for (const BatchInput& input : inputs) {
    const std::string identity = input.path == "-" ? std::string() : FileIdentity(input.path);
    if (!identity.empty()) inputIdentities.insert(identity);
  }
  for (const BatchInput& input : inputs) {
    const std::string& file = input.path;
    Job job;
    if (file == "-") {
      job.name = "standard input";
      // With "-o -" the output stays empty, which is how a job says standard output.
      if (options.output != "-") job.output = options.output;
    } else {
      job.input = file;
      job.name = file;
      const std::string identity = FileIdentity(file);
      // An input without an identity is not compared with the others, or all such inputs would
      // look like one file.
      if (!identity.empty() && !seen.insert(identity).second) {
        // Converting it again would convert the converted text.
        job.skip = "the same file as an earlier input, which is converted once";
      }
      if (options.inPlace) {
        job.output = file;
        if (job.skip.empty()) job.error = InPlaceRefusal(file, options.followSymlinks);
      } else if (!options.outputDir.empty()) {
        // A document found in a directory keeps its place in the tree; names are UTF-8 both
        // ways, whatever the platform's narrow encoding.
        std::string base =
            input.relative.empty() ? fs::u8path(file).filename().u8string() : input.relative;
        job.mirrored = !input.relative.empty();
        if (!base.empty() && !options.office.format.empty()) {
          // The new extension is set before names are compared, so a.doc and a.odt with --format
          // docx both become a.docx and the second is refused.
          base = WithExtension(base, *FormatNamed(options.office.format));
        }
        job.output = (fs::u8path(options.outputDir) / fs::u8path(base)).u8string();
        // A duplicate input writes nothing, so it is not tested for collisions and does not
        // reserve its output name; otherwise its skip would turn into a failure.
        if (!job.skip.empty()) {
        } else if (base.empty()) {
          job.error = "names no file";
        } else if (inputIdentities.count(FileIdentity(job.output)) != 0) {
          // As when DIR is the inputs' own directory: the copy would replace an original.
          job.error = "its copy in --output-dir would replace an input file (" + job.output +
                      "); use --in-place to replace the originals";
        } else if (!outputs.insert(base).second) {
          // Writing it would replace the conversion of the other file of that name.
          job.error = "another input of the same name is already written to " + job.output;
        }
      } else if (options.output != "-") {
        job.output = options.output;
      }
    }
    // An error from expanding the inputs replaces whatever was found here, and an error also
    // clears the skip reason: a job ends up with at most one of the two, and failure wins.
    if (!input.error.empty()) job.error = input.error;
    if (!job.error.empty()) job.skip.clear();
    jobs.push_back(job);
  }
  PlanBackups(options, jobs);
  return jobs;
}

// error is an errno value, or 0 when there is none, and its text is added after a colon: "writing
// a.rtf failed; it was left unchanged: No space left on device". The cases that return directly
// leave it out, since the result code says enough.
std::string Reason(int result, const Job& job, int error) {
  std::string reason;
  switch (result) {
    case LORVEX_BAD_CHARSET:
      return "this conversion between the two charsets is not available";
    case LORVEX_INPUT_UNREADABLE:
      reason = "cannot read the document";
      break;
    case LORVEX_OUTPUT_UNWRITABLE:
      reason = "cannot write " + (job.output.empty() ? std::string("the output") : job.output);
      break;
    case LORVEX_NO_MEMORY:
      return job.output.empty() ? "out of memory; the output is incomplete"
                                : "out of memory; " + job.output + " was left unchanged";
    case LORVEX_WRITE_FAILED:
      reason = job.output.empty() ? "writing standard output failed"
                                  : "writing " + job.output + " failed; it was left unchanged";
      break;
    default:
      return "conversion failed (result " + std::to_string(result) + ")";
  }
  if (error != 0) reason += std::string(": ") + std::strerror(error);
  return reason;
}

// The one-line display of the files done, rewritten in place on a terminal.
class Progress {
 public:
  // When not enabled, all the methods do nothing, so callers need not test for a terminal or
  // --quiet.
  Progress(bool enabled, size_t total) : enabled_(enabled), total_(total) {}
  void Show(size_t done, const std::string& name) {
    if (!enabled_) return;
    std::string line = "[" + std::to_string(done) + "/" + std::to_string(total_) + "] " + name;
    Write(line);
  }
  void Clear() {
    if (enabled_) Write("");
  }
  // A line of a phase that comes before the files are done one by one.
  void Line(const std::string& line) {
    if (enabled_) Write(line);
  }

 private:
  void Write(const std::string& line) {
    // Spaces cover what is left of a longer previous line.
    size_t pad = width_ > line.size() ? width_ - line.size() : 0;
    // The line is printed twice: first with padding that wipes the old text, then again after a
    // carriage return so that the cursor ends right behind it. After a line of 20 bytes, one of 12
    // is followed by 8 spaces. Clear passes an empty line, so the padding alone wipes the old one.
    std::fprintf(stderr, "\r%s%*s\r%s", line.c_str(), static_cast<int>(pad), "", line.c_str());
    // The line has no newline to push it out, so it is flushed by hand.
    std::fflush(stderr);
    width_ = line.size();
  }

  bool enabled_;
  size_t total_;
  // The length of the line now on the terminal, in bytes; 0 after Clear, so a second Clear writes
  // no padding.
  size_t width_ = 0;
};

// The counts of the line that ends a batch.
struct BatchSummary {
  size_t converted = 0;
  size_t unchanged = 0;
  size_t skipped = 0;
  size_t failed = 0;
  double seconds = 0;

  // Takes each reported job once. Inputs that expansion skipped have no job, and RunConvert adds
  // those to skipped directly.
  void Count(Outcome verdict) {
    switch (verdict) {
      case Outcome::Convert:
        ++converted;
        break;
      case Outcome::Unchanged:
        ++unchanged;
        break;
      case Outcome::NotADocument:
        ++skipped;
        break;
      case Outcome::Failed:
        ++failed;
        break;
    }
  }
  // seconds appears only in the form for a real run, so it must be set before that call and may
  // stay 0 for a dry run.
  std::string Line(bool dryRun) const {
    char line[200];
    if (dryRun) {
      std::snprintf(line, sizeof line, "dry run: %zu to convert, %zu unchanged, %zu skipped, %zu failing",
                    converted, unchanged, skipped, failed);
    } else {
      std::snprintf(line, sizeof line, "%zu converted, %zu unchanged, %zu skipped, %zu failed in %.1f s",
                    converted, unchanged, skipped, failed, seconds);
    }
    return line;
  }
};

// These words appear in the dry run's lines and in the log's verdict field, so changing one
// changes what scripts read.
const char* VerdictWord(Outcome verdict) {
  switch (verdict) {
    case Outcome::Convert:
      return "convert";
    case Outcome::Unchanged:
      return "unchanged";
    case Outcome::NotADocument:
      return "skip";
    default:
      return "fail";
  }
}

// An id that is not in the charset table is shown as its number, so the function has a name to
// return for any id.
std::string CharsetNameOf(int id) {
  if (id == LORVEX_AUTO || id < 0) return "auto";
  const CharsetInfo* row = FindCharset(id);
  return row != nullptr ? row->name : std::to_string(id);
}

// "TCVN3 -> UNICODE", "mixed (TCVN3, VNI) -> UNICODE"
std::string Direction(const JobResult& result, int target) {
  // Without a single source charset the report's reason takes the left side, which is how "mixed
  // (TCVN3, VNI)" gets there.
  const std::string from = result.source >= 0 ? CharsetNameOf(result.source) : result.reason;
  return from + " -> " + CharsetNameOf(target);
}

// A JSON string, with the bytes of a name that are not UTF-8 replaced by U+FFFD.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // The lead byte gives the length of the sequence. Continuation bytes and 0xC0 and 0xC1
      // cannot start one and get 0, which makes the byte invalid.
      const size_t length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
      // The length is checked against the end of the text first, so a name cut off inside a
      // character is not read past its end.
      bool valid = length > 0 && i + length <= text.size();
      for (size_t k = 1; valid && k < length; ++k) {
        valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
      }
      if (valid) {
        out.append(text, i, length);
        i += length;
      } else {
        out += "\xEF\xBF\xBD";
        // Only one byte is passed over, so that reading picks up again at the next one: E1
        // followed by 'A' gives U+FFFD and then the 'A' itself.
        ++i;
      }
    }
  }
  return out + "\"";
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#if defined(_WIN32)
  // The two platforms take the arguments in opposite order. Both fill the local struct, where
  // plain gmtime would use a buffer shared by the whole process.
  gmtime_s(&parts, &now);
#else
  gmtime_r(&now, &parts);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// --log: one JSON line per input, written as each is reported, so that a run cut short leaves
// the lines of what it did.
class RunLog final {
 public:
  ~RunLog() {
    if (file_ != nullptr) std::fclose(file_);
  }
  bool Open(const std::string& path) {
    // Append mode keeps the lines of earlier runs, and binary mode keeps Windows from turning each
    // newline into CR LF.
    file_ = OpenFile(path.c_str(), "ab");
    return file_ != nullptr;
  }
  void Write(const Job& job, const JobResult& result, int target) {
    // Without --log no file was opened and the call does nothing, so the report step calls it for
    // each job unconditionally.
    if (file_ == nullptr) return;
    std::string line = "{\"path\":" + JsonString(job.input.empty() ? "-" : job.input);
    line += ",\"verdict\":" + JsonString(VerdictWord(result.verdict));
    line += ",\"source\":" +
            (result.source >= 0 ? JsonString(CharsetNameOf(result.source)) : std::string("null"));
    line += ",\"target\":" + JsonString(CharsetNameOf(target));
    // An output is named only for a conversion or a copy. For a document left alone the field is
    // null even when the job had a destination planned.
    line += ",\"output\":" +
            (result.verdict == Outcome::Convert || result.copied
                 ? JsonString(job.output.empty() ? "-" : job.output)
                 : std::string("null"));
    line += ",\"bytes_in\":" + std::to_string(result.bytesIn);
    line += ",\"bytes_out\":" + std::to_string(result.bytesOut);
    line += ",\"reason\":" + JsonString(result.reason);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", result.seconds);
    line += ",\"seconds\":" + std::string(seconds);
    line += ",\"time\":" + JsonString(UtcNow()) + "}\n";
    // The line is built whole, written in one call and flushed, so an interrupted run does not
    // leave finished lines waiting in the buffer.
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
  }

 private:
  FILE* file_ = nullptr;
};

// Gives 0 for a standard stream and for a file whose size cannot be read; the size is only
// reported, so this does not fail the job.
uint64_t SizeOf(const std::string& path) {
  if (path.empty()) return 0;
  std::error_code error;
  const auto size = std::filesystem::file_size(std::filesystem::u8path(path), error);
  return error ? 0 : static_cast<uint64_t>(size);
}

// Copies a file as it is into output (complete or not at all), with its modification time.
std::string CopyAsIs(const std::string& input, const std::string& output) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The result is not tested here: if the directory could not be made, creating the output in it
  // fails next and that error is reported.
  fs::create_directories(fs::u8path(output).parent_path(), error);
  FILE* in = OpenFile(input.c_str(), "rb");
  if (in == nullptr) return std::string("cannot read it: ") + std::strerror(errno);
  OutputFile copy;
  if (!copy.Create(output.c_str())) {
    // errno is saved before fclose, which may change it.
    const int code = errno;
    std::fclose(in);
    return "cannot write " + output + ": " + std::strerror(code);
  }
  char buffer[65536];
  size_t n;
  bool ok = true;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    ok = std::fwrite(buffer, 1, n, copy.stream()) == n;
  }
  // fread returns 0 both at the end of the file and on an error, so ferror tells them apart;
  // without it a read error would commit a shortened copy.
  ok = ok && std::ferror(in) == 0;
  const int code = errno;
  std::fclose(in);
  if (!ok) {
    copy.Discard();
    return "cannot copy it to " + output + ": " + std::strerror(code);
  }
  // Commit comes last, once all bytes were read and written; a failure before it goes through
  // Discard.
  if (copy.Commit() != LORVEX_OK) return "cannot write " + output + ": " + std::strerror(errno);
  // Failing to read or set the time is ignored, since the content has already been copied.
  const fs::file_time_type modified = fs::last_write_time(fs::u8path(input), error);
  if (!error) fs::last_write_time(fs::u8path(output), modified, error);
  return std::string();
}

// Whether a file that an office extension names holds what an office format's files start
// with (a file that does not is no document, and LibreOffice would read it as text).
bool HasOfficeContent(const std::string& path) {
  const OfficeFormat* format = FormatOfPath(path);
  // The start is read here and the file is opened again for its conversion, so an input whose
  // start can be read just once must not be touched. RTF is left out because it has its own check.
  if (format == nullptr || format == &RtfFormat() || !CanReadStartTwice(path)) return false;
  FILE* in = OpenFile(path.c_str(), "rb");
  if (in == nullptr) return false;
  std::string start;
  const bool read = ReadRtfStart(in, start);
  std::fclose(in);
  if (!read) return false;
  if (StartsLikeRtf(start)) return true;
  // A flat OpenDocument file is XML.
  if (IsNativeOfficePath(path) && start.find('<') != std::string::npos &&
      start.find_first_not_of(" \t\r\n\xEF\xBB\xBF") == start.find('<')) {
    return true;
  }
  // The content decides the format, whatever the name says (a Word 97 file named .odt).
  for (const char* extension : {"docx", "doc", "wpd"}) {
    const std::string_view signature = FormatNamed(extension)->signature;
    // A file shorter than the signature compares unequal, so it is not taken for that format.
    if (start.compare(0, signature.size(), signature) == 0) return true;
  }
  return false;
}

// Why a file an office extension names is no document ("not a .docx document"), or "" when
// its content is what the extension says or RTF (or the extension is no office format's).
std::string OfficeMismatch(const std::string& path) {
  // Standard input has no path and so no extension to contradict.
  const OfficeFormat* format = path.empty() ? nullptr : FormatOfPath(path);
  if (format == nullptr || format == &RtfFormat() || HasOfficeContent(path)) return std::string();
  // HasOfficeContent is also false for a file that could not be examined. That is no proof of a
  // mismatch, so this case and the missing file below give "" and leave the error to the
  // conversion that opens the file.
  if (!CanReadStartTwice(path)) return std::string();
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::u8path(path), error)) return std::string();
  return std::string("not a .") + format->extension + " document";
}

}  // namespace

// Runs in fixed phases: parse, expand, plan, open the log and create the output directory, let
// LibreOffice convert its documents, run the jobs, then sum up. Failures before the jobs return at
// once; from then on a failure belongs to one job and the others still run. The exit code is 130
// when a real run was interrupted, else 1 when any job failed, else 0.
int RunConvert(int argc, char** argv) {
  namespace fs = std::filesystem;
  Options options;
  int parsed = ParseOptions(argc, argv, options);
  if (parsed != 0) return parsed < 0 ? kExitOk : parsed;

  const auto started = std::chrono::steady_clock::now();
  const BatchInputs inputs =
      ExpandInputs(options.files, options.recursive, options.outputDir, options.followSymlinks,
                   options.backup.control == BackupControl::None ? std::string()
                                                                 : options.backup.suffix);
  std::vector<Job> jobs = PlanJobs(options, inputs.documents);
  // True when the result goes to -o or standard output. The converters are told, since an output
  // that was asked for may have to be written even when the document needs no conversion.
  const bool singleOutput = options.outputDir.empty() && !options.inPlace;

  RunLog log;
  if (!options.log.empty() && !log.Open(options.log)) {
    std::fprintf(stderr, "lorvex convert: cannot open the log %s: %s\n", options.log.c_str(),
                 std::strerror(errno));
    return kExitFailure;
  }
  if (!options.outputDir.empty() && !options.dryRun) {
    std::error_code error;
    fs::create_directories(fs::u8path(options.outputDir), error);
    if (error) {
      std::fprintf(stderr, "%s: cannot create the directory: %s\n", options.outputDir.c_str(),
                   error.message().c_str());
      return kExitFailure;
    }
  }
  // The first job that writes to standard output settles the mode, and it must be set before any
  // document bytes are written.
  for (const Job& job : jobs) {
    if (job.output.empty()) {
#if defined(_WIN32)
      _setmode(_fileno(stdout), _O_BINARY);  // RTF bytes pass unchanged
#endif
      break;
    }
  }

  unsigned flags = (options.force ? LORVEX_FORCE : 0u) |
                   (options.genericFonts ? LORVEX_GENERIC_FONTS : 0u);
  // The text a named legacy source adds to a document it leaves alone.
  const bool named = options.from != LORVEX_AUTO && IsFontBoundCharset(options.from) &&
                     !options.force;
  // Sized once and never resized: each worker writes its own element and the report step reads it
  // afterwards by the same index.
  std::vector<JobResult> results(jobs.size());
  Progress progress(jobs.size() > 1 && !options.quiet && !options.dryRun && StderrIsTerminal(),
                    jobs.size());

  // Word processor documents go through LibreOffice together, before the RTF files; a
  // document the library reads itself (RTF, whatever its name) does not.
  // Word and OpenDocument text packages written in their own format are the library's.
  std::vector<bool> native(jobs.size());
  // Filled completely before the workers start, and only read by them. vector<bool> packs several
  // elements into one byte, so setting them from different threads would be a race.
  for (size_t i = 0; i < jobs.size(); ++i) {
    native[i] = jobs[i].error.empty() && jobs[i].skip.empty() && OfficeMismatch(jobs[i].input).empty() &&
                IsNativeConversion(jobs[i].input, jobs[i].output, options.office.format);
  }
  OfficeBridge office(options.office);
  // A dry run does not start LibreOffice; dryWork then judges such files by name and content
  // alone.
  if (!options.dryRun) {
    for (size_t i = 0; i < jobs.size(); ++i) {
      const Job& job = jobs[i];
      if (!job.error.empty() || !job.skip.empty() || native[i]) continue;
      if (!OfficeMismatch(job.input).empty()) continue;  // not a document
      office.Take(i, job.input, job.output, options.inPlace);
    }
    office.SetProgress([&progress](const std::string& line) { progress.Line(line); });
    // The returned string is the whole answer: empty for a conversion, the kLeftAlone prefix and a
    // reason for a document that needs no change, anything else for a failure. The worker reads it
    // back through office.Failure, so both ends must keep to this form.
    office.Run([&](const std::string& input, const std::string& output) {
      // No hook is passed, because these are the bridge's working files; the job's directories and
      // backup are seen to later, just before Place.
      DocumentRequest request{options.from, options.to, flags, false, {}};
      DocumentOutcome outcome = ConvertDocument(request, input.c_str(), output.c_str());
      if (outcome.report.verdict == Outcome::Convert) return std::string();
      if (outcome.report.verdict == Outcome::Failed) {
        return Reason(outcome.result, Job{input, output, input, "", "", "", false},
                      outcome.error);
      }
      // Left alone: LibreOffice writes nothing back, and the job reports why.
      return std::string(kLeftAlone) + outcome.report.reason;
    });
    progress.Clear();
  }

  // Converts job i and may run on several threads at once, so it writes to results[i] and to its
  // own locals. The returned string is always empty: failures go into the result, where the report
  // step looks for them.
  auto work = [&](size_t i) -> std::string {
    const Job& job = jobs[i];
    JobResult& result = results[i];
    const auto jobStarted = std::chrono::steady_clock::now();
    // Measured before any writing, because with --in-place the input is replaced by the
    // conversion.
    result.bytesIn = SizeOf(job.input);
    // The worker's returns all go through here, so verdict, reason and time are set together
    // whichever route the job took.
    auto finish = [&](Outcome verdict, std::string reason) {
      result.verdict = verdict;
      result.reason = std::move(reason);
      result.seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - jobStarted).count();
      return std::string();
    };
    if (!job.error.empty()) return finish(Outcome::Failed, job.error);
    if (!job.skip.empty()) return finish(Outcome::NotADocument, job.skip);

    const std::string mismatch = OfficeMismatch(job.input);
    if (!mismatch.empty()) {
      // ParseOptions allows --copy-unconverted only with --output-dir, so there is a file path to
      // copy to.
      if (options.copyUnconverted) {
        const std::string failure = CopyAsIs(job.input, job.output);
        if (!failure.empty()) return finish(Outcome::Failed, failure);
        result.copied = true;
        result.bytesOut = result.bytesIn;
      }
      return finish(Outcome::NotADocument, mismatch);
    }
    // A null pointer means that the bridge did not handle this job, which goes on to the other
    // routes. An empty text means that its conversion is ready to be placed, and the left-alone
    // prefix is told apart from a real failure first.
    const std::string* officeFailure = office.Failure(i);
    const bool leftAlone = officeFailure != nullptr && officeFailure->rfind(kLeftAlone, 0) == 0;
    if (officeFailure != nullptr && !officeFailure->empty() && !leftAlone) {
      return finish(Outcome::Failed, *officeFailure);
    }

    std::error_code timeError;
    // Read before anything is written: after an in-place conversion the original's time would be
    // gone. If it cannot be read, or the input is standard input, the output keeps the time of its
    // writing.
    const fs::file_time_type modified =
        job.input.empty() ? fs::file_time_type() : fs::last_write_time(fs::u8path(job.input), timeError);
    const bool keepTime = !options.touch && !job.input.empty() && !timeError;
    BackupCopy backup;
    // Between the verdict and the writing: the output's directories and the backup.
    auto beforeWriting = [&]() -> std::string {
      if (job.mirrored) {
        std::error_code error;
        fs::create_directories(fs::u8path(job.output).parent_path(), error);
        if (error) return "cannot create the directory of " + job.output + ": " + error.message();
      }
      std::string failure;
      if (!job.backup.empty() && !backup.Prepare(job.output, job.backup, failure)) return failure;
      return std::string();
    };

    if (native[i]) {
      const NativeOutcome outcome = ConvertNativeOfficeChecked(
          options.from, options.to, job.input, job.output, options.genericFonts ? 1 : 0,
          options.force, singleOutput, beforeWriting);
      if (outcome.verdict == NativeOutcome::Failed) return finish(Outcome::Failed, outcome.reason);
      if (outcome.verdict == NativeOutcome::Unchanged) {
        result.copied = outcome.wrote;
        // When the converter wrote nothing, the mirror still needs the file, so it is copied here.
        if (!outcome.wrote && options.copyUnconverted) {
          const std::string failure = CopyAsIs(job.input, job.output);
          if (!failure.empty()) return finish(Outcome::Failed, failure);
          result.copied = true;
        }
        std::error_code error;
        if (result.copied && keepTime && !job.output.empty()) {
          fs::last_write_time(fs::u8path(job.output), modified, error);
        }
        result.bytesOut = result.copied ? result.bytesIn : 0;
        return finish(Outcome::Unchanged, outcome.reason);
      }
      std::string failure;
      // Keep comes after a successful conversion and before the job is called converted, so a
      // backup that cannot be kept makes the job fail.
      if (!backup.Keep(failure)) return finish(Outcome::Failed, failure);
      std::error_code error;
      if (keepTime && !job.output.empty()) fs::last_write_time(fs::u8path(job.output), modified, error);
      result.bytesOut = SizeOf(job.output);
      return finish(Outcome::Convert, "");
    }

    if (officeFailure != nullptr) {
      if (leftAlone) {
        // The verdict of the RTF that LibreOffice made of the document: nothing is written.
        std::string reason = officeFailure->substr(kLeftAloneLength);
        if (named) reason += " \xE2\x80\x94 use --force to convert anyway";
        return finish(Outcome::Unchanged, reason);
      }
      // The order matters: Place needs the output's directory to exist, and the backup has to be
      // prepared while the old file is still there.
      std::string failure = beforeWriting();
      if (failure.empty()) failure = office.Place(i);
      if (!failure.empty()) return finish(Outcome::Failed, failure);
      if (!backup.Keep(failure)) return finish(Outcome::Failed, failure);
      std::error_code error;
      if (keepTime) fs::last_write_time(fs::u8path(job.output), modified, error);
      result.bytesOut = SizeOf(job.output);
      return finish(Outcome::Convert, "");
    }

    DocumentRequest request{options.from, options.to, flags, singleOutput, beforeWriting};
    // A null path stands for standard input or output, where the job has an empty string.
    DocumentOutcome outcome = ConvertDocument(request, job.input.empty() ? nullptr : job.input.c_str(),
                                              job.output.empty() ? nullptr : job.output.c_str());
    result.source = outcome.report.source;
    // This failure is already in words, so it is reported before the verdict or the result code is
    // considered.
    if (!outcome.failure.empty()) return finish(Outcome::Failed, outcome.failure);
    switch (outcome.report.verdict) {
      case Outcome::Convert: {
        std::string failure;
        if (!backup.Keep(failure)) return finish(Outcome::Failed, failure);
        std::error_code error;
        if (keepTime && !job.output.empty()) {
          fs::last_write_time(fs::u8path(job.output), modified, error);
        }
        result.bytesOut = SizeOf(job.output);
        return finish(Outcome::Convert, outcome.report.reason);
      }
      case Outcome::Unchanged:
      case Outcome::NotADocument: {
        std::string reason = outcome.report.reason;
        if (named && outcome.report.verdict == Outcome::Unchanged) {
          reason += " \xE2\x80\x94 use --force to convert anyway";
        }
        if (outcome.wrote) {
          result.copied = true;
          std::error_code error;
          if (keepTime && !job.output.empty()) {
            fs::last_write_time(fs::u8path(job.output), modified, error);
          }
        } else if (options.copyUnconverted) {
          const std::string failure = CopyAsIs(job.input, job.output);
          if (!failure.empty()) return finish(Outcome::Failed, failure);
          result.copied = true;
        } else if (singleOutput && outcome.report.verdict == Outcome::NotADocument) {
          // The output asked for cannot be made of it.
          return finish(Outcome::Failed, reason);
        }
        // A copy has the same size as its input, so bytesIn is used again; nothing written counts
        // as 0.
        result.bytesOut = result.copied ? result.bytesIn : 0;
        return finish(outcome.report.verdict, reason);
      }
      case Outcome::Failed:
        break;
    }
    // The report's own reason is used only when the result code is LORVEX_OK and the reason is not
    // empty; otherwise the code and the system error are put into words.
    return finish(Outcome::Failed, outcome.report.reason.empty() || outcome.result != LORVEX_OK
                                       ? Reason(outcome.result, job, outcome.error)
                                       : outcome.report.reason);
  };

  // Takes its decisions in the order of work, but only looks: it makes no directory, backup or
  // output. A planning error needs just its reason, since the verdict starts as Failed.
  auto dryWork = [&](size_t i) -> std::string {
    const Job& job = jobs[i];
    JobResult& result = results[i];
    result.bytesIn = SizeOf(job.input);
    if (!job.error.empty()) {
      result.reason = job.error;
      return std::string();
    }
    if (!job.skip.empty()) {
      result.verdict = Outcome::NotADocument;
      result.reason = job.skip;
      return std::string();
    }
    DocumentRequest request{options.from, options.to, flags, false, {}};
    const std::string mismatch = OfficeMismatch(job.input);
    if (!mismatch.empty()) {
      result.verdict = Outcome::NotADocument;
      result.reason = mismatch;
      return std::string();
    }
    if (native[i]) {
      result.verdict = Outcome::Convert;
      // The report step compares this text, and the one for LibreOffice below, with the same
      // literals to print it instead of a charset direction; change them in both places.
      result.reason = "as a package";
      return std::string();
    }
    if (!job.input.empty() && FormatOfPath(job.input) != nullptr &&
        FormatOfPath(job.input) != &RtfFormat() && HasOfficeContent(job.input)) {
      // What LibreOffice would make of it is not known without running it.
      result.verdict = Outcome::Convert;
      result.reason = "through LibreOffice";
      return std::string();
    }
    DocumentOutcome outcome = CheckDocument(request, job.input.empty() ? nullptr : job.input.c_str());
    result.verdict = outcome.report.verdict;
    result.source = outcome.report.source;
    result.reason = outcome.report.reason;
    if (result.verdict == Outcome::Failed) result.reason = Reason(outcome.result, job, outcome.error);
    if (named && result.verdict == Outcome::Unchanged) {
      result.reason += " \xE2\x80\x94 use --force to convert anyway";
    }
    return std::string();
  };

  BatchSummary summary;
  // These inputs never became jobs, so they are counted and shown here, ahead of the jobs, and get
  // no log line.
  for (const SkippedInput& skipped : inputs.skipped) {
    ++summary.skipped;
    if (options.dryRun) {
      std::printf("skip  %s (%s)\n", skipped.path.c_str(), skipped.reason.c_str());
    } else if (!options.quiet) {
      std::fprintf(stderr, "%s: skipped: %s\n", skipped.path.c_str(), skipped.reason.c_str());
    }
  }
  progress.Show(0, jobs.empty() ? std::string() : jobs[0].name);
  // Takes what it needs from results[i] and ignores the string handed over. The progress line
  // assumes that reports come in input order: after job i it shows i + 1 done and names job i + 1.
  auto report = [&](size_t i, const std::string&) {
    const Job& job = jobs[i];
    const JobResult& result = results[i];
    summary.Count(result.verdict);
    log.Write(job, result, options.to);
    if (options.dryRun) {
      std::string line = std::string(VerdictWord(result.verdict)) + "  " + job.name;
      if (result.verdict == Outcome::Failed) {
        line += ": " + result.reason;
      } else if (result.verdict == Outcome::Convert) {
        // With --in-place the output is the input, and repeating its name would say nothing new.
        if (!job.output.empty() && job.output != job.input) line += " -> " + job.output;
        if (!job.input.empty() && job.output.empty()) line += " -> standard output";
        const bool office = result.reason == "through LibreOffice" || result.reason == "as a package";
        line += " (" + (office ? result.reason : Direction(result, options.to));
        if (!job.backup.empty()) line += "; backup " + job.backup;
        line += ")";
      } else {
        line += " (" + result.reason + ")";
      }
      std::printf("%s\n", line.c_str());
    } else if (result.verdict == Outcome::Failed) {
      // The progress line is wiped first, so that the message does not start in the middle of it.
      progress.Clear();
      std::fprintf(stderr, "%s: %s\n", job.name.c_str(), result.reason.c_str());
    } else if (result.verdict != Outcome::Convert && !options.quiet) {
      progress.Clear();
      std::fprintf(stderr, "%s: %s: %s\n", job.name.c_str(),
                   result.verdict == Outcome::Unchanged ? "unchanged" : "skipped",
                   result.reason.c_str());
    }
    if (i + 1 < jobs.size()) progress.Show(i + 1, jobs[i + 1].name);
  };
  BatchRunner runner(options.jobs);
  // Interrupted while LibreOffice worked: nothing is written yet.
  const size_t done = options.dryRun              ? runner.Run(jobs.size(), dryWork, report)
                      : office.interrupted() != 0 ? 0
                                                  : runner.Run(jobs.size(), work, report);
  progress.Clear();
  if (options.dryRun) {
    std::printf("%s\n", summary.Line(true).c_str());
    return summary.failed == 0 ? kExitOk : kExitFailure;
  }
  // Either phase can have been stopped, so both are asked.
  const bool interrupted = runner.interrupted() || office.interrupted() != 0;
  if (interrupted) {
    std::fprintf(stderr, "lorvex convert: interrupted: the first %zu of %zu documents are done",
                 done, jobs.size());
    if (done > 0) std::fprintf(stderr, " (up to %s)", jobs[done - 1].name.c_str());
    std::fprintf(stderr, "; not converted: %s and the %zu after it\n", jobs[done].name.c_str(),
                 jobs.size() - done - 1);
  }
  // Scripts that list their files get the errors alone; a directory walk or a terminal gets the
  // totals too.
  const bool batch = options.recursive || interrupted || !options.filesFrom.empty() ||
                     (jobs.size() > 1 && StderrIsTerminal());
  if (batch && !options.quiet) {
    summary.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "lorvex convert: %s\n", summary.Line(false).c_str());
  }
  // Tested before the failures, so an interrupted run gives 130 even when some of its jobs failed.
  if (interrupted) return kExitInterrupted;
  // Unchanged and skipped inputs do not count against the run; one failed job is enough for exit
  // code 1.
  return summary.failed == 0 ? kExitOk : kExitFailure;
}

}  // namespace lorvex::cli
