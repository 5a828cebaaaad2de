// Word and LibreOffice documents through lorvex convert. The documents are made here by
// LibreOffice from legacy RTF documents, and the converted ones are read back by LibreOffice
// as text; LibreOffice runs a few times for many documents, since it starts slowly.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "lorvex.h"
#include "testing/tool_runs.h"

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace {

namespace fs = std::filesystem;

using lorvex::testing::CliResult;
using lorvex::testing::ExitCode;
using lorvex::testing::ReadFile;
using lorvex::testing::WriteFile;

const std::string kOle2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// The paragraphs of every test document, with ư, ơ, đ, the capitals TCVN3 has, and all five
// tones.
const char* const kParagraphs[] = {
    "Báo cáo tổng kết năm học",
    "Trường Đại học Sư phạm Hà Nội",
    "Những người ở lại: Nguyễn Thị Ưng, Phạm Văn Ước, Lê Thủy Tiên",
    "Giấy mời họp phụ huynh cuối kỳ",
};

std::string ExpectedText() {
  std::string text;
  for (const char* paragraph : kParagraphs) text += std::string(paragraph) + "\n";
  return text;
}

// A UTF-8 RTF document of the paragraphs converted by the library to charset: the legacy
// document a user would have, with the charset's own fonts.
std::string LegacyRtf(int charset) {
  std::string unicode = "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}}\\f0 ";
  for (const char* paragraph : kParagraphs) unicode += std::string(paragraph) + "\\par\n";
  unicode += "}";
  std::vector<unsigned char> input(unicode.begin(), unicode.end());
  std::vector<unsigned char> output(unicode.size() * 16 + 1024);
  int inputLength = static_cast<int>(input.size());
  int outputSize = static_cast<int>(output.size());
  InitLorvex();
  if (RtfMemConvert(LORVEX_UTF8, charset, input.data(), output.data(), &inputLength, &outputSize,
                    0) != LORVEX_OK) {
    return "";
  }
  return std::string(output.begin(), output.begin() + (outputSize - 1));
}

#if !defined(_WIN32)
bool HasProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}
#endif

// LibreOffice's text of a document read as UTF-8 text, with one LF after each paragraph.
std::string NormalizedText(std::string text) {
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::string lines;
  for (char c : text) {
    if (c != '\r') lines += c;
  }
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  return lines;
}

class OfficeBridgeTest : public ::testing::Test {
 protected:
  // The documents made once by LibreOffice for every test: "vni.docx", "vni.doc", "vni.odt",
  // and the same of "tcvn3".
  static void SetUpTestSuite() {
#if !defined(_WIN32)
    if (!HasProgram("soffice")) return;
    char name[] = "/tmp/lorvex-office-documents-XXXXXX";
    if (mkdtemp(name) == nullptr) return;
    documents_ = new fs::path(name);
    const struct {
      const char* name;
      int charset;
    } kCharsets[] = {{"vni", LORVEX_VNI}, { "tcvn3", LORVEX_TCVN3 }};
    std::string sources;
    for (const auto& charset : kCharsets) {
      const fs::path rtf = *documents_ / (std::string(charset.name) + ".rtf");
      WriteFile(rtf.string(), LegacyRtf(charset.charset));
      sources += " '" + rtf.string() + "'";
    }
    for (const char* format : {"docx", "doc", "odt"}) {
      Office(std::string("--convert-to ") + format + " --outdir '" + documents_->string() + "'" +
             sources);
    }
#endif
  }
  static void TearDownTestSuite() {
    if (documents_ == nullptr) return;
    fs::remove_all(*documents_);
    delete documents_;
    documents_ = nullptr;
  }

  void SetUp() override {
#if defined(_WIN32)
    GTEST_SKIP() << "runs the tool through a POSIX shell";
#else
    char name[] = "/tmp/lorvex-office-cli-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    work_ = root_ / "work";
    temporary_ = root_ / "tmp";
    fs::create_directory(work_);
    fs::create_directory(temporary_);
#endif
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  // Whether the documents LibreOffice makes are there; a test without them skips itself
  // (GTEST_SKIP in a helper would return from the helper only).
  static bool HaveOffice() { return documents_ != nullptr; }

  // Runs soffice with a profile of its own over the arguments, quietly.
  static void Office(const std::string& arguments) {
    const std::string profile = (*documents_ / "profile").string();
    std::system(("soffice -env:UserInstallation=file://" + profile + " --headless --norestore " +
                 arguments + " >/dev/null 2>&1")
                    .c_str());
  }

  // Copies a document made for the suite into the work directory.
  void Copy(const std::string& document, const std::string& as) const {
    fs::copy_file(*documents_ / document, work_ / as, fs::copy_options::overwrite_existing);
  }

  // The text of each document, read by LibreOffice (one run for all).
  std::map<std::string, std::string> TextsOf(const std::vector<std::string>& names) const {
    const fs::path read = root_ / "read";
    const fs::path text = root_ / "text";
    fs::create_directories(read);
    std::string files;
    std::map<std::string, std::string> texts;
    for (const std::string& name : names) {
      // Numbered, since two documents of one base name would give one text file.
      const fs::path copy =
          read / (std::to_string(texts.size()) + "-" + fs::path(name).filename().string());
      fs::copy_file(work_ / name, copy);
      files += " '" + copy.string() + "'";
      texts[name] = fs::path(copy).replace_extension(".txt").filename().string();
    }
    Office("--convert-to 'txt:Text (encoded):UTF8' --outdir '" + text.string() + "'" + files);
    for (auto& [name, textName] : texts)
      textName = NormalizedText(ReadFile((text / textName).string()));
    fs::remove_all(read);
    fs::remove_all(text);
    return texts;
  }

  // Runs "lorvex convert ARGS" in the work directory with TMPDIR set to a directory of its own;
  // environment, when given, is put before the command ("env -u X PATH=...").
  CliResult Run(const std::string& arguments, const std::string& environment = "") const {
    const std::string command = "cd '" + work_.string() + "' && TMPDIR='" + temporary_.string() +
                                "' " + environment + " " + LORVEX_CLI_PATH + " convert " +
                                arguments + " >'" + (root_ / "stdout").string() + "' 2>'" +
                                (root_ / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    return {ExitCode(status), ReadFile((root_ / "stdout").string()),
            ReadFile((root_ / "stderr").string())};
  }

  std::set<std::string> Names(const fs::path& dir) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  static fs::path* documents_;
  fs::path root_;
  fs::path work_;
  fs::path temporary_;  // the tool's TMPDIR: empty again after every run
};

fs::path* OfficeBridgeTest::documents_ = nullptr;

// Whether every process whose id is listed in the file has ended (a zombie has: it only waits
// to be reaped); false too when the file lists none.
bool AllEnded(const fs::path& pids) {
  std::ifstream in(pids);
  int count = 0;
  bool ended = true;
  for (long pid; in >> pid; ++count) {
    // A killed process may take a moment to become a zombie.
    bool gone = false;
    for (int attempt = 0; attempt < 100 && !gone; ++attempt) {
      std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
      const size_t close = stat.rfind(')');
      gone = stat.empty() || (close != std::string::npos && close + 2 < stat.size() &&
                              (stat[close + 2] == 'Z' || stat[close + 2] == 'X'));
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ended &= gone;
  }
  return ended && count > 0;
}

// A stand-in for LibreOffice that, on any document holding the marker LORVEX-HANG, hangs in a
// child of its own whose id it appends to pids; with real set, it then runs soffice.
void WriteHangingOffice(const fs::path& path, const fs::path& pids, bool real) {
  WriteFile(path.string(),
            "#!/bin/sh\n"
            "for a in \"$@\"; do\n"
            "  f=${a#file://}\n"
            "  if [ -f \"$f\" ] && grep -q LORVEX-HANG \"$f\"; then\n"
            "    sleep 600 & echo $! >> '" +
                pids.string() +
                "'; wait\n"
                "  fi\n"
                "done\n" +
                (real ? "exec soffice \"$@\"\n" : ""));
  fs::permissions(path, fs::perms::owner_all);
}

// What the start of a document of each format shows.
bool IsFormat(const std::string& data, const std::string& extension) {
  if (extension == "docx")
    return data.rfind("PK", 0) == 0 && data.find("word/document.xml") != std::string::npos;
  if (extension == "odt") {
    return data.rfind("PK", 0) == 0 &&
           data.find("application/vnd.oasis.opendocument.text") != std::string::npos;
  }
  if (extension == "doc") return data.rfind("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0) == 0;
  if (extension == "rtf") return data.rfind("{\\rtf", 0) == 0;
  return false;
}

TEST_F(OfficeBridgeTest, ConvertsWordAndOpenDocumentsInTheirOwnFormat) {
  if (!HaveOffice()) GTEST_SKIP() << "needs LibreOffice (soffice on PATH)";
  struct Case {
    const char* document;
    const char* from;
  };
  const Case kCases[] = {
      {"vni.docx", "VNI"},
      {"vni.doc", "VNI"},
      {"vni.odt", "VNI"},
      {"tcvn3.docx", "TCVN3"},
      {"tcvn3.doc", "TCVN3"},
      {"tcvn3.odt", "TCVN3"},
      // The charset told by the fonts of the RTF that LibreOffice makes of each.
      {"vni.docx", "auto"},
      {"tcvn3.doc", "auto"},
      {"tcvn3.odt", "auto"},
  };
  // One command for the documents of each --from, writing into a directory of its own.
  std::map<std::string, std::vector<std::string>> byCharset;
  for (const Case& c : kCases) {
    if (!fs::exists(work_ / c.document)) Copy(c.document, c.document);
    byCharset[c.from].push_back(c.document);
  }
  std::vector<std::string> outputs;
  for (const auto& [from, documents] : byCharset) {
    std::string files;
    for (const std::string& document : documents) files += " " + document;
    CliResult result = Run("--from " + from + " --to UNICODE --output-dir out-" + from + files);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    for (const std::string& document : documents) outputs.push_back("out-" + from + "/" + document);
  }
  const std::map<std::string, std::string> texts = TextsOf(outputs);
  for (const Case& c : kCases) {
    const std::string output = "out-" + std::string(c.from) + "/" + c.document;
    SCOPED_TRACE(output);
    EXPECT_TRUE(IsFormat(ReadFile((work_ / output).string()),
                         fs::path(output).extension().string().substr(1)));
    EXPECT_EQ(texts.at(output), ExpectedText());
    // The original is untouched.
    EXPECT_EQ(ReadFile((work_ / c.document).string()),
              ReadFile((*documents_ / c.document).string()));
  }
  EXPECT_TRUE(Names(temporary_).empty());
}

TEST_F(OfficeBridgeTest, WritesTheFormatAskedForInPlaceToAFileOrToStandardOutput) {
  if (!HaveOffice()) GTEST_SKIP() << "needs LibreOffice (soffice on PATH)";
  Copy("vni.docx", "in-place.docx");
  Copy("vni.odt", "as-rtf.odt");
  Copy("vni.doc", "to-odt.doc");
  Copy("vni.docx", "stdout.docx");
  WriteFile((work_ / "legacy.rtf").string(), LegacyRtf(LORVEX_VNI));
  struct Case {
    const char* arguments;
    const char* output;  // the document written, read back by LibreOffice
    const char* format;
  };
  const Case kCases[] = {
      {"--in-place in-place.docx", "in-place.docx", "docx"},
      {"--format rtf --output-dir out as-rtf.odt", "out/as-rtf.rtf", "rtf"},
      {"to-odt.doc -o odt/converted.odt", "odt/converted.odt", "odt"},
      {"--format docx --output-dir out legacy.rtf", "out/legacy.docx", "docx"},
  };
  fs::create_directory(work_ / "odt");
  std::vector<std::string> outputs;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    CliResult result = Run(std::string("--from VNI --to UNICODE ") + c.arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(IsFormat(ReadFile((work_ / c.output).string()), c.format));
    outputs.push_back(c.output);
  }
  CliResult toStdout = Run("--from VNI --to UNICODE stdout.docx");
  EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
  WriteFile((work_ / "from-stdout.docx").string(), toStdout.out);
  outputs.push_back("from-stdout.docx");
  for (const auto& [output, text] : TextsOf(outputs)) {
    SCOPED_TRACE(output);
    EXPECT_EQ(text, ExpectedText());
  }
  EXPECT_TRUE(Names(temporary_).empty());
}

TEST_F(OfficeBridgeTest, DirectoriesAreWalkedForOfficeDocumentsWithBackupsAndSeveralJobs) {
  if (!HaveOffice()) GTEST_SKIP() << "needs LibreOffice (soffice on PATH)";
  fs::create_directories(work_ / "arc/2001");
  Copy("vni.docx", "arc/2001/a.docx");
  Copy("vni.doc", "arc/b.DOC");
  WriteFile((work_ / "arc/c.rtf").string(), LegacyRtf(LORVEX_VNI));
  WriteFile((work_ / "arc/notes.txt").string(), "notes");
  const std::string original = ReadFile((work_ / "arc/2001/a.docx").string());

  CliResult dryRun = Run("--from VNI --to UNICODE -r arc --output-dir out --dry-run");
  EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
  EXPECT_NE(dryRun.out.find("convert  arc/2001/a.docx -> out/2001/a.docx (as a package)\n"),
            std::string::npos)
      << dryRun.out;
  EXPECT_NE(dryRun.out.find("3 to convert, 0 unchanged, 1 skipped"), std::string::npos)
      << dryRun.out;
  EXPECT_FALSE(fs::exists(work_ / "out"));

  CliResult mirrored = Run("--from VNI --to UNICODE -r arc --output-dir out -j 2 --quiet");
  EXPECT_EQ(mirrored.exitCode, 0) << mirrored.err;
  CliResult inPlace = Run("--from VNI --to UNICODE -r arc --in-place --backup -j 2 --quiet");
  EXPECT_EQ(inPlace.exitCode, 0) << inPlace.err;
  EXPECT_EQ(ReadFile((work_ / "arc/2001/a.docx.bak").string()), original);
  EXPECT_TRUE(IsFormat(ReadFile((work_ / "arc/b.DOC").string()), "doc"));
  EXPECT_TRUE(IsFormat(ReadFile((work_ / "out/c.rtf").string()), "rtf"));
  const std::vector<std::string> outputs = {"out/2001/a.docx", "out/b.DOC", "out/c.rtf",
                                            "arc/2001/a.docx", "arc/b.DOC", "arc/c.rtf"};
  for (const auto& [output, text] : TextsOf(outputs)) {
    SCOPED_TRACE(output);
    EXPECT_EQ(text, ExpectedText());
  }
  EXPECT_TRUE(Names(temporary_).empty());
}

TEST_F(OfficeBridgeTest, DocumentsLibreOfficeCannotReadAreReportedAndLeftUntouched) {
  if (!HaveOffice()) GTEST_SKIP() << "needs LibreOffice (soffice on PATH)";
  std::string truncated = ReadFile((*documents_ / "vni.docx").string());
  truncated.resize(truncated.size() / 2);
  struct Case {
    const char* name;
    std::string content;
    const char* message;
  };
  const Case kCases[] = {
      // .docx and .odt are read by the library itself; a file without a package's signature is
      // no document.
      {"random.docx", std::string("\x13\x9a\x00\xfe garbage bytes", 19),
       "skipped: not a .docx document"},
      {"text.odt", "plain text, no document", "skipped: not a .odt document"},
      {"empty.doc", "", "skipped: not a .doc document"},
      {"truncated.docx", truncated, "truncated zip package (no central directory)"},
      {"zip.docx", std::string("PK\x03\x04 not really a zip", 22), "truncated zip package (no central directory)"},
  };
  std::string files;
  for (const Case& c : kCases) {
    WriteFile((work_ / c.name).string(), c.content);
    files += std::string(" ") + c.name;
  }
  Copy("vni.docx", "good.docx");
  const std::string good = ReadFile((work_ / "good.docx").string());
  CliResult result = Run("--from VNI --to UNICODE --in-place" + files + " good.docx");
  EXPECT_EQ(result.exitCode, 1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(result.err.find(std::string(c.name) + ": " + c.message + "\n"), std::string::npos)
        << result.err;
    EXPECT_TRUE(ReadFile((work_ / c.name).string()) == c.content);
  }
  // The batch went on: the good document was converted in place.
  EXPECT_EQ(result.err.find("good.docx"), std::string::npos) << result.err;
  EXPECT_NE(ReadFile((work_ / "good.docx").string()), good);
  std::set<std::string> names = {"good.docx"};
  for (const Case& c : kCases) names.insert(c.name);
  EXPECT_EQ(Names(work_), names);
  EXPECT_TRUE(Names(temporary_).empty());
}

TEST_F(OfficeBridgeTest, ADocumentThatHangsLibreOfficeFailsAloneAndNothingIsLeftRunning) {
  if (!HaveOffice()) GTEST_SKIP() << "needs LibreOffice (soffice on PATH)";
  const fs::path pids = root_ / "pids";
  const fs::path office = root_ / "hanging-soffice";
  WriteHangingOffice(office, pids, true);
  Copy("vni.doc", "first.doc");
  WriteFile((work_ / "hangs.doc").string(), kOle2 + " LORVEX-HANG");
  Copy("vni.doc", "last.doc");
  // The time bound counts from LibreOffice's start: ample for a busy machine to start it.
  CliResult result = Run("--soffice '" + office.string() +
                         "' --office-timeout 10 --from VNI --to UNICODE --output-dir out "
                         "first.doc hangs.doc last.doc");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "hangs.doc: LibreOffice did not finish it within 10 seconds\n");
  EXPECT_EQ(Names(work_ / "out"), (std::set<std::string>{"first.doc", "last.doc"}));
  const std::map<std::string, std::string> texts = TextsOf({"out/first.doc", "out/last.doc"});
  for (const auto& [output, text] : texts) EXPECT_EQ(text, ExpectedText()) << output;

  // Every process the hanging LibreOffice started was killed with it.
  EXPECT_TRUE(AllEnded(pids));
  EXPECT_TRUE(Names(temporary_).empty());
}

TEST_F(OfficeBridgeTest, TerminatedWhileLibreOfficeWorksLeavesNothingBehind) {
  // No LibreOffice needed: the stand-in only hangs.
  const fs::path pids = root_ / "pids";
  const fs::path office = root_ / "hanging-soffice";
  WriteHangingOffice(office, pids, false);
  const std::string kDoc = kOle2 + " LORVEX-HANG";
  WriteFile((work_ / "a.doc").string(), kDoc);
  // The tool runs in the background until the stand-in hangs, then gets SIGTERM.
  const std::string command = "cd '" + work_.string() + "' && { TMPDIR='" + temporary_.string() +
                              "' " + LORVEX_CLI_PATH + " convert --soffice '" + office.string() +
                              "' --from VNI --to UNICODE --in-place a.doc 2>'" +
                              (root_ / "stderr").string() +
                              "' & tool=$!; i=0; "
                              "while [ ! -s '" +
                              pids.string() +
                              "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done; "
                              "kill -TERM $tool; wait $tool; echo $? > '" +
                              (root_ / "status").string() + "'; }";
  // The shell's own note of the killed job goes nowhere.
  std::system(("(" + command + ") 2>/dev/null").c_str());
  // Stopped by the signal it was sent, after killing LibreOffice and removing its directory.
  EXPECT_EQ(ReadFile((root_ / "status").string()), "130\n");
  const std::string err = ReadFile((root_ / "stderr").string());
  EXPECT_EQ(err.rfind("lorvex convert: interrupted: the first 0 of 1 documents are done; not "
                      "converted: a.doc and the 0 after it\n"
                      "lorvex convert: 0 converted, 0 unchanged, 0 skipped, 0 failed in ",
                      0),
            0u)
      << err;
  EXPECT_TRUE(AllEnded(pids));
  EXPECT_TRUE(Names(temporary_).empty());
  EXPECT_EQ(ReadFile((work_ / "a.doc").string()), kDoc);
  EXPECT_EQ(Names(work_), (std::set<std::string>{"a.doc"}));
}

TEST_F(OfficeBridgeTest, WithoutLibreOfficeEachOfficeFileIsReportedAndRtfStillConverts) {
  // No LibreOffice needed: PATH without soffice, or a LibreOffice named where there is none.
  // A .doc: Word and OpenDocument text packages need no LibreOffice.
  const std::string kDocx = kOle2 + " a document";
  WriteFile((work_ / "report.doc").string(), kDocx);
  WriteFile((work_ / "notes.rtf").string(), LegacyRtf(LORVEX_VNI));
  struct Case {
    const char* environment;
    const char* arguments;
    const char* err;
  };
  const Case kCases[] = {
      {"env -u LORVEX_SOFFICE PATH=/nonexistent", "--output-dir out report.doc notes.rtf",
       "report.doc: needs LibreOffice (soffice) to convert .doc; install libreoffice-writer\n"},
      {"env -u LORVEX_SOFFICE PATH=/nonexistent", "--format odt --output-dir odt notes.rtf",
       "notes.rtf: needs LibreOffice (soffice) to write .odt; install libreoffice-writer\n"},
      {"env LORVEX_SOFFICE=/nonexistent/soffice", "--output-dir odt report.doc",
       "report.doc: cannot run LibreOffice (/nonexistent/soffice): No such file or directory\n"},
      // The option comes before the variable.
      {"env LORVEX_SOFFICE=/nonexistent/soffice", "--soffice /nonexistent/lo -o x.doc report.doc",
       "report.doc: cannot run LibreOffice (/nonexistent/lo): No such file or directory\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    CliResult result = Run(std::string("--from VNI --to UNICODE ") + c.arguments, c.environment);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_EQ(Names(work_ / "out"), (std::set<std::string>{"notes.rtf"}));
  EXPECT_TRUE(Names(work_ / "odt").empty());
  EXPECT_FALSE(fs::exists(work_ / "x.doc"));
  EXPECT_EQ(ReadFile((work_ / "report.doc").string()), kDocx);
  EXPECT_TRUE(Names(temporary_).empty());
}

TEST_F(OfficeBridgeTest, FormatsThatCannotBeWrittenAreRefused) {
  // Refused before LibreOffice is looked for.
  WriteFile((work_ / "a.docx").string(), std::string("PK\x03\x04 a document", 16));
  WriteFile((work_ / "old.wpd").string(), "\xFFWPC a document");
  struct Case {
    const char* arguments;
    int exitCode;
    const char* err;
  };
  const Case kCases[] = {
      {"--format pdf a.docx", 2, "unknown format 'pdf' for --format (valid: rtf, docx, odt, doc)"},
      {"--format wpd a.docx", 2, "unknown format 'wpd'"},
      {"--office-timeout 0 a.docx", 2, "--office-timeout takes a number of seconds"},
      {"--in-place --format odt a.docx", 1,
       "a.docx: --in-place keeps the document's format; write .odt with --output-dir or -o\n"},
      {"--in-place old.wpd", 1, "old.wpd: LibreOffice cannot write .wpd; choose one of --format"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    CliResult result = Run(std::string("--from VNI --to UNICODE ") + c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    EXPECT_EQ(Names(work_), (std::set<std::string>{"a.docx", "old.wpd"}));
  }
}

}  // namespace
