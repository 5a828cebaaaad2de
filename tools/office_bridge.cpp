/*
 * Puts LibreOffice before and after the RTF conversion so that documents in other formats can be
 * converted too. Take accepts a document or leaves it to the plain RTF path; Run then has the
 * accepted ones read into RTF, converts them and has the target formats written; Failure and Place
 * serve each job afterwards. A document whose failure is not empty drops out of the later stages.
 * Intermediate and finished files lie in a private directory that the destructor removes, so Place
 * must be called while the bridge still exists.
 */
#include "office_bridge.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "child_process.h"
#include "platform/output_file.h"
#include "rtf_start.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lorvex::cli {
namespace {

namespace fs = std::filesystem;

// As far as an RTF document's leading whitespace may go, and enough for every signature.
constexpr size_t kSniffBytes = 4096;
// Documents per LibreOffice run: a whole archive at once would pass the argument size limit.
constexpr size_t kDocumentsPerRun = 256;

// The first bytes of a file; false when it cannot be read.
bool ReadStart(const std::string& path, std::string& start) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  start.resize(kSniffBytes);
  // Shrinks the buffer to what was read; an empty file gives an empty start and still counts as
  // readable.
  start.resize(std::fread(start.data(), 1, start.size(), file));
  std::fclose(file);
  return true;
}

// 0 when path is a program this process may run, else the errno that says why not.
int ProgramProblem(const std::string& path) {
#if defined(_WIN32)
  (void)path;
  return ENOSYS;
#else
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return errno;
  // Directories usually carry the execute bit as well, so access alone would accept a directory
  // named soffice.
  if (!S_ISREG(info.st_mode)) return EACCES;
  return access(path.c_str(), X_OK) == 0 ? 0 : errno;
#endif
}

// LibreOffice's program: the one named (by --soffice or $LORVEX_SOFFICE; a name without a
// directory is looked up on PATH), else soffice on PATH. "" when there is none.
std::string FindSoffice(const std::string& named) {
  std::string name = named;
  if (name.empty()) {
    const char* variable = std::getenv("LORVEX_SOFFICE");
    // A variable that is set but empty counts as unset.
    name = variable != nullptr && *variable != 0 ? variable : "soffice";
  }
  // Returned without a test, so that Run can report why the program the user named cannot be run.
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "";
  size_t begin = 0;
  // The <= lets an empty last entry count: "/usr/bin:" has 9 characters, the second round starts
  // at 9 and yields "", which stands for the current directory. An unset PATH is searched the same
  // way.
  while (begin <= directories.size()) {
    size_t end = directories.find(':', begin);
    if (end == std::string::npos) end = directories.size();
    std::string directory = directories.substr(begin, end - begin);
    const std::string candidate = (directory.empty() ? std::string(".") : directory) + "/" + name;
    if (ProgramProblem(candidate) == 0) return candidate;
    begin = end + 1;
  }
  return "";
}

// A file URL of an absolute path, every byte outside the unreserved set percent-encoded.
std::string FileUrl(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Bytes are taken as unsigned because isalnum is undefined for negative values and the shift
  // below needs 0 to 15. A space becomes %20, and a two-byte UTF-8 letter becomes two escapes.
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

// RunOffice hands this to the wait as a measure of progress. An error ends the count with what was
// found so far instead of throwing.
size_t CountEntries(const std::string& directory) {
  std::error_code error;
  size_t count = 0;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    ++count;
  }
  return count;
}

bool IsFile(const std::string& path) {
  std::error_code error;
  // On an error, such as a missing file, the answer is false, which RunOffice reads as "not
  // produced".
  return fs::is_regular_file(path, error);
}

std::string Dotted(const OfficeFormat& format) { return std::string(".") + format.extension; }

// Copies the file from onto stream; 0, or the errno of the failure.
int CopyInto(const std::string& from, FILE* stream) {
  // The stream is neither flushed nor closed here; that is left to the caller, which must check it
  // as well.
  FILE* in = std::fopen(from.c_str(), "rb");
  // Zero means success to the callers, so an errno that was never set is replaced by EIO.
  if (in == nullptr) return errno != 0 ? errno : EIO;
  char buffer[1 << 16];
  size_t got = 0;
  int error = 0;
  while (error == 0 && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    if (std::fwrite(buffer, 1, got, stream) != got) error = errno != 0 ? errno : EIO;
  }
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  if (error == 0 && std::ferror(in)) error = EIO;
  std::fclose(in);
  return error;
}

}  // namespace

void AddOfficeOptions(OptionParser& parser, OfficeSettings& settings) {
  parser.Value("--format", nullptr, [&settings](const std::string& text, std::string& error) {
    const OfficeFormat* format = FormatNamed(text);
    // A format without an export filter can be read but not written, so it is refused as a target.
    if (format == nullptr || format->exportFilter == nullptr) {
      error = "unknown format '" + text + "' for --format (valid: " + WritableFormatNames() + ")";
      return false;
    }
    settings.format = format->extension;
    return true;
  });
  parser.Value("--soffice", nullptr, settings.soffice);
  parser.Value("--office-timeout", nullptr,
               [&settings](const std::string& text, std::string& error) {
                 char* end = nullptr;
                 const long seconds = std::strtol(text.c_str(), &end, 10);
                 // The test of *end refuses "30s"; a number too large for long comes back as
                 // LONG_MAX and fails the upper bound.
                 if (text.empty() || *end != 0 || seconds < 1 || seconds > 86400) {
                   error = "--office-timeout takes a number of seconds from 1 to 86400";
                   return false;
                 }
                 settings.timeoutSeconds = static_cast<int>(seconds);
                 return true;
               });
}

OfficeBridge::~OfficeBridge() { RemoveDirectory(); }

// Returns false when the document needs no LibreOffice or is for the RTF conversion to report.
// True does not mean it can be converted: a refused document is accepted too, with its reason in
// failure, and Run passes over it.
bool OfficeBridge::Take(size_t job, const std::string& input, const std::string& output,
                        bool inPlace) {
  const OfficeFormat* source = &RtfFormat();
  std::string start;
  // An empty input is standard input; it is taken for RTF without being looked at.
  if (!input.empty()) {
    // A file that cannot be read, or is neither RTF nor an office document, is the RTF
    // conversion's to report.
    if (!CanReadStartTwice(input) || !ReadStart(input, start)) return false;
    const OfficeFormat* named = FormatOfPath(input);
    // Content goes before the name: an RTF document saved as letter.doc keeps RTF as its source
    // format.
    if (!StartsLikeRtf(start)) {
      if (named == nullptr || named == &RtfFormat()) return false;
      source = named;
    }
  }
  const OfficeFormat* target = source;
  // The target is the --format value, else the format of the output's extension, else the source's
  // own. An extension that names no writable format is ignored, so a .docx written to out.bin
  // stays docx.
  if (!settings_.format.empty()) {
    target = FormatNamed(settings_.format);
  } else if (!output.empty() && !inPlace) {
    const OfficeFormat* named = FormatOfPath(output);
    if (named != nullptr && named->exportFilter != nullptr) target = named;
  }
  if (source == &RtfFormat() && target == &RtfFormat()) return false;
  // Taken before the push, so it is the new document's index. An index stays valid when the vector
  // grows and moves its elements; a pointer would not.
  byJob_[job] = documents_.size();
  documents_.push_back({job, input, output, source, target, inPlace, {}, {}, {}});
  if (source != &RtfFormat()) {
    // A document LibreOffice cannot recognise would be read as plain text: refused here.
    bool known = false;
    for (const char* extension : {"docx", "doc", "wpd"}) {
      const std::string_view signature = FormatNamed(extension)->signature;
      // All three signatures are tried whatever the extension says, so a docx file named .doc is
      // let through. A start shorter than the signature simply compares unequal.
      known |= start.compare(0, signature.size(), signature) == 0;
    }
    if (!known) documents_.back().failure = "not a " + Dotted(*source) + " document";
  }
  if (documents_.back().failure.empty())
    documents_.back().failure = FormatProblem(documents_.back());
  return true;
}

// The first problem that applies is the one reported; an empty string means the pair of formats
// can be handled.
std::string OfficeBridge::FormatProblem(const Document& document) const {
  if (document.input.empty()) {
    return "standard input is converted to RTF only; give a file to write " +
           Dotted(*document.target);
  }
  if (document.target->exportFilter == nullptr) {
    return "LibreOffice cannot write " + Dotted(*document.target) + "; choose one of --format " +
           WritableFormatNames();
  }
  // Take ignores the output's extension for in-place jobs, so the formats differ here only through
  // --format.
  if (document.inPlace && document.target != document.source) {
    return "--in-place keeps the document's format; write " + Dotted(*document.target) +
           " with --output-dir or -o";
  }
  return "";
}

const OfficeBridge::Document* OfficeBridge::Find(size_t job) const {
  const auto found = byJob_.find(job);
  return found == byJob_.end() ? nullptr : &documents_[found->second];
}

// Null means the job was never accepted by Take, an empty string that nothing has failed so far,
// and other text is the reason to show.
const std::string* OfficeBridge::Failure(size_t job) const {
  const Document* document = Find(job);
  return document == nullptr ? nullptr : &document->failure;
}

std::string OfficeBridge::Path(const std::string& name) const { return directory_ + "/" + name; }

bool OfficeBridge::MakeDirectory(std::string& error) {
#if defined(_WIN32)
  error = "this build cannot run LibreOffice";
  return false;
#else
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/lorvex-office-XXXXXX";
  // mkdtemp makes it with mode 0700: the documents and LibreOffice's profile are private.
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a private directory for LibreOffice: " + std::string(std::strerror(errno));
    return false;
  }
  // Stored before the parts are made, so that RemoveDirectory can clear up when one of them fails.
  directory_ = pattern;
  // in holds the copies LibreOffice reads, rtf what it makes of them, converted the results of the
  // RTF conversion, out the final formats; tmp becomes its TMPDIR.
  for (const char* part : {"in", "rtf", "converted", "out", "tmp"}) {
    if (mkdir(Path(part).c_str(), 0700) != 0) {
      error =
          "cannot make a private directory for LibreOffice: " + std::string(std::strerror(errno));
      return false;
    }
  }
  return true;
#endif
}

void OfficeBridge::RemoveDirectory() {
  // Empty means there is no directory, which also makes a second call do nothing. Errors are
  // dropped because the destructor calls this.
  if (directory_.empty()) return;
  std::error_code error;
  fs::remove_all(directory_, error);
  directory_.clear();
}

void OfficeBridge::Run(const RtfConverter& convert) {
  // These point into documents_, so nothing may be added to it while Run is working.
  std::vector<Document*> pending;
  for (Document& document : documents_) {
    if (document.failure.empty()) pending.push_back(&document);
  }
  if (pending.empty()) return;
  auto FailAll = [&pending](const std::string& failure) {
    for (Document* document : pending) {
      if (document->failure.empty()) document->failure = failure;
    }
  };
#if defined(_WIN32)
  FailAll("this build cannot run LibreOffice; save the document as RTF to convert it");
  return;
#endif
  soffice_ = FindSoffice(settings_.soffice);
  if (soffice_.empty()) {
    for (Document* document : pending) {
      // The message names the format that makes LibreOffice necessary: the source if it is not
      // RTF, otherwise the target.
      const bool reads = document->source != &RtfFormat();
      document->failure =
          std::string("needs LibreOffice (soffice) to ") + (reads ? "convert " : "write ") +
          Dotted(reads ? *document->source : *document->target) + "; install libreoffice-writer";
    }
    return;
  }
  if (const int problem = ProgramProblem(soffice_); problem != 0) {
    FailAll("cannot run LibreOffice (" + soffice_ + "): " + std::strerror(problem));
    return;
  }
  std::string error;
  if (!MakeDirectory(error)) {
    FailAll(error);
    RemoveDirectory();
    return;
  }

  // LibreOffice reads copies, named by their place in the batch: nothing is written beside
  // the originals (not even its lock files), and names never collide.
  std::vector<Step> reads;
  for (Document* document : pending) {
    // Subtracting the start gives the document's index: the third one uses in/2.docx, rtf/2.rtf
    // and converted/2.rtf.
    const std::string number = std::to_string(document - documents_.data());
    if (document->source == &RtfFormat()) {
      // LibreOffice does not open an RTF source, so the original is read directly without a copy.
      document->rtf = document->input;
    } else {
      const std::string copy = Path("in/" + number + Dotted(*document->source));
      std::error_code copied;
      fs::copy_file(document->input, copy, copied);
      if (copied) {
        document->failure = "cannot read the document: " + copied.message();
        // Only this document is given up; the rest of the batch goes on.
        continue;
      }
      document->rtf = Path("rtf/" + number + ".rtf");
      reads.push_back({document, copy, document->rtf});
    }
  }
  // The sources may be of mixed formats in one run, as RTF is the target for them all.
  RunOffice(reads, "rtf", Path("rtf"), "read it");

  // Grouped by target because one LibreOffice run takes a single --convert-to filter.
  std::map<const OfficeFormat*, std::vector<Step>> writes;
  for (Document* document : pending) {
    if (!document->failure.empty()) continue;
    const std::string number = std::to_string(document - documents_.data());
    const std::string converted = Path("converted/" + number + ".rtf");
    // The converter returns an empty string on success, which leaves the document in play.
    document->failure = convert(document->rtf, converted);
    if (!document->failure.empty()) continue;
    if (document->target == &RtfFormat()) {
      document->result = converted;
    } else {
      document->result = Path("out/" + number + Dotted(*document->target));
      writes[document->target].push_back({document, converted, document->result});
    }
  }
  for (auto& [format, steps] : writes) {
    RunOffice(steps, format->exportFilter, Path("out"), "write it as " + Dotted(*format));
  }

  // The directory goes first because the raised signal may end the process before the destructor
  // runs.
  if (interruptedBy_ != 0) {
    RemoveDirectory();
    RaiseAgain(interruptedBy_);
  }
}

// Reports through each step's document: failure is set when its file was not made and stays empty
// otherwise. Returns early only when interrupted or when LibreOffice cannot be started.
void OfficeBridge::RunOffice(std::vector<Step>& steps, const char* convertTo,
                             const std::string& outputDir, const std::string& failedAs) {
  std::vector<Step*> pending;
  for (Step& step : steps) pending.push_back(&step);
  const std::string timedOut = "LibreOffice did not finish it within " +
                               std::to_string(settings_.timeoutSeconds) + " seconds";
  // Many together; after a hang, the documents of that run not yet done one by one, so that
  // the one that hangs is found and the others still convert.
  size_t alone = 0;
  while (!pending.empty()) {
    // Also stops a later call: once reading has been interrupted, no run is started to write.
    if (interruptedBy_ != 0) {
      for (Step* step : pending) step->document->failure = "interrupted";
      return;
    }
    const size_t count = alone > 0 ? 1 : std::min(pending.size(), kDocumentsPerRun);
    if (alone > 0) --alone;
    // A profile of its own keeps this run apart from a LibreOffice the user has open, which would
    // otherwise take over the request.
    std::vector<std::string> argv = {
        soffice_,       "-env:UserInstallation=" + FileUrl(Path("profile")),
        "--headless",   "--invisible",
        "--nodefault",  "--nolockcheck",
        "--nologo",     "--norestore",
        "--convert-to", convertTo,
        "--outdir",     outputDir,
    };
    for (size_t i = 0; i < count; ++i) argv.push_back(pending[i]->from);
    ChildProcess office;
    std::string error;
    if (!office.Start(argv, {"TMPDIR=" + Path("tmp")}, Path("office.log"), error)) {
      // A failed start has nothing to do with one document, so all that remain get the same
      // reason.
      for (Step* step : pending) {
        step->document->failure = "cannot run LibreOffice (" + soffice_ + "): " + error;
      }
      return;
    }
    const ChildProcess::End end =
        office.Wait(settings_.timeoutSeconds, [&outputDir] { return CountEntries(outputDir); });
    if (end == ChildProcess::End::Interrupted) interruptedBy_ = office.signal();
    if (end == ChildProcess::End::Stalled && count > 1) {
      // The documents before the last one written are settled (LibreOffice takes them in
      // order); the last one may be cut short and is done again with the rest.
      size_t settled = 0;
      // With five documents and files for 0, 1 and 3, settled is 3: document 2 is marked as
      // failed, the file of 3 is deleted, and 3 and 4 are run singly. With no file at all settled
      // is 0 and all five are run singly.
      for (size_t i = 0; i < count; ++i) {
        if (IsFile(pending[i]->to)) settled = i;
      }
      for (size_t i = 0; i < settled; ++i) {
        if (!IsFile(pending[i]->to))
          pending[i]->document->failure = "LibreOffice cannot " + failedAs;
      }
      std::error_code removed;
      fs::remove(pending[settled]->to, removed);
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(settled));
      // Only the rest of this batch runs singly: if 300 were pending and 256 stalled, the other 44
      // still go together. A single run never enters this branch, so the loop always gets shorter
      // from there.
      alone = count - settled;
      continue;
    }
    for (size_t i = 0; i < count; ++i) {
      Document& document = *pending[i]->document;
      // A document that stalls alone fails even if a file exists, since that file may be cut
      // short. After a normal end the file's existence decides.
      if (end == ChildProcess::End::Stalled) {
        document.failure = timedOut;
      } else if (end == ChildProcess::End::Interrupted) {
        document.failure = "interrupted";
      } else if (!IsFile(pending[i]->to)) {
        document.failure = "LibreOffice cannot " + failedAs;
      }
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
  }
}

// Call only for a job that Take accepted and whose failure is still empty after Run; Find's result
// is used without a null check. Returns an empty string on success.
std::string OfficeBridge::Place(size_t job) const {
  const Document& document = *Find(job);
  if (document.output.empty()) {
    const int error = CopyInto(document.result, stdout);
    // Buffered output may fail only when it is flushed, so the copy alone does not prove that it
    // was written.
    if (error != 0 || std::fflush(stdout) != 0) {
      return "writing standard output failed: " +
             std::string(std::strerror(error != 0 ? error : errno));
    }
    return "";
  }
  OutputFile output;
  // Cleared so that the message cannot show an error left over from an earlier call.
  errno = 0;
  if (output.Create(document.output.c_str()) == 0) {
    return "cannot write " + document.output + ": " + std::strerror(errno);
  }
  const int error = CopyInto(document.result, output.stream());
  if (error != 0) {
    output.Discard();
    return "writing " + document.output + " failed; it was left unchanged: " + std::strerror(error);
  }
  // The output counts as written only once this succeeds; until then a failure leaves the old file
  // in place.
  if (output.Commit() != 0) {
    return "writing " + document.output + " failed; it was left unchanged: " + std::strerror(errno);
  }
  return "";
}

}  // namespace lorvex::cli
