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
#include "signal_cleanup.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace lorvex::cli {
namespace {

namespace fs = std::filesystem;

// As far as an RTF document's leading whitespace may go, and enough for every signature.
constexpr size_t kSniffBytes = 4096;
// Documents per LibreOffice run: a whole archive at once would pass the argument size limit.
constexpr size_t kDocumentsPerRun = 256;
// LibreOffice's address space: ample for large documents, a bound for a decompression bomb.
constexpr uint64_t kOfficeAddressSpace = uint64_t{4} << 30;
// Runs in a row that end badly having written nothing, after which LibreOffice is taken not to
// start at all.
constexpr int kFruitlessRunsToStop = 2;
constexpr char kDirectoryPrefix[] = "lorvex-office-";
// Who made a private directory: "PID START", START the process's start time, so that a reused
// process id is not taken for the owner.
constexpr char kOwnerFile[] = "owner";

// The profile LibreOffice starts with: links to external content are not followed, and what
// it would fetch anyway goes to a proxy at a closed port of this machine.
constexpr char kProfileSettings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
    "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\">"
    "<prop oor:name=\"BlockUntrustedRefererLinks\" oor:op=\"fuse\"><value>true</value></prop>"
    "</item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\">"
    "<prop oor:name=\"DisableMacrosExecution\" oor:op=\"fuse\"><value>true</value></prop>"
    "</item>\n"
    "<item oor:path=\"/org.openoffice.Inet/Settings\">"
    "<prop oor:name=\"ooInetProxyType\" oor:op=\"fuse\"><value>1</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Inet/Settings\">"
    "<prop oor:name=\"ooInetHTTPProxyName\" oor:op=\"fuse\"><value>127.0.0.1</value></prop>"
    "</item>\n"
    "<item oor:path=\"/org.openoffice.Inet/Settings\">"
    "<prop oor:name=\"ooInetHTTPProxyPort\" oor:op=\"fuse\"><value>9</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Inet/Settings\">"
    "<prop oor:name=\"ooInetHTTPSProxyName\" oor:op=\"fuse\"><value>127.0.0.1</value></prop>"
    "</item>\n"
    "<item oor:path=\"/org.openoffice.Inet/Settings\">"
    "<prop oor:name=\"ooInetHTTPSProxyPort\" oor:op=\"fuse\"><value>9</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Inet/Settings\">"
    "<prop oor:name=\"ooInetFTPProxyName\" oor:op=\"fuse\"><value>127.0.0.1</value></prop>"
    "</item>\n"
    "<item oor:path=\"/org.openoffice.Inet/Settings\">"
    "<prop oor:name=\"ooInetFTPProxyPort\" oor:op=\"fuse\"><value>9</value></prop></item>\n"
    "</oor:items>\n";

// LibreOffice's filter names of the formats it reads: named, a document it cannot read in
// its format fails instead of being read as plain text.
struct InputFilter {
  const char* extension;
  const char* filter;
};
constexpr InputFilter kInputFilters[] = {
    {"rtf", "Rich Text Format"}, {"docx", "MS Word 2007 XML"}, {"odt", "writer8"},
    {"doc", "MS Word 97"},       {"wpd", "WordPerfect"},       {"sxw", "StarOffice XML (Writer)"},
};

const char* InputFilterOf(const OfficeFormat& format) {
  for (const InputFilter& row : kInputFilters) {
    if (std::strcmp(row.extension, format.extension) == 0) return row.filter;
  }
  return nullptr;
}

// The word processor format of a document by its first bytes, or null. A ZIP package is an
// OpenDocument or StarOffice text by its leading mimetype entry, else Office Open XML; wrong
// is set for a package of another OpenDocument kind.
const OfficeFormat* FormatOfContent(const std::string& start, bool& wrong) {
  wrong = false;
  for (const char* extension : {"doc", "wpd", "docx"}) {
    const OfficeFormat* format = FormatNamed(extension);
    if (start.compare(0, format->signature.size(), format->signature) != 0) continue;
    if (format->signature != FormatNamed("docx")->signature) return format;
    // The mimetype entry, stored: its name at 30, its content right after.
    if (start.size() < 38 || start.compare(30, 8, "mimetype") != 0) return format;
    const std::string mime = start.substr(38, 64);
    if (mime.compare(0, 39, "application/vnd.oasis.opendocument.text") == 0)
      return FormatNamed("odt");
    if (mime.compare(0, 30, "application/vnd.sun.xml.writer") == 0) return FormatNamed("sxw");
    if (mime.compare(0, 11, "application") == 0) wrong = true;
    return wrong ? nullptr : format;
  }
  return nullptr;
}

// Whether a file is whole in the format LibreOffice was to write: RTF ends with its closing
// brace, a ZIP package has its end record, a compound file its header and whole sectors.
bool IsWhole(const std::string& path, const OfficeFormat& format) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::string head(512, '\0'), tail;
  head.resize(std::fread(head.data(), 1, head.size(), file));
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  // The end record of a ZIP file with the longest comment fits in the last 65557 bytes.
  const long tailBytes = std::min<long>(size, 65557);
  if (size > 0 && std::fseek(file, size - tailBytes, SEEK_SET) == 0) {
    tail.resize(static_cast<size_t>(tailBytes));
    tail.resize(std::fread(tail.data(), 1, tail.size(), file));
  }
  std::fclose(file);
  if (size <= 0 || head.compare(0, format.signature.size(), format.signature) != 0) return false;
  if (&format == &RtfFormat()) {
    const size_t last = tail.find_last_not_of(" \t\r\n");
    return last != std::string::npos && tail[last] == '}';
  }
  if (format.signature == FormatNamed("doc")->signature) {
    // The sector size is 2 to the power at offset 30: 512 or 4096.
    const int shift = static_cast<unsigned char>(head.size() > 30 ? head[30] : 0);
    return (shift == 9 || shift == 12) && size % (long{1} << shift) == 0;
  }
  const size_t end = tail.rfind("PK\x05\x06");
  return end != std::string::npos && end + 22 <= tail.size();
}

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

// The directories PATH names; without PATH, the system's own list of the standard utilities'
// directories (never the current directory).
std::string SearchPath() {
  const char* path = std::getenv("PATH");
  if (path != nullptr) return path;
#if defined(_WIN32)
  return "";
#else
  std::string standard(confstr(_CS_PATH, nullptr, 0), '\0');
  if (standard.empty()) return "/bin:/usr/bin";
  confstr(_CS_PATH, standard.data(), standard.size());
  standard.pop_back();
  return standard;
#endif
}

// LibreOffice's program, whose name is set in name: the one named (by --soffice or
// $LORVEX_SOFFICE; a name without a directory is looked up on PATH), else soffice on PATH. ""
// when there is none.
std::string FindSoffice(const std::string& named, std::string& name) {
  name = named;
  if (name.empty()) {
    const char* variable = std::getenv("LORVEX_SOFFICE");
    name = variable != nullptr && *variable != 0 ? variable : "soffice";
  }
  if (name.find('/') != std::string::npos) return name;
  const std::string directories = SearchPath();
  size_t begin = 0;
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

std::string SignalName(int signal) {
#if defined(_WIN32)
  return "signal " + std::to_string(signal);
#else
  const char* name = strsignal(signal);
  return name != nullptr ? name : "signal " + std::to_string(signal);
#endif
}

#if !defined(_WIN32)
// The start time of a process (in clock ticks since boot), or "" when it is not running.
std::string ProcessStart(long pid) {
  std::string stat;
  if (FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "rb")) {
    char buffer[1024];
    stat.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
    std::fclose(file);
  }
  // The fields after the command's name, which may hold anything, begin after its last ')'.
  size_t at = stat.rfind(')');
  for (int field = 2; at != std::string::npos && field < 22; ++field) at = stat.find(' ', at + 1);
  if (at == std::string::npos) return "";
  return stat.substr(at + 1, stat.find(' ', at + 1) - at - 1);
}

// Removes the private directories under base that this user's runs left when they were killed
// (their owner no longer runs); a directory that names no owner yet is being made.
void RemoveStaleDirectories(const std::string& base) {
  std::error_code error;
  for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() != sizeof kDirectoryPrefix - 1 + 6 || name.rfind(kDirectoryPrefix, 0) != 0)
      continue;
    struct stat info;
    if (lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid()) {
      continue;
    }
    FILE* owner = std::fopen((it->path() / kOwnerFile).c_str(), "rb");
    if (owner == nullptr) continue;
    long pid = 0;
    char start[32] = {};
    const bool named = std::fscanf(owner, "%ld %31s", &pid, start) == 2 && pid > 0;
    std::fclose(owner);
    if (!named) continue;
    const bool running = kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    if (running && ProcessStart(pid) == start) continue;
    std::error_code removed;
    fs::remove_all(it->path(), removed);
  }
}

// The directories where LibreOffice puts its single-instance sockets.
constexpr const char* kPipeDirectories[] = {"/tmp", "/var/tmp"};

std::string PipePrefix() { return "OSL_PIPE_" + std::to_string(getuid()) + "_SingleOfficeIPC_"; }

// This user's LibreOffice sockets.
std::vector<std::string> OfficePipes() {
  std::vector<std::string> pipes;
  const std::string prefix = PipePrefix();
  for (const char* directory : kPipeDirectories) {
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
      if (it->path().filename().string().rfind(prefix, 0) == 0) pipes.push_back(it->path());
    }
  }
  return pipes;
}

// Removes the sockets that a LibreOffice run left (those not in before that no process
// listens on any more): a killed LibreOffice never removes its own.
void RemoveLeftPipes(const std::vector<std::string>& before) {
  for (const std::string& pipe : OfficePipes()) {
    if (std::find(before.begin(), before.end(), pipe) != before.end()) continue;
    struct stat info;
    sockaddr_un address = {};
    if (lstat(pipe.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
        pipe.size() >= sizeof address.sun_path) {
      continue;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, pipe.c_str(), pipe.size() + 1);
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) continue;
    const bool refused =
        connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno == ECONNREFUSED;
    close(probe);
    if (refused) unlink(pipe.c_str());
  }
}
#endif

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

bool OfficeBridge::Take(size_t job, const std::string& input, const std::string& output,
                        bool inPlace) {
  const OfficeFormat* source = &RtfFormat();
  std::string failure;
  if (!input.empty()) {
    // A file that cannot be read, or is neither RTF nor an office document, is the RTF
    // conversion's to report.
    std::string start;
    if (!CanReadStartTwice(input) || !ReadStart(input, start)) return false;
    if (!StartsLikeRtf(start)) {
      const OfficeFormat* named = FormatOfPath(input);
      if (named == nullptr || named == &RtfFormat()) return false;
      // The content says the format, whatever the name: it is what LibreOffice is told to read
      // and what it writes back.
      bool wrong = false;
      source = FormatOfContent(start, wrong);
      // A document LibreOffice cannot recognise would be read as plain text: refused here.
      if (source == nullptr) {
        source = named;
        failure = "not a " + Dotted(*named) + " document";
      }
    }
  }
  const OfficeFormat* target = source;
  if (!settings_.format.empty()) {
    target = FormatNamed(settings_.format);
  } else if (!output.empty() && !inPlace && failure.empty()) {
    const OfficeFormat* named = FormatOfPath(output);
    // An output named like the input asks for the input's own format.
    if (named != nullptr && named->exportFilter != nullptr &&
        (named != FormatOfPath(input) || source == &RtfFormat())) {
      target = named;
    }
  }
  if (source == &RtfFormat() && target == &RtfFormat()) return false;
  byJob_[job] = documents_.size();
  documents_.push_back({job, input, output, source, target, inPlace, {}, {}, failure});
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
  auto Fail = [&error](const std::string& what) {
    error = "cannot make a private directory for LibreOffice: " + what;
    return false;
  };
  const char* variable = std::getenv("TMPDIR");
  std::error_code absolute;
  // Absolute, since LibreOffice is given it as a URL, and runs elsewhere.
  const std::string base =
      fs::absolute(variable != nullptr && *variable != 0 ? variable : "/tmp", absolute)
          .lexically_normal()
          .string();
  if (absolute) return Fail(absolute.message());
  RemoveStaleDirectories(base);
  std::string pattern = (fs::path(base) / kDirectoryPrefix).string() + "XXXXXX";
  // mkdtemp makes it with mode 0700: the documents and LibreOffice's profile are private.
  if (mkdtemp(pattern.data()) == nullptr) return Fail(std::strerror(errno));
  directory_ = pattern;
  RegisterPrivateDirectory(directory_.c_str());
  for (const char* part :
       {"in", "rtf", "converted", "out", "tmp", "home", "profile", "profile/user"}) {
    if (mkdir(Path(part).c_str(), 0700) != 0) return Fail(std::strerror(errno));
  }
  FILE* settings = std::fopen(Path("profile/user/registrymodifications.xcu").c_str(), "wb");
  FILE* owner = std::fopen(Path(kOwnerFile).c_str(), "wb");
  bool written = settings != nullptr && owner != nullptr &&
                 std::fputs(kProfileSettings, settings) >= 0 &&
                 std::fprintf(owner, "%ld %s\n", static_cast<long>(getpid()),
                              ProcessStart(getpid()).c_str()) > 0;
  if (settings != nullptr) written &= std::fclose(settings) == 0;
  if (owner != nullptr) written &= std::fclose(owner) == 0;
  if (!written) return Fail(std::strerror(errno != 0 ? errno : EIO));
  return true;
#endif
}

void OfficeBridge::RemoveDirectory() {
  if (directory_.empty()) return;
  std::error_code error;
  fs::remove_all(directory_, error);
  ReleasePrivateDirectory();
  directory_.clear();
}

bool OfficeBridge::Interrupted() {
  if (interruptedBy_ == 0 && held_ != nullptr) interruptedBy_ = held_->Take();
  return interruptedBy_ != 0;
}

void OfficeBridge::ShowProgress(const std::string& doing, size_t done) {
  if (!progress_) return;
  progress_("LibreOffice " + std::to_string(done) + "/" + std::to_string(stepsTotal_) + ": " +
            doing);
}

void OfficeBridge::Run(const RtfConverter& convert) {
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
  std::string name;
  soffice_ = FindSoffice(settings_.soffice, name);
  if (soffice_.empty() && name != "soffice") {
    FailAll("cannot run LibreOffice (" + name + "): not found on PATH");
    return;
  }
  if (soffice_.empty()) {
    for (Document* document : pending) {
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
  // Until the end, a terminating signal stops the work between two steps, and the private
  // directory is removed by the caller's cleanup.
  HeldSignals held;
  held_ = &held;
  struct Release {
    HeldSignals*& held;
    ~Release() { held = nullptr; }
  } release{held_};
  std::string error;
  if (!MakeDirectory(error)) {
    FailAll(error);
    RemoveDirectory();
    return;
  }

  // LibreOffice reads copies, named by their place in the batch: nothing is written beside
  // the originals (not even its lock files), and names never collide.
  std::map<const OfficeFormat*, std::vector<Step> > reads;
  for (Document* document : pending) {
    const std::string number = std::to_string(document - documents_.data());
    if (document->source == &RtfFormat()) {
      document->rtf = document->input;
      continue;
    }
    const std::string copy = Path("in/" + number + Dotted(*document->source));
    FILE* in = std::fopen(document->input.c_str(), "rb");
    if (in == nullptr) {
      document->failure = "cannot read the document: " + std::string(std::strerror(errno));
      continue;
    }
    std::fclose(in);
    // The document opens: a failure now is the private directory's disk.
    FILE* out = std::fopen(copy.c_str(), "wb");
    int copyError = out == nullptr ? errno : CopyInto(document->input, out);
    if (out != nullptr && std::fclose(out) != 0 && copyError == 0) copyError = errno;
    if (copyError != 0) {
      document->failure =
          "cannot copy it into " + directory_ + " (TMPDIR): " + std::strerror(copyError);
      continue;
    }
    document->rtf = Path("rtf/" + number + ".rtf");
    reads[document->source].push_back({document, copy, document->rtf});
  }
  stepsTotal_ = 0;
  for (const auto& [format, steps] : reads) stepsTotal_ += steps.size();
  for (Document* document : pending) stepsTotal_ += document->target != &RtfFormat();
  for (auto& [format, steps] : reads) {
    RunOffice(steps, {InputFilterOf(*format), "rtf:Rich Text Format", &RtfFormat(), Path("rtf"),
                      "read it", "reading"});
  }

  std::map<const OfficeFormat*, std::vector<Step> > writes;
  for (Document* document : pending) {
    if (!document->failure.empty()) continue;
    if (Interrupted()) break;
    const std::string number = std::to_string(document - documents_.data());
    const std::string converted = Path("converted/" + number + ".rtf");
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
    RunOffice(steps, {InputFilterOf(RtfFormat()), format->exportFilter, format, Path("out"),
                      "write it as " + Dotted(*format), "writing " + Dotted(*format) + " of"});
  }
  if (Interrupted()) {
    FailAll("interrupted");
    RemoveDirectory();
  }
}

void OfficeBridge::RunOffice(std::vector<Step>& steps, const Pass& pass) {
  // Many together; the documents of a run that went wrong are done again one by one, so that
  // the one that hangs or crashes LibreOffice is found and the others still convert.
  std::vector<Step*> batch, alone;
  for (Step& step : steps) batch.push_back(&step);
  const std::string timedOut = "LibreOffice did not finish it within " +
                               std::to_string(settings_.timeoutSeconds) + " seconds";
  while (!batch.empty() || !alone.empty()) {
    std::vector<Step*>& from = alone.empty() ? batch : alone;
    const size_t count = &from == &alone ? 1 : std::min(batch.size(), kDocumentsPerRun);
    std::vector<Step*> run(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(count));
    from.erase(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(count));
    if (officeDead_ || Interrupted()) {
      for (Step* step : run)
        step->document->failure = officeDead_ ? "LibreOffice does not start" : "interrupted";
      continue;
    }
    ShowProgress(pass.doing + " " + run.front()->document->input, stepsDone_);
    std::vector<std::string> argv = {
        soffice_,
        "-env:UserInstallation=" + FileUrl(Path("profile")),
        "--headless",
        "--invisible",
        "--nodefault",
        "--nolockcheck",
        "--nologo",
        "--norestore",
        std::string("--infilter=") + pass.inputFilter,
        "--convert-to",
        pass.convertTo,
        "--outdir",
        FileUrl(pass.outputDir),
    };
    for (Step* step : run) argv.push_back(FileUrl(step->from));
    ChildSettings child;
    const char* path = std::getenv("PATH");
    child.environment = {"TMPDIR=" + Path("tmp"),
                         "HOME=" + Path("home"),
                         "XDG_CONFIG_HOME=" + Path("home/.config"),
                         "XDG_CACHE_HOME=" + Path("home/.cache"),
                         "XDG_DATA_HOME=" + Path("home/.local/share"),
                         "PATH=" + (path != nullptr ? std::string(path) : SearchPath())};
    child.logPath = Path("office.log");
    child.withoutNetwork = true;
    child.addressSpaceBytes = kOfficeAddressSpace;
#if !defined(_WIN32)
    const std::vector<std::string> pipesBefore = OfficePipes();
#endif
    ChildProcess office;
    std::string error;
    if (!office.Start(argv, child, error)) {
      for (Step* step : run) {
        step->document->failure = "cannot run LibreOffice (" + soffice_ + "): " + error;
      }
      continue;
    }
    const size_t doneBefore = stepsDone_;
    const size_t entriesBefore = CountEntries(pass.outputDir);
    const ChildProcess::End end = office.Wait(settings_.timeoutSeconds, [&] {
      const size_t entries = CountEntries(pass.outputDir);
      const size_t written = entries > entriesBefore ? entries - entriesBefore : 0;
      const size_t now = std::min(written, run.size() - 1);
      if (doneBefore + now != stepsDone_) {
        stepsDone_ = doneBefore + now;
        ShowProgress(pass.doing + " " + run[now]->document->input, stepsDone_);
      }
      return entries;
    });
#if !defined(_WIN32)
    RemoveLeftPipes(pipesBefore);
#endif
    stepsDone_ = doneBefore;
    if (end == ChildProcess::End::Interrupted) {
      interruptedBy_ = office.signal();
      for (Step* step : run) step->document->failure = "interrupted";
      continue;
    }
    const bool clean = end == ChildProcess::End::Exited && office.status() == 0;
    // LibreOffice takes the documents in order: after a bad end, the last one it wrote may be
    // cut short.
    size_t lastWritten = run.size();
    bool wroteAny = false;
    for (size_t i = 0; i < run.size(); ++i) {
      if (IsFile(run[i]->to)) {
        lastWritten = i;
        wroteAny = true;
      }
    }
    fruitlessRuns_ = wroteAny || clean ? 0 : fruitlessRuns_ + 1;
    if (fruitlessRuns_ >= kFruitlessRunsToStop) officeDead_ = true;
    for (size_t i = 0; i < run.size(); ++i) {
      Step& step = *run[i];
      const bool trusted = clean || i != lastWritten;
      if (trusted && IsWhole(step.to, *pass.writes)) {
        ++stepsDone_;
        continue;
      }
      const bool written = IsFile(step.to);
      std::error_code removed;
      fs::remove(step.to, removed);
      if (run.size() > 1) {
        alone.push_back(&step);
      } else if (end == ChildProcess::End::Stalled) {
        step.document->failure = timedOut;
      } else if (officeDead_) {
        step.document->failure = "LibreOffice does not start";
      } else if (office.endedBy() != 0) {
        step.document->failure = "LibreOffice cannot " + pass.failedAs +
                                 " (it crashed: " + SignalName(office.endedBy()) + ")";
      } else if (office.status() != 0) {
        step.document->failure = "LibreOffice cannot " + pass.failedAs + " (it exited with " +
                                 std::to_string(office.status()) + ")";
      } else if (written) {
        step.document->failure =
            "LibreOffice cannot " + pass.failedAs + " (what it wrote is incomplete)";
      } else {
        step.document->failure = "LibreOffice cannot " + pass.failedAs;
      }
    }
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
