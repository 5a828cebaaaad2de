// The lorvex convert command, run as a process in a scratch directory through a POSIX shell.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "lorvex.h"
#include "testing/tool_runs.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

using lorvex::testing::CliResult;
using lorvex::testing::ExitCode;
using lorvex::testing::ReadFile;
using lorvex::testing::WriteFile;

// Gives each test a fresh scratch directory. Commands run in work_, while the captured streams and
// the prepared standard input lie one level up in root_, so a listing of work_ shows what the test
// and the tool put there and nothing of the harness.
class ConvertCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    GTEST_SKIP() << "runs the tool through a POSIX shell";
#else
    // mkdtemp overwrites the X's in place, so the name has to be a writable array rather than a
    // pointer to a literal.
    char name[] = "/tmp/lorvex-convert-cli-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    work_ = root_ / "work";
    fs::create_directory(work_);
#endif
  }
  void TearDown() override {
    // root_ stays empty when SetUp skipped or could not make the directory, and then there is
    // nothing to remove.
    if (!root_.empty()) fs::remove_all(root_);
  }

  void Write(const std::string& name, const std::string& data) const {
    WriteFile((work_ / name).string(), data);
  }
  std::string Read(const std::string& name) const { return ReadFile((work_ / name).string()); }

  // Lists one level, subdirectories included, by bare name. Comparing the whole set is how the
  // tests notice a leftover temporary file whose name they cannot know.
  std::set<std::string> Names(const fs::path& dir) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Runs "lorvex convert ARGS" in the work directory; input, when given, is its standard input
  // (through a pipe).
  // limit: the shell's "ulimit -f" command that precedes the run, or "".
  CliResult Run(const std::string& arguments, const std::string* input = nullptr,
                const std::string& limit = "") const {
    // limit is pasted in front of the command as shell text, so it must bring its own separator or
    // work as a prefix. A "ulimit" placed here is inherited by the tool because both run under the
    // same shell.
    std::string command = "cd '" + work_.string() + "' && " + limit;
    if (input != nullptr) {
      WriteFile((root_ / "stdin").string(), *input);
      // Going through cat makes the tool's standard input a pipe, not a seekable file. The shell
      // reports the status of the last command in a pipeline, which is the tool's.
      command += "cat '" + (root_ / "stdin").string() + "' | ";
    }
    command += std::string(LORVEX_CLI_PATH) + " convert " + arguments + " >'" +
               (root_ / "stdout").string() + "' 2>'" + (root_ / "stderr").string() + "'";
    int status = std::system(command.c_str());
    return {ExitCode(status), ReadFile((root_ / "stdout").string()),
            ReadFile((root_ / "stderr").string())};
  }

  fs::path root_;
  fs::path work_;
};

TEST_F(ConvertCommandTest, BadArgumentsAreUsageErrors) {
  struct Case {
    const char* name;
    const char* arguments;
    const char* message;
  };
  // The message is a fragment to be found in the error output, not the full text. The two input
  // files exist, so none of these cases can fail merely because a document is missing.
  const Case kCases[] = {
      {"no_charsets", "a.rtf", "--to is needed"},
      {"no_target", "--from VNI a.rtf", "--to is needed"},
      {"backup_control", "--to UNICODE --in-place --backup=sometimes a.rtf", "--backup takes"},
      {"copy_without_dir", "--to UNICODE --in-place --copy-unconverted a.rtf", "--output-dir"},
      {"nul_without_list", "--to UNICODE -0 a.rtf", "--files-from"},
      {"unknown_charset", "--from VNI --to KOI8 a.rtf", "unknown charset 'KOI8' for --to"},
      {"missing_value", "--to UNICODE a.rtf --from", "--from needs a value"},
      {"unknown_option", "--from VNI --to UNICODE --fast a.rtf", "unknown option '--fast'"},
      {"several_files", "--from VNI --to UNICODE a.rtf b.rtf", "several files need"},
      {"output_with_several", "--from VNI --to UNICODE a.rtf b.rtf -o x.rtf", "-o takes a single"},
      {"two_modes", "--from VNI --to UNICODE --in-place --output-dir d a.rtf", "one of"},
      {"stdin_with_files", "--from VNI --to UNICODE --output-dir d - a.rtf", "standard input"},
      {"stdin_in_place", "--from VNI --to UNICODE --in-place", "standard input"},
  };
  Write("a.rtf", "{\\rtf1 a}");
  Write("b.rtf", "{\\rtf1 b}");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CliResult result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // A rejected command line must leave no trace: neither x.rtf nor the directory d may appear,
    // and the inputs remain.
    EXPECT_EQ(Names(work_), (std::set<std::string>{"a.rtf", "b.rtf"}));
  }
  CliResult help = Run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: lorvex convert"), std::string::npos);
}

TEST_F(ConvertCommandTest, EachFailureIsReportedWithItsFileAndLeavesNoPartialOutput) {
  Write("a.rtf", "{\\rtf1 a}");
  // The missing file comes first, so the a.rtf found in out below shows that the run went on after
  // the failure. The exit code is 1 for a failed file, against 2 for a usage error.
  CliResult missing = Run("--from VNI --to UNICODE --output-dir out missing.rtf a.rtf");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("missing.rtf: cannot read the document: No such file"),
            std::string::npos)
      << missing.err;

  // With -o a missing parent directory is an error, whereas --output-dir creates the directory it
  // is given, as out was above.
  CliResult unwritable = Run("--from VNI --to UNICODE a.rtf -o nowhere/x.rtf");
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find("a.rtf: cannot write nowhere/x.rtf: No such file"),
            std::string::npos)
      << unwritable.err;
  EXPECT_EQ(Read("a.rtf"), "{\\rtf1 a}");

  // The same base name twice would overwrite the first conversion.
  fs::create_directory(work_ / "sub");
  Write("sub/a.rtf", "{\\rtf1 b}");
  // Files named directly lose their folder in the output directory, so both inputs would become
  // out2/a.rtf. The later one is refused.
  CliResult clash = Run("--from VNI --to UNICODE --output-dir out2 a.rtf sub/a.rtf");
  EXPECT_EQ(clash.exitCode, 1);
  EXPECT_NE(clash.err.find("sub/a.rtf: another input of the same name"), std::string::npos)
      << clash.err;
  // Holds for both runs: the one good conversion is there and no partial file lies beside it.
  for (const std::string dir : {"out", "out2"}) {
    for (const std::string& name : Names(work_ / dir)) EXPECT_EQ(name, "a.rtf") << dir;
  }
}

TEST_F(ConvertCommandTest, ProgressIsShownOnATerminalOnlyForSeveralFilesAndNotWhenQuiet) {
  if (std::system("script --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  Write("a.rtf", "{\\rtf1 a}");
  Write("b.rtf", "{\\rtf1 b}");
  // script(1) gives the command a terminal; its standard output is the terminal's output.
  auto onTerminal = [&](const std::string& arguments) {
    // The tool's standard output is discarded inside the quoted command, so the text that script
    // passes on is what the tool wrote to the terminal as its error stream. The last /dev/null
    // takes the place of script's log file.
    std::string command = "cd '" + work_.string() + "' && script -qec \"" + LORVEX_CLI_PATH +
                          " convert " + arguments + " >/dev/null\" /dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
    return text;
  };
  // The counter shows finished files and the name shows the current one, so "[1/2] b.rtf" appears
  // once a.rtf is done.
  EXPECT_NE(onTerminal("--from VNI --to UNICODE --output-dir out a.rtf b.rtf").find("[1/2] b.rtf"),
            std::string::npos);
  EXPECT_EQ(
      onTerminal("--from VNI --to UNICODE --quiet --output-dir out a.rtf b.rtf").find("[1/2]"),
      std::string::npos);
  EXPECT_EQ(onTerminal("--from VNI --to UNICODE a.rtf").find("[0/1]"), std::string::npos);
  // Without a terminal there is no progress line either.
  EXPECT_EQ(Run("--from VNI --to UNICODE --output-dir out a.rtf b.rtf").err.find("[1/2]"),
            std::string::npos);
}

// The tests below need the real conversion.

std::string MemConvert(int from, int to, const std::string& document, int fontOption) {
  // Converts in this process through the library, to give the reference that the command's output
  // is compared with. outputSize goes in as the capacity, 16 bytes per input byte plus 1024, and
  // comes back as the size used.
  std::vector<unsigned char> input(document.begin(), document.end());
  std::vector<unsigned char> output(document.size() * 16 + 1024);
  int inputLength = static_cast<int>(input.size());
  int outputSize = static_cast<int>(output.size());
  if (RtfMemConvert(from, to, input.data(), output.data(), &inputLength, &outputSize, fontOption) !=
      LORVEX_OK) {
    // This text cannot equal a converted document, so a comparison with one fails visibly.
    return "(failed)";
  }
  // The size reported counts a terminator, which the tool's files do not contain, hence the one
  // byte less.
  return std::string(output.begin(), output.begin() + (outputSize - 1));
}

// In VNI a base letter is followed by a byte for its marks. Here the e and its \'e4 are in
// different groups, so the conversion has to join them across the start of bold text.
const char kVniDocument[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 VNI-Times;}}\\f0 Vie{\\b \\'e4}t Nam}";

TEST_F(ConvertCommandTest, ConvertsOneFileStandardInputAndManyFiles) {
  InitLorvex();
  // One reference serves all the routes below: a named file, standard input with and without "-",
  // an output directory and in-place replacement must give the same bytes.
  const std::string want = MemConvert(LORVEX_VNI, LORVEX_UNICODE, kVniDocument, 0);
  Write("a.rtf", kVniDocument);
  Write("b.rtf", kVniDocument);

  EXPECT_EQ(Run("--from VNI --to UNICODE a.rtf -o one.rtf").exitCode, 0);
  EXPECT_TRUE(Read("one.rtf") == want);
  CliResult toStdout = Run("--from vni --to unicode a.rtf");
  EXPECT_EQ(toStdout.exitCode, 0);
  EXPECT_TRUE(toStdout.out == want);
  const std::string document = kVniDocument;
  CliResult piped = Run("--from VNI --to UNICODE", &document);
  EXPECT_EQ(piped.exitCode, 0);
  EXPECT_TRUE(piped.out == want);
  EXPECT_EQ(Run("--from VNI --to UNICODE - -o piped.rtf", &document).exitCode, 0);
  EXPECT_TRUE(Read("piped.rtf") == want);

  CliResult copies = Run("--from VNI --to UNICODE --output-dir out/new a.rtf b.rtf");
  EXPECT_EQ(copies.exitCode, 0);
  EXPECT_EQ(copies.err, "");
  EXPECT_TRUE(Read("out/new/a.rtf") == want);
  EXPECT_TRUE(Read("out/new/b.rtf") == want);
  EXPECT_EQ(Read("a.rtf"), kVniDocument);

  // In-place comes last because it overwrites the inputs that the earlier steps read.
  EXPECT_EQ(Run("--from VNI --to UNICODE --in-place a.rtf b.rtf").exitCode, 0);
  EXPECT_TRUE(Read("a.rtf") == want);
  EXPECT_TRUE(Read("b.rtf") == want);
  EXPECT_EQ(Names(work_), (std::set<std::string>{"a.rtf", "b.rtf", "one.rtf", "piped.rtf", "out"}));
}

TEST_F(ConvertCommandTest, OutputBeyondTheFileSizeLimitFailsAndLeavesNoTemporaryFile) {
  // 4 blocks of 1024 bytes: the output of this document cannot be written.
  const std::string document = "{\\rtf1 " + std::string(20000, 'x') + "}";
  Write("a.rtf", document);
  Write("old.rtf", "old");
  // Crossing the limit raises SIGXFSZ, which by default ends a process. The exit code 1 and the
  // message expected below mean that the tool reports a failed write instead of dying from the
  // signal.
  const std::string limit = "ulimit -f 4; ";
  CliResult toFile = Run("--from VNI --to UNICODE a.rtf -o old.rtf", nullptr, limit);
  EXPECT_EQ(toFile.exitCode, 1);
  EXPECT_NE(toFile.err.find("a.rtf: writing old.rtf failed"), std::string::npos) << toFile.err;
  // The earlier content must survive a failed write, so the target may not be truncated before the
  // new output is complete.
  EXPECT_EQ(Read("old.rtf"), "old");
  CliResult inPlace = Run("--from VNI --to UNICODE --in-place a.rtf", nullptr, limit);
  EXPECT_EQ(inPlace.exitCode, 1);
  EXPECT_TRUE(Read("a.rtf") == document);
  EXPECT_EQ(Names(work_), (std::set<std::string>{"a.rtf", "old.rtf"}));
}

TEST_F(ConvertCommandTest, GenericFontsAndAFailedFileAmongGoodOnes) {
  InitLorvex();
  // ".VnAvant" has a face of its own in Unicode fonts, and a generic one.
  const char kTcvn3Document[] = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 .VnAvant;}}\\f0 \\'b8}";
  const std::string generic = MemConvert(LORVEX_TCVN3, LORVEX_UNICODE, kTcvn3Document, 1);
  // If both font options gave the same output, the comparison below would pass even with
  // --generic-fonts ignored.
  ASSERT_NE(generic, MemConvert(LORVEX_TCVN3, LORVEX_UNICODE, kTcvn3Document, 0));
  Write("t.rtf", kTcvn3Document);
  EXPECT_EQ(Run("--from TCVN3 --to UNICODE --generic-fonts t.rtf -o g.rtf").exitCode, 0);
  EXPECT_TRUE(Read("g.rtf") == generic);

  Write("a.rtf", kVniDocument);
  Write("c.rtf", kVniDocument);
  // The missing file stands between two good ones, so the result shows that files after a failure
  // are still converted.
  CliResult mixed = Run("--from VNI --to UNICODE --output-dir out a.rtf missing.rtf c.rtf");
  EXPECT_EQ(mixed.exitCode, 1);
  EXPECT_NE(mixed.err.find("missing.rtf: "), std::string::npos);
  EXPECT_EQ(Names(work_ / "out"), (std::set<std::string>{"a.rtf", "c.rtf"}));
}

}  // namespace

namespace {

// Files that are not RTF by their content, whatever their names; a damaged Word document is
// LibreOffice's to read, and fails there (or for want of LibreOffice) with its own reason.
const struct NotRtf {
  const char* name;
  // A std::string built with an explicit length keeps the zero bytes inside the content, which a
  // plain C string would cut off.
  std::string content;
  // True where the file is handed to LibreOffice. The reason for its failure depends on the
  // machine, so the test looks just for the file's name and a colon, and for the full line
  // otherwise.
  bool office;
} kNotRtfFiles[] = {
    {"report.docx", std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types].xml", true},
    {"report.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10), true},
    {"report.pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", false},
    {"notes.rtf", "Kính gửi {\\rtf1 later}\n", false},
    {"empty.rtf", "", false},
    {"spaces.rtf", "  \r\n\t", false},
    {"upper.rtf", "{\\RTF1 x}", false},
};

TEST_F(ConvertCommandTest, FilesThatAreNotRtfAreReportedAndLeftUntouched) {
  Write("a.rtf", kVniDocument);
  // A byte order mark and whitespace may come before the document.
  Write("bom.rtf", std::string("\xEF\xBB\xBF \r\n") + kVniDocument);
  // Good and bad files share a single in-place run, so the test also shows that the bad ones do
  // not stop the good ones.
  std::string arguments = "--from VNI --to UNICODE --in-place a.rtf bom.rtf";
  for (const NotRtf& file : kNotRtfFiles) {
    Write(file.name, file.content);
    arguments += std::string(" ") + file.name;
  }
  CliResult result = Run(arguments);
  EXPECT_EQ(result.exitCode, 1);  // the damaged office documents fail in LibreOffice
  for (const NotRtf& file : kNotRtfFiles) {
    SCOPED_TRACE(file.name);
    const std::string line = std::string(file.name) + ": skipped: not an RTF document\n";
    EXPECT_NE(result.err.find(file.office ? std::string(file.name) + ": " : line),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(Read(file.name) == file.content);
  }
  const std::string converted = MemConvert(LORVEX_VNI, LORVEX_UNICODE, kVniDocument, 0);
  EXPECT_TRUE(Read("a.rtf") == converted);
  // The prefix makes a direct comparison with the reference unsuitable, so it is enough here that
  // the file has changed.
  EXPECT_NE(Read("bom.rtf"), std::string("\xEF\xBB\xBF \r\n") + kVniDocument);

  // Standard input gets no office route: the content that is treated as a Word document when it is
  // a file is refused outright here, and no output file is made.
  CliResult piped = Run("--from VNI --to UNICODE -o out.rtf", &kNotRtfFiles[0].content);
  EXPECT_EQ(piped.exitCode, 1);
  EXPECT_EQ(piped.err, "standard input: not an RTF document\n");
  EXPECT_FALSE(fs::exists(work_ / "out.rtf"));
  const std::string document = kVniDocument;
  CliResult good = Run("--from VNI --to UNICODE", &document);
  EXPECT_EQ(good.exitCode, 0);
  EXPECT_TRUE(good.out == converted);
}

}  // namespace

namespace source_check {

// kTcvn3 and kVni spell the same two words. The single byte \'e9 in one and o\'e4 in the other
// both stand for U+1ED9, which is 7897 in kConverted; likewise \'df and o\'f8 stand for U+00F2,
// 242.
const char kTcvn3[] = "{\\rtf1{\\fonttbl{\\f0 .VnTime;}}\\f0 c\\'e9ng h\\'dfa}";
const char kVni[] = "{\\rtf1{\\fonttbl{\\f0 VNI-Times;}}\\f0 co\\'e4ng ho\\'f8a}";
const char kConverted[] = "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\f0 c\\u7897?ng h\\u242?a}";
// The same text bytes as kTcvn3 but without a font table, so nothing in the document tells which
// charset they are in.
const char kUnknown[] = "{\\rtf1 c\\'e9ng h\\'dfa}";

}  // namespace source_check

TEST_F(ConvertCommandTest, AutoConvertsEachFileByItsFontsAndReportsTheUnrecognised) {
  Write("tcvn3.rtf", source_check::kTcvn3);
  Write("vni.rtf", source_check::kVni);
  Write("unknown.rtf", source_check::kUnknown);
  // The undecided file stands in the middle. It counts as unchanged rather than failed, so the
  // exit code stays 0, and it is not copied to the output directory.
  CliResult run = Run("--from auto --to UTF-8 --output-dir out tcvn3.rtf unknown.rtf vni.rtf");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "unknown.rtf: unchanged: no legacy font and no Vietnamese text\n");
  EXPECT_EQ(Names(work_ / "out"), (std::set<std::string>{"tcvn3.rtf", "vni.rtf"}));
  // The UTF-8 bytes of the two letters, each as an escape: U+1ED9 is e1 bb 99 and U+00F2 is c3 b2.
  // Both sources must arrive at the same text.
  const std::string expected = "c\\'e1\\'bb\\'99ng h\\'c3\\'b2a";
  EXPECT_NE(Read("out/tcvn3.rtf").find(expected), std::string::npos) << Read("out/tcvn3.rtf");
  EXPECT_NE(Read("out/vni.rtf").find(expected), std::string::npos) << Read("out/vni.rtf");

  // The charset words are case-insensitive, auto is the default, and standard input works too.
  const std::string input = source_check::kVni;
  run = Run("--from AUTO --to UTF-8", &input);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find(expected), std::string::npos);
  run = Run("--to UTF-8", &input);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find(expected), std::string::npos);
  // auto is accepted as a source alone; as a target it is a usage error.
  EXPECT_EQ(Run("--from TCVN3 --to auto tcvn3.rtf").exitCode, 2);
}

TEST_F(ConvertCommandTest, ANamedLegacySourceTheFontsContradictIsRefusedUnlessForced) {
  struct Case {
    const char* name;
    const char* document;
    const char* from;
    const char* message;  // empty: converted
  };
  // The check needs fonts that speak against the named charset. Without a font table there is no
  // contradiction, and UNICODE as a source is not tied to fonts, so those two cases convert at
  // once.
  const Case kCases[] = {
      {"converted", source_check::kConverted, "TCVN3",
       "doc.rtf: unchanged: no TCVN3 font, already Unicode \xE2\x80\x94 use --force to convert "
       "anyway\n"},
      {"vni_as_tcvn3", source_check::kVni, "TCVN3",
       "doc.rtf: unchanged: no TCVN3 font (fonts say: VNI) \xE2\x80\x94 use --force to convert "
       "anyway\n"},
      {"tcvn3_as_vps", source_check::kTcvn3, "VPS",
       "doc.rtf: unchanged: no VPS font (fonts say: TCVN3) \xE2\x80\x94 use --force to convert "
       "anyway\n"},
      {"own_fonts", source_check::kTcvn3, "TCVN3", ""},
      {"no_font_table", source_check::kUnknown, "TCVN3", ""},
      {"not_font_bound", source_check::kConverted, "UNICODE", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Write("doc.rtf", c.document);
    const std::string in = std::string("--from ") + c.from + " --to UTF-8 ";
    CliResult run = Run(in + "--in-place doc.rtf");
    // A case with a message goes through three runs: in place, where the file must stay as it is,
    // then from standard input, then in place with --force. The checks after this block apply to
    // the last run made, which has to convert silently in either case.
    if (*c.message != 0) {
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.err, c.message);
      EXPECT_EQ(Read("doc.rtf"), c.document);  // untouched
      // From standard input the same check applies: the output is the document as it is.
      const std::string input = c.document;
      run = Run(in, &input);
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.out, input);
      run = Run(in + "--force --in-place doc.rtf");
    }
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(Read("doc.rtf"), c.document);
  }
}

namespace {

// An archive: documents at two depths, one with an upper-case extension, a file that is not
// .rtf, and one that is named .rtf but is not RTF.
class ConvertArchiveTest : public ConvertCommandTest {
 protected:
  static constexpr const char* kDocuments[] = {"arc/a.rtf", "arc/2001/b.RTF", "arc/2001/sub/c.rtf",
                                               "arc/2002/d.rtf"};
  void MakeArchive() {
    // Clears whatever an earlier case left, such as its output directory or backups;
    // create_directories then makes work_ again along with the tree.
    fs::remove_all(work_);
    fs::create_directories(work_ / "arc/2001/sub");
    fs::create_directories(work_ / "arc/2002");
    for (const char* name : kDocuments) Write(name, kVniDocument);
    // These two are the "2 skipped" of the summaries: one has another extension, the other has the
    // right extension and the wrong content.
    Write("arc/2001/notes.txt", "notes");
    Write("arc/2002/e.rtf", "PK");
  }
  // The run's stderr with the time of its summary line left out.
  static std::string WithoutTime(std::string err) {
    // Turns "0 failed in 0.1 s" into "0 failed" and keeps the line break. Both marks must be
    // found: the message about a directory also contains " in ", but no " s" at a line end follows
    // it, so it stays whole.
    const size_t at = err.find(" in ");
    const size_t end = err.find(" s\n", at);
    if (at != std::string::npos && end != std::string::npos) err.erase(at, end - at + 2);
    return err;
  }
};

TEST_F(ConvertArchiveTest, ConvertsTreesAsTheArgumentsSay) {
  InitLorvex();
  const std::string converted = MemConvert(LORVEX_VNI, LORVEX_UNICODE, kVniDocument, 0);
  const std::string original = kVniDocument;
  const std::string summary = "lorvex convert: 4 converted, 0 unchanged, 2 skipped, 0 failed\n";
  const std::string notRtf =
      "arc/2001/notes.txt: skipped: not an RTF document\narc/2002/e.rtf: skipped: not an RTF "
      "document\n";
  struct Case {
    const char* name;
    const char* arguments;
    std::string out;
    std::string err;
    int exitCode;
    // Files afterwards and what they hold; "" for a file that must not exist.
    std::vector<std::pair<const char*, std::string>> files;
  };
  // Expected lines are in path order even with several workers, and digits sort before letters, so
  // arc/2001 and arc/2002 come before arc/a.rtf. Runs without --recursive print no summary.
  const Case kCases[] = {
      {"mirrors_the_tree",
       "-r arc --output-dir out -j 3",
       "",
       notRtf + summary,
       0,
       {{"out/a.rtf", converted},
        {"out/2001/b.RTF", converted},
        {"out/2001/sub/c.rtf", converted},
        {"out/2002/d.rtf", converted},
        {"out/2001/notes.txt", ""},
        {"out/2002/e.rtf", ""},
        {"arc/a.rtf", original}}},
      {"dry_run_writes_nothing",
       "--recursive arc --output-dir out --dry-run",
       "convert  arc/2001/b.RTF -> out/2001/b.RTF (VNI -> UNICODE)\n"
       "skip  arc/2001/notes.txt (not an RTF document)\n"
       "convert  arc/2001/sub/c.rtf -> out/2001/sub/c.rtf (VNI -> UNICODE)\n"
       "convert  arc/2002/d.rtf -> out/2002/d.rtf (VNI -> UNICODE)\n"
       "skip  arc/2002/e.rtf (not an RTF document)\n"
       "convert  arc/a.rtf -> out/a.rtf (VNI -> UNICODE)\n"
       "dry run: 4 to convert, 0 unchanged, 2 skipped, 0 failing\n",
       "",
       0,
       {{"out/a.rtf", ""}, {"arc/a.rtf", original}}},
      {"in_place_with_backup",
       "-r arc --in-place --backup=.orig -j 2",
       "",
       notRtf + summary,
       0,
       {{"arc/a.rtf", converted},
        {"arc/a.rtf.orig", original},
        {"arc/2001/sub/c.rtf", converted},
        {"arc/2001/sub/c.rtf.orig", original},
        {"arc/2002/e.rtf", "PK"},
        {"arc/2002/e.rtf.orig", ""}}},
      {"default_backup_suffix",
       "arc/a.rtf --in-place --backup",
       "",
       "",
       0,
       {{"arc/a.rtf", converted}, {"arc/a.rtf.bak", original}}},
      {"dry_run_names_the_backup",
       "-n --in-place --backup arc/a.rtf",
       "convert  arc/a.rtf (VNI -> UNICODE; backup arc/a.rtf.bak)\n"
       "dry run: 1 to convert, 0 unchanged, 0 skipped, 0 failing\n",
       "",
       0,
       {{"arc/a.rtf", original}, {"arc/a.rtf.bak", ""}}},
      {"output_inside_the_tree_is_not_walked",
       "-r arc --output-dir arc/2002/out",
       "",
       notRtf + summary,
       0,
       {{"arc/2002/out/a.rtf", converted}, {"arc/2002/out/2002/out", ""}}},
      {"directory_needs_recursive",
       "arc --output-dir out",
       "",
       "arc: is a directory (--recursive converts the documents in it)\n",
       1,
       {{"out/a.rtf", ""}}},
      {"recursive_needs_a_place", "-r arc", "", "", 2, {}},
      {"jobs_must_be_a_count", "-r arc --output-dir out -j 0", "", "", 2, {{"out", ""}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MakeArchive();
    if (std::string(c.name) == "output_inside_the_tree_is_not_walked") {
      // The second run must not take the first run's output for input.
      Run(std::string("--from VNI --to UNICODE ") + c.arguments);
    }
    const CliResult result = Run(std::string("--from VNI --to UNICODE ") + c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    // For usage errors the exit code and the empty output are enough; the wording is left to the
    // test of bad arguments.
    if (c.exitCode != 2) {
      EXPECT_EQ(WithoutTime(result.err), c.err);
    }
    for (const auto& [name, content] : c.files) {
      SCOPED_TRACE(name);
      // Empty content stands for absence, so this table cannot describe a file that exists and is
      // empty.
      EXPECT_EQ(fs::exists(work_ / name), !content.empty());
      if (!content.empty()) {
        EXPECT_TRUE(Read(name) == content);
      }
    }
  }
}

TEST_F(ConvertArchiveTest, ManyWorkersReportLikeOne) {
  fs::create_directories(work_ / "many");
  // Of the 40 files, the 14 whose number divides by three are skipped and 26 are converted, with
  // bodies from 5000 up to 190000 characters.
  for (int i = 0; i < 40; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "many/f%02d.rtf", i);
    // Every third file is skipped, and the documents differ in size so that workers finish
    // out of order.
    Write(name, i % 3 == 0 ? std::string("not rtf")
                           : "{\\rtf1 " + std::string(static_cast<size_t>(i) * 5000, 'x') + "}");
  }
  const CliResult one = Run("--from VNI --to UNICODE -r many --output-dir one -j 1");
  const CliResult eight = Run("--from VNI --to UNICODE -r many --output-dir eight -j 8");
  EXPECT_EQ(one.exitCode, 0);
  EXPECT_EQ(eight.exitCode, 0);
  // With the time removed, the reports must match exactly, so lines have to appear in input order
  // and not as workers finish.
  EXPECT_EQ(WithoutTime(eight.err), WithoutTime(one.err));
  // f01 and f02 convert without a line of their own, which is why the report for f03 follows
  // directly on that for f00.
  EXPECT_NE(one.err.find("many/f00.rtf: skipped: not an RTF document\nmany/f03.rtf"),
            std::string::npos)
      << one.err;
  EXPECT_EQ(Names(work_ / "one"), Names(work_ / "eight"));
}

}  // namespace

#if !defined(_WIN32)
TEST_F(ConvertCommandTest, RefusesToReplaceWhatItWouldConvertTwiceOrDestroy) {
  const std::string document = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 .VnTime;}}\\f0 Vi\\'d6t}";
  struct Case {
    const char* name;
    const char* setup;  // shell commands run in the work directory first
    const char* arguments;
    const char* message;        // in the error output
    const char* unchangedFile;  // a file that must keep the document
    const char* convertedOnce;  // a file that must hold one conversion of the document
    int exitCode;               // a duplicate is skipped, not failed
  };
  const Case kCases[] = {
      {"same_file_twice", "", "--in-place a.rtf ./a.rtf",
       "./a.rtf: skipped: the same file as an earlier input", nullptr, "a.rtf", 0},
      {"link_to_an_input", "ln -s a.rtf b.rtf", "--in-place a.rtf b.rtf",
       "b.rtf: skipped: the same file as an earlier input", nullptr, "a.rtf", 0},
      {"output_dir_of_the_inputs", "", "--output-dir . a.rtf",
       "its copy in --output-dir would replace an input file", "a.rtf", nullptr, 1},
      {"output_dir_over_another_input", "mkdir sub && cp a.rtf sub/a.rtf",
       "--output-dir . sub/a.rtf a.rtf", "sub/a.rtf: its copy in --output-dir would replace",
       "a.rtf", nullptr, 1},
      {"named_pipe", "mkfifo pipe.rtf", "--in-place pipe.rtf", "pipe.rtf: is not a regular file",
       "a.rtf", nullptr, 1},
      {"link_out_of_its_directory",
       "mkdir other && cp a.rtf other/c.rtf && ln -s other/c.rtf d.rtf", "--in-place d.rtf",
       "d.rtf: is a symbolic link to a file outside its directory", "other/c.rtf", nullptr, 1},
  };
  InitLorvex();
  // One conversion of the document is made first and kept in memory, because the loop deletes the
  // directory. It is the yardstick for files that two arguments name but that may be converted
  // just once.
  Write("expected.rtf", document);
  ASSERT_EQ(Run("--from TCVN3 --to UNICODE expected.rtf -o once.rtf").exitCode, 0);
  const std::string once = Read("once.rtf");
  // Were the two equal, an untouched file could pass for a converted one.
  ASSERT_NE(once, document);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(work_);
    fs::create_directory(work_);
    Write("a.rtf", document);
    // An empty setup must add nothing, since a trailing "&&" would be a shell syntax error.
    const std::string setup = *c.setup == 0 ? "" : std::string(" && ") + c.setup;
    ASSERT_EQ(std::system(("cd '" + work_.string() + "'" + setup).c_str()), 0);
    const CliResult run = Run(std::string("--from TCVN3 --to UNICODE ") + c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    if (c.unchangedFile != nullptr) {
      EXPECT_EQ(Read(c.unchangedFile), document);
    }
    if (c.convertedOnce != nullptr) {
      EXPECT_EQ(Read(c.convertedOnce), once);
    }
  }
  // Asked for, the link's file is converted.
  EXPECT_EQ(Run("--from TCVN3 --to UNICODE --in-place --follow-symlinks d.rtf").exitCode, 0);
  EXPECT_EQ(Read("other/c.rtf"), once);
}

// A named pipe (as a shell's process substitution gives) is read once, from its first byte.
TEST_F(ConvertCommandTest, ANamedPipeInputIsConvertedWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs are POSIX";
#else
  Write("a.rtf", kVniDocument);
  ASSERT_EQ(std::system(("cd '" + work_.string() + "' && mkfifo pipe.rtf").c_str()), 0);
  // The limit argument serves as a prefix here. The background cat waits until the tool opens the
  // pipe, then delivers the document once. Should the tool wait for more data than that, timeout
  // ends it after 20 seconds and the exit code is not 0.
  const CliResult run = Run("--from VNI --to UNICODE pipe.rtf -o out.rtf", nullptr,
                            "{ cat a.rtf >pipe.rtf & } ; timeout 20 ");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Read("out.rtf") == MemConvert(LORVEX_VNI, LORVEX_UNICODE, kVniDocument, 0));
#endif
}

TEST_F(ConvertCommandTest, ASignalDuringInPlaceLeavesTheOldFileOrTheWholeNewOne) {
  InitLorvex();
  // At least 4 MiB of text makes the conversion long enough for some of the signals to land in the
  // middle of it.
  std::string document = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 .VnTime;}}\\f0 ";
  while (document.size() < (4u << 20)) document += "Vi\\'d6t Nam {\\b \\'b8} \\par\n";
  document += "}";
  Write("a.rtf", document);
  ASSERT_EQ(Run("--from TCVN3 --to UNICODE a.rtf -o converted.rtf").exitCode, 0);
  const std::string converted = Read("converted.rtf");
  // The reference is now in memory, and the file has to go so that a.rtf is the sole name expected
  // after each round.
  fs::remove(work_ / "converted.rtf");
  const std::string a = (work_ / "a.rtf").string();
  int replaced = 0;
  int kept = 0;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // The pauses spread the signal over the whole life of the process, from before it has started
    // up to a time when it may already have finished.
    for (int pauseMs : {0, 10, 40, 120, 300, 900}) {
      SCOPED_TRACE(std::to_string(signal) + " after " + std::to_string(pauseMs) + " ms");
      // The previous round may have replaced the file, so each one starts again from the original.
      WriteFile(a, document);
      // Forking directly, without a shell in between, makes child the tool's own process, so the
      // signal reaches the tool itself.
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        execl(LORVEX_CLI_PATH, "lorvex", "convert", "--from", "TCVN3", "--to", "UNICODE",
              "--in-place", a.c_str(), static_cast<char*>(nullptr));
        // Reached when exec fails. The child must leave at once, or it would carry on with this
        // loop as a second copy of the test.
        _exit(127);
      }
      usleep(static_cast<useconds_t>(pauseMs) * 1000);
      // A tool that has already ended is still held as a zombie until waitpid, so its process id
      // cannot have passed to another process.
      kill(child, signal);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const std::string now = Read("a.rtf");
      // The exit status is not checked, since both outcomes are valid; what counts is that no
      // mixture or shortened file is ever seen.
      EXPECT_TRUE(now == document || now == converted) << "a.rtf holds " << now.size() << " bytes";
      (now == converted ? replaced : kept) += 1;
      EXPECT_EQ(Names(work_), std::set<std::string>{"a.rtf"});
    }
  }
  // How the rounds divide depends on the machine's speed, so the counts are printed for
  // information and not asserted.
  std::printf("signals during --in-place: %d replaced whole, %d kept whole\n", replaced, kept);
}
#endif

#if !defined(_WIN32)
TEST_F(ConvertCommandTest, EveryCommandFailsWhenItsOutputCannotBeWritten) {
  Write("a.rtf", "{\\rtf1 abc}");
  Write("a.txt", "abc");
  const char* const kCommands[] = {
      "convert --from TCVN3 --to UNICODE a.rtf",
      "extract a.rtf",
      "text --from UTF-8 --to VIQR a.txt",
      "charsets",
      "--help",
      "--version",
  };
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    // Writes to /dev/full fail with "no space left". Short output such as that of --version may
    // sit in a buffer until the end, so a command has to notice a failed flush as well as a failed
    // write.
    const std::string line = "cd '" + work_.string() + "' && " + LORVEX_CLI_PATH + " " + command +
                             " >/dev/full 2>/dev/null";
    EXPECT_EQ(ExitCode(std::system(line.c_str())), 1);
  }
  if (geteuid() != 0) {  // root writes into a read-only directory all the same
    fs::create_directory(work_ / "ro");
    Write("ro/old.rtf", "old");
    // Without write permission the directory accepts no new or renamed entries, though old.rtf
    // itself could still be opened for writing. The old content must remain and no temporary file
    // may appear.
    fs::permissions(work_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    const CliResult run = Run("--from TCVN3 --to UNICODE a.rtf -o ro/old.rtf");
    // Restored before the checks, so that TearDown can delete the directory whatever they find.
    fs::permissions(work_ / "ro", fs::perms::owner_all);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Read("ro/old.rtf"), "old");
    EXPECT_EQ(Names(work_ / "ro"), std::set<std::string>{"old.rtf"});
  }
}
#endif
