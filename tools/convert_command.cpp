// lorvex convert: converts RTF documents between Vietnamese charsets, file by file, each one
// streamed through RtfFileConvert; word processor documents go through LibreOffice first.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "backup_copy.h"
#include "batch_inputs.h"
#include "batch_runner.h"
#include "charset_names.h"
#include "commands.h"
#include "file_safety.h"
#include "lorvex.h"
#include "native_office.h"
#include "office_bridge.h"
#include "option_parser.h"
#include "platform/file_names.h"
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

const char kConvertUsage[] =
    "Usage: lorvex convert --from CHARSET --to CHARSET [OPTIONS] [FILE...|-]\n"
    "\n"
    "Converts the Vietnamese text of RTF documents from one charset to another, renaming\n"
    "their fonts to the target charset's fonts.\n"
    "\n"
    "  FILE                 a document; without -o it is written to standard output\n"
    "  -                    standard input (also when no FILE is given)\n"
    "  --from CHARSET       the charset of the documents, or auto: each document by what\n"
    "                       its fonts say, each font's text by its own font's charset\n"
    "  --to CHARSET         the charset to convert to\n"
    "  -o, --output OUT     write the one converted document to OUT\n"
    "  --in-place           replace each FILE by its conversion\n"
    "  --follow-symlinks    with --in-place, also replace the file that a symbolic link names\n"
    "                       outside the link's directory\n"
    "  --output-dir DIR     write the converted documents into DIR under their own names\n"
    "                       (DIR is created when it does not exist)\n"
    "  --generic-fonts      map every font to the target charset's generic font\n"
    "  --force              convert from a legacy --from even when the document has none of\n"
    "                       its fonts and its fonts say another charset\n"
    "  -r, --recursive      convert the documents (.rtf, .doc, .docx, .odt, .wpd, .sxw, in\n"
    "                       any case) found in the directories among FILE, with\n"
    "                       --in-place or --output-dir (which mirrors their trees); other\n"
    "                       files there are counted as skipped\n"
    "  --backup[=SUFFIX]    keep each file that is replaced as FILE+SUFFIX (default .bak)\n"
    "  -n, --dry-run        list what would be converted, and write nothing\n"
    "  -j, --jobs N         convert N documents at a time (default: one per core)\n"
    "  --quiet              no progress display and no summary\n"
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

struct Options {
  int from = -1;
  int to = -1;
  std::vector<std::string> files;
  std::string output;  // empty: none given
  bool inPlace = false;
  bool followSymlinks = false;
  std::string outputDir;
  bool genericFonts = false;
  bool force = false;
  bool quiet = false;
  bool recursive = false;
  bool backup = false;
  std::string backupSuffix = ".bak";
  bool dryRun = false;
  int jobs = 0;  // 0: one per core
  OfficeSettings office;
};

// One conversion: a null path stands for standard input or output.
struct Job {
  std::string input;      // empty: standard input
  std::string output;     // empty: standard output
  std::string name;       // how failures name it
  std::string error;      // set when the job cannot run
  bool mirrored = false;  // its output's directories may need to be made
};

// Standard input reads from `file` from now on.
bool ReplaceStandardInput(FILE* file) {
#if defined(_WIN32)
  const bool ok = _dup2(_fileno(file), _fileno(stdin)) == 0;
#else
  const bool ok = dup2(fileno(file), fileno(stdin)) >= 0;
#endif
  std::clearerr(stdin);
  return ok;
}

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
  parser.Flag("--generic-fonts", nullptr, options.genericFonts);
  parser.Flag("--force", nullptr, options.force);
  parser.Flag("--quiet", "-q", options.quiet);
  parser.Flag("--recursive", "-r", options.recursive);
  parser.OptionalValue("--backup", options.backup, options.backupSuffix);
  parser.Flag("--dry-run", "-n", options.dryRun);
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
  if (stop >= 0) return stop == kExitOk ? -1 : stop;
  auto UsageError = [&parser](const std::string& message) { return parser.UsageError(message); };
  if (options.from < 0 || options.to < 0) return UsageError("--from and --to are both needed");
  if (options.files.empty()) options.files.push_back("-");

  bool standardInput = false;
  for (const std::string& file : options.files) standardInput |= file == "-";
  int modes = !options.output.empty() + options.inPlace + !options.outputDir.empty();
  if (modes > 1) return UsageError("choose one of -o, --in-place and --output-dir");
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
  if (options.backup &&
      (options.backupSuffix.empty() || options.backupSuffix.find('/') != std::string::npos)) {
    return UsageError("--backup needs a suffix without '/'");
  }
  return 0;
}

std::vector<Job> PlanJobs(const Options& options, const std::vector<BatchInput>& inputs) {
  namespace fs = std::filesystem;
  std::vector<Job> jobs;
  std::set<std::string> outputs;
  std::set<std::string> replaced;         // identities of the files converted in place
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
      if (options.output != "-") job.output = options.output;
    } else {
      job.input = file;
      job.name = file;
      if (options.inPlace) {
        job.output = file;
        job.error = InPlaceRefusal(file, options.followSymlinks);
        const std::string identity = FileIdentity(file);
        if (job.error.empty() && !identity.empty() && !replaced.insert(identity).second) {
          // Converting it again would convert the converted text.
          job.error = "is the same file as an earlier input, which is converted once";
        }
      } else if (!options.outputDir.empty()) {
        // A document found in a directory keeps its place in the tree; names are UTF-8 both
        // ways, whatever the platform's narrow encoding.
        std::string base =
            input.relative.empty() ? fs::u8path(file).filename().u8string() : input.relative;
        job.mirrored = !input.relative.empty();
        if (!base.empty() && !options.office.format.empty()) {
          base = WithExtension(base, *FormatNamed(options.office.format));
        }
        job.output = (fs::u8path(options.outputDir) / fs::u8path(base)).u8string();
        if (base.empty()) {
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
    if (!input.error.empty()) job.error = input.error;
    jobs.push_back(job);
  }
  return jobs;
}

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

// Empty when the job's input is RTF, or cannot be opened (the conversion then says why); else
// why it is not converted. The bytes read from standard input to tell cannot be given back, so
// its whole content is moved into a temporary file that takes standard input's place.
std::string CheckRtfInput(const Job& job) {
  std::string start;
  if (!job.input.empty()) {
    if (!CanReadStartTwice(job.input)) return std::string();  // taken as it comes
    FILE* in = OpenFile(job.input.c_str(), "rb");
    if (in == nullptr) return std::string();
    const bool read = ReadRtfStart(in, start);
    std::fclose(in);
    return !read || StartsLikeRtf(start) ? std::string() : kNotRtf;
  }
#if defined(_WIN32)
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  if (!ReadRtfStart(stdin, start)) return Reason(LORVEX_INPUT_UNREADABLE, job, errno);
  if (!StartsLikeRtf(start)) return kNotRtf;
  FILE* spool = std::tmpfile();  // kept open: standard input reads from it until the end
  if (spool == nullptr) return std::string("cannot hold standard input: ") + std::strerror(errno);
  bool ok = std::fwrite(start.data(), 1, start.size(), spool) == start.size();
  char buffer[65536];
  size_t n;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    ok = std::fwrite(buffer, 1, n, spool) == n;
  }
  if (std::ferror(stdin)) return Reason(LORVEX_INPUT_UNREADABLE, job, errno);
  ok = ok && std::fflush(spool) == 0 && std::fseek(spool, 0, SEEK_SET) == 0 &&
       ReplaceStandardInput(spool);
  if (!ok) return std::string("cannot hold standard input: ") + std::strerror(errno);
  return std::string();
}

// The one-line display of the files done, rewritten in place on a terminal.
class Progress {
 public:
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
    std::fprintf(stderr, "\r%s%*s\r%s", line.c_str(), static_cast<int>(pad), "", line.c_str());
    std::fflush(stderr);
    width_ = line.size();
  }

  bool enabled_;
  size_t total_;
  size_t width_ = 0;
};

// The counts of the line that ends a batch.
struct BatchSummary {
  size_t converted = 0;
  size_t skipped = 0;
  size_t failed = 0;
  double seconds = 0;

  std::string Line() const {
    char line[160];
    std::snprintf(line, sizeof line, "%zu converted, %zu skipped, %zu failed in %.1f s", converted,
                  skipped, failed, seconds);
    return line;
  }
};

// --dry-run: what would be done, on standard output; nothing is written.
int ShowPlan(const Options& options, const std::vector<Job>& jobs,
             const std::vector<std::string>& skipped) {
  size_t failing = 0;
  for (const Job& job : jobs) {
    const std::string output = job.output.empty() ? "standard output" : job.output;
    if (!job.error.empty()) {
      std::printf("fail     %s: %s\n", job.name.c_str(), job.error.c_str());
      ++failing;
      continue;
    }
    std::printf("convert  %s -> %s", job.name.c_str(), output.c_str());
    std::error_code error;
    if (options.backup && !job.output.empty() &&
        std::filesystem::exists(std::filesystem::u8path(job.output), error)) {
      std::printf(" (backup %s)", BackupCopy::NameFor(job.output, options.backupSuffix).c_str());
    }
    std::printf("\n");
  }
  for (const std::string& file : skipped) {
    std::printf("skip     %s (not a document)\n", file.c_str());
  }
  std::printf("dry run: %zu to convert, %zu skipped, %zu failing\n", jobs.size() - failing,
              skipped.size(), failing);
  return failing == 0 ? kExitOk : kExitFailure;
}

}  // namespace

int RunConvert(int argc, char** argv) {
  Options options;
  int parsed = ParseOptions(argc, argv, options);
  if (parsed != 0) return parsed < 0 ? kExitOk : parsed;

  const auto started = std::chrono::steady_clock::now();
  const BatchInputs inputs = ExpandInputs(options.files, options.recursive, options.outputDir);
  std::vector<Job> jobs = PlanJobs(options, inputs.documents);
  if (options.dryRun) return ShowPlan(options, jobs, inputs.skipped);

  if (!options.outputDir.empty()) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::u8path(options.outputDir), error);
    if (error) {
      std::fprintf(stderr, "%s: cannot create the directory: %s\n", options.outputDir.c_str(),
                   error.message().c_str());
      return kExitFailure;
    }
  }
  for (const Job& job : jobs) {
    if (job.output.empty()) {
#if defined(_WIN32)
      _setmode(_fileno(stdout), _O_BINARY);  // RTF bytes pass unchanged
#endif
      break;
    }
  }

  Progress progress(jobs.size() > 1 && !options.quiet && StderrIsTerminal(), jobs.size());
  int fontOption = options.genericFonts ? 1 : 0;
  auto ConvertRtf = [&](const Job& job) {
    errno = 0;
    std::string reason;
    int result = ConvertDocument(
        options.from, options.to, job.input.empty() ? nullptr : job.input.c_str(),
        job.output.empty() ? nullptr : job.output.c_str(), fontOption, options.force, reason);
    int error = errno;
    if (result == LORVEX_OK || !reason.empty()) return reason;
    return Reason(result, job, error);
  };
  // Word and OpenDocument text packages written in their own format are the library's; the
  // other word processor documents go through LibreOffice together, before the RTF files.
  std::vector<bool> native(jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) {
    native[i] = IsNativeConversion(jobs[i].input, jobs[i].output, options.office.format);
  }
  OfficeBridge office(options.office);
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i].error.empty() && !native[i]) office.Take(i, jobs[i].input, jobs[i].output, options.inPlace);
  }
  office.SetProgress([&progress](const std::string& line) { progress.Line(line); });
  office.Run([&](const std::string& input, const std::string& output) {
    return ConvertRtf({input, output, input, ""});
  });
  progress.Clear();
  auto work = [&](size_t i) {
    const Job& job = jobs[i];
    const std::string* officeFailure = office.Failure(i);
    if (officeFailure != nullptr && !officeFailure->empty()) return *officeFailure;
    if (!job.error.empty()) return job.error;
    std::string failure = officeFailure != nullptr || native[i] ? std::string() : CheckRtfInput(job);
    if (!failure.empty()) return failure;
    if (job.mirrored) {
      std::error_code error;
      std::filesystem::create_directories(std::filesystem::u8path(job.output).parent_path(), error);
      if (error) return "cannot create the directory of " + job.output + ": " + error.message();
    }
    BackupCopy backup;
    if (options.backup && !job.output.empty() &&
        !backup.Prepare(job.output, options.backupSuffix, failure)) {
      return failure;
    }
    if (native[i]) {
      failure = ConvertNativeOffice(options.from, options.to, job.input, job.output, fontOption, options.force);
    } else {
      failure = officeFailure != nullptr ? office.Place(i) : ConvertRtf(job);
    }
    if (failure.empty()) backup.Keep(failure);
    return failure;
  };
  BatchSummary summary;
  summary.skipped = inputs.skipped.size();
  progress.Show(0, jobs.empty() ? std::string() : jobs[0].name);
  auto report = [&](size_t i, const std::string& failure) {
    if (!failure.empty()) {
      progress.Clear();
      std::fprintf(stderr, "%s: %s\n", jobs[i].name.c_str(), failure.c_str());
      ++summary.failed;
    } else {
      ++summary.converted;
    }
    if (i + 1 < jobs.size()) progress.Show(i + 1, jobs[i + 1].name);
  };
  BatchRunner runner(options.jobs);
  // Interrupted while LibreOffice worked: nothing is written yet.
  const size_t done = office.interrupted() != 0 ? 0 : runner.Run(jobs.size(), work, report);
  progress.Clear();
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
  const bool batch = options.recursive || interrupted || (jobs.size() > 1 && StderrIsTerminal());
  if (batch && !options.quiet) {
    summary.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "lorvex convert: %s\n", summary.Line().c_str());
  }
  if (interrupted) return kExitInterrupted;
  return summary.failed == 0 ? kExitOk : kExitFailure;
}

}  // namespace lorvex::cli
