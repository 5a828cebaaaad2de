// lorvex convert's way through LibreOffice for word processor documents (.doc, .docx, .odt,
// and .wpd, .sxw to read): LibreOffice turns each into RTF, the library converts the RTF, and
// LibreOffice writes the result in the document's own format or the one asked for. All of it
// happens in a private directory (with LibreOffice's own user profile, home and temporary
// folder, so that a LibreOffice the user has open is never touched) that is removed when the
// batch is done, by a terminating signal, or by the next run when this one was killed.
// LibreOffice runs without network where the system allows it (and with a profile that
// fetches no linked content everywhere), under a memory bound, and what it writes is checked
// to be whole before it is used.
#ifndef LORVEX_TOOLS_OFFICE_BRIDGE_H_
#define LORVEX_TOOLS_OFFICE_BRIDGE_H_

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "office_formats.h"
#include "option_parser.h"

namespace lorvex::cli {

struct OfficeSettings {
  std::string soffice;       // --soffice; empty: $LORVEX_SOFFICE, else soffice on PATH
  std::string format;        // --format; empty: the output's extension or the input's format
  int timeoutSeconds = 120;  // how long LibreOffice may spend on one document
};

// The options of the bridge, each one line in parser.
void AddOfficeOptions(OptionParser& parser, OfficeSettings& settings);

class OfficeBridge final {
 public:
  // Converts the RTF file input (empty: standard input) into the RTF file output; returns why
  // it failed, or "".
  using RtfConverter =
      std::function<std::string(const std::string& input, const std::string& output)>;

  explicit OfficeBridge(const OfficeSettings& settings) : settings_(settings) {}
  ~OfficeBridge();
  OfficeBridge(const OfficeBridge&) = delete;
  OfficeBridge& operator=(const OfficeBridge&) = delete;

  // Takes the conversion of input (empty: standard input) into output (empty: standard
  // output) when it needs LibreOffice: a word processor document, or RTF to be written in
  // another format. false leaves it to the RTF conversion.
  bool Take(size_t job, const std::string& input, const std::string& output, bool inPlace);
  // Converts every document taken, with one LibreOffice process for each format that it reads
  // and one for each format it writes (a few hundred documents to a process), into the
  // private directory. SIGINT, SIGTERM and SIGHUP stop it at the next document (interrupted()).
  void Run(const RtfConverter& convert);
  // Told a line that says how far the work with LibreOffice is, as it goes.
  void SetProgress(std::function<void(const std::string& line)> progress) {
    progress_ = std::move(progress);
  }
  // The signal that stopped Run, or 0; once stopped, no document is converted.
  int interrupted() const { return interruptedBy_; }
  // Why the job failed ("" when it is converted, ready to be placed); null for a job not taken.
  const std::string* Failure(size_t job) const;
  // Puts the converted document of a job whose Failure is "" in its output's place, complete
  // or not at all; returns why it failed, or "". Jobs may be placed on several threads.
  std::string Place(size_t job) const;

 private:
  struct Document {
    size_t job;
    std::string input, output;
    const OfficeFormat* source;
    const OfficeFormat* target;
    bool inPlace;
    std::string rtf;     // the RTF that the library converts
    std::string result;  // the finished document in the private directory
    std::string failure;
  };
  // One file that LibreOffice converts: from, into the file to.
  struct Step {
    Document* document;
    std::string from, to;
  };

  // What LibreOffice does in one RunOffice.
  struct Pass {
    const char* inputFilter;  // LibreOffice's name of the format it reads
    const char* convertTo;    // its --convert-to argument
    const OfficeFormat* writes;
    std::string outputDir;
    std::string failedAs;  // what did not happen: "read it", "write it as .docx"
    std::string doing;     // for the progress line: "reading"
  };

  std::string FormatProblem(const Document& document) const;
  bool MakeDirectory(std::string& error);
  void RemoveDirectory();
  std::string Path(const std::string& name) const;
  // Runs LibreOffice over steps for pass; steps that fail get their failure set.
  void RunOffice(std::vector<Step>& steps, const Pass& pass);
  // Whether a terminating signal came (taken from held, which holds them meanwhile).
  bool Interrupted();
  void ShowProgress(const std::string& doing, size_t done);
  const Document* Find(size_t job) const;

  OfficeSettings settings_;
  std::string soffice_;
  std::string directory_;  // the private directory; empty until made
  std::vector<Document> documents_;
  std::map<size_t, size_t> byJob_;  // job -> its document
  std::function<void(const std::string&)> progress_;
  size_t stepsDone_ = 0, stepsTotal_ = 0;
  int fruitlessRuns_ = 0;  // runs in a row that ended badly having written nothing
  bool officeDead_ = false;
  HeldSignals* held_ = nullptr;  // during Run
  int interruptedBy_ = 0;
};

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_OFFICE_BRIDGE_H_
