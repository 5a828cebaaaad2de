// What lorvex convert does when LibreOffice goes wrong: it hangs, crashes mid-write, writes
// garbage or nothing, or the command itself is signalled or killed while LibreOffice works.
// LibreOffice is played by tests/tools/fake_soffice.sh, which reads and writes its own small
// ".doc" (a compound file header before an RTF document) and fails on a marker in the text.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "lorvex.h"
#include "testing/tool_runs.h"

// The stand-in and the signals are POSIX's: nothing of it is built for Windows.
#if !defined(_WIN32)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using lorvex::testing::CliResult;
using lorvex::testing::ExitCode;
using lorvex::testing::ReadFile;
using lorvex::testing::WriteFile;

const std::string kFakeOffice =
    (fs::path(LORVEX_TEST_DATA_DIR).parent_path() / "tools" / "fake_soffice.sh").string();

std::string MemConvert(int from, int to, const std::string& rtf) {
  std::vector<unsigned char> input(rtf.begin(), rtf.end());
  std::vector<unsigned char> output(rtf.size() * 16 + 1024);
  int inputLength = static_cast<int>(input.size());
  int outputSize = static_cast<int>(output.size());
  InitLorvex();
  if (RtfMemConvert(from, to, input.data(), output.data(), &inputLength, &outputSize, 0) !=
      LORVEX_OK) {
    return "";
  }
  return std::string(output.begin(), output.begin() + (outputSize - 1));
}

// A TCVN3 document with a line of Vietnamese text and the marker (in ASCII, so that it
// survives conversion) that tells the fake LibreOffice what to do with it.
std::string TcvnRtf(const std::string& marker) {
  return MemConvert(LORVEX_UTF8, LORVEX_TCVN3,
                    "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}}\\f0 "
                    "Trường Đại học Sư phạm " +
                        marker + "\\par\n}");
}

// The fake LibreOffice's .doc of an RTF document.
std::string FakeDoc(const std::string& rtf) {
  std::string header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  header.resize(512, '\0');
  header[30] = 9;
  std::string doc = header + rtf;
  doc.resize((doc.size() + 511) / 512 * 512, ' ');
  return doc;
}

// The RTF inside a fake .doc, without its padding; "" when it is not one.
std::string RtfOfFakeDoc(const std::string& doc) {
  if (doc.size() < 512 || doc.compare(0, 4, "\xD0\xCF\x11\xE0") != 0) return "";
  std::string rtf = doc.substr(512);
  rtf.erase(rtf.find_last_not_of(' ') + 1);
  return rtf;
}

class OfficeFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/lorvex-faults-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    work_ = root_ / "work";
    temporary_ = root_ / "tmp";
    fs::create_directory(work_);
    fs::create_directory(temporary_);
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  // "lorvex convert --soffice FAKE ARGS" in the work directory, TMPDIR its own; environment is
  // put before the command, prefix before the whole.
  CliResult Run(const std::string& arguments, const std::string& environment = "",
                const std::string& prefix = "") const {
    const std::string command =
        prefix + "cd '" + work_.string() + "' && env TMPDIR='" + temporary_.string() +
        "' FAKE_PIDS='" + Pids() + "' " + environment + " " + LORVEX_CLI_PATH +
        " convert --soffice '" + kFakeOffice + "' " + arguments + " >'" +
        (root_ / "stdout").string() + "' 2>'" + (root_ / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    return {ExitCode(status), ReadFile((root_ / "stdout").string()),
            ReadFile((root_ / "stderr").string())};
  }

  std::string Pids() const { return (root_ / "pids").string(); }

  // Whether every process the fake LibreOffice left hanging has ended.
  bool HangingEnded() const {
    const std::string pids = ReadFile(Pids());
    if (pids.empty()) return false;
    size_t at = 0;
    while (at < pids.size()) {
      const size_t end = pids.find('\n', at);
      const std::string pid = pids.substr(at, end - at);
      at = end == std::string::npos ? pids.size() : end + 1;
      bool gone = false;
      for (int attempt = 0; attempt < 100 && !gone; ++attempt) {
        const std::string stat = ReadFile("/proc/" + pid + "/stat");
        const size_t close = stat.rfind(')');
        gone = stat.empty() || (close != std::string::npos && close + 2 < stat.size() &&
                                (stat[close + 2] == 'Z' || stat[close + 2] == 'X'));
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (!gone) return false;
    }
    return true;
  }

  static std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
      names.insert(it->path().filename().string());
    }
    return names;
  }

  std::string Work(const std::string& name) const { return (work_ / name).string(); }

  fs::path root_;
  fs::path work_;
  fs::path temporary_;  // the tool's TMPDIR: empty again after every run
};

TEST_F(OfficeFaultsTest, WhatLibreOfficeWritesIsCheckedAndABadRunIsRedoneOneByOne) {
  // In one LibreOffice run: it crashes on the second document, having written the first.
  struct Case {
    const char* name;
    std::string content;
    const char* err;  // "" for a document converted
  };
  std::string damaged("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  for (int i = 0; i < 600; ++i) damaged += static_cast<char>((i * 7919) % 251);
  const Case kCases[] = {
      {"first.doc", FakeDoc(TcvnRtf("")), ""},
      {"crash.doc", FakeDoc(TcvnRtf("FAKE-CRASH")),
       "LibreOffice cannot read it (it crashed: Segmentation fault)"},
      {"garbage.doc", FakeDoc(TcvnRtf("FAKE-GARBAGE")),
       "LibreOffice cannot read it (what it wrote is incomplete)"},
      {"nothing.doc", FakeDoc(TcvnRtf("FAKE-NOTHING")), "LibreOffice cannot read it"},
      // A compound file header over random bytes: read as plain text unless its format is named.
      {"damaged.doc", damaged, "LibreOffice cannot read it"},
      {"last.doc", FakeDoc(TcvnRtf("")), ""},
  };
  std::string files;
  std::string expectedErr;
  for (const Case& c : kCases) {
    WriteFile(Work(c.name), c.content);
    files += std::string(" ") + c.name;
    if (*c.err != 0) expectedErr += std::string(c.name) + ": " + c.err + "\n";
  }
  const std::string log = (root_ / "log").string();
  CliResult result =
      Run("--from TCVN3 --to UNICODE --output-dir out" + files, "FAKE_LOG='" + log + "'");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, expectedErr);
  EXPECT_EQ(Names(work_ / "out"), (std::set<std::string>{"first.doc", "last.doc"}));
  const std::string expected = MemConvert(LORVEX_TCVN3, LORVEX_UNICODE, TcvnRtf(""));
  ASSERT_NE(expected, "");
  for (const char* name : {"out/first.doc", "out/last.doc"}) {
    EXPECT_EQ(RtfOfFakeDoc(ReadFile(Work(name))), expected) << name;
  }
  for (const Case& c : kCases) EXPECT_EQ(ReadFile(Work(c.name)), c.content) << c.name;
  // Each LibreOffice run is told the format it reads: one run for all six, then the five
  // without a whole output (the crash's last one written among them) alone, then the writes.
  const std::string runs = ReadFile(log);
  EXPECT_NE(runs.find("infilter=MS Word 97 convert=rtf:Rich Text Format"), std::string::npos);
  EXPECT_NE(runs.find("files=6"), std::string::npos) << runs;
  size_t alone = 0;
  for (size_t at = runs.find("files=1"); at != std::string::npos; at = runs.find("files=1", at + 1))
    ++alone;
  EXPECT_EQ(alone, 5u) << runs;
  EXPECT_NE(runs.find("infilter=Rich Text Format convert=doc:MS Word 97"), std::string::npos);
  EXPECT_NE(runs.find("files=2"), std::string::npos) << runs;
  EXPECT_TRUE(Names(temporary_).empty());
}

TEST_F(OfficeFaultsTest, AFailedWriteLeavesTheOutputAsItWas) {
  WriteFile(Work("crash.rtf"), TcvnRtf("FAKE-CRASH"));
  WriteFile(Work("garbage.rtf"), TcvnRtf("FAKE-GARBAGE"));
  WriteFile(Work("crash.doc"), "the earlier output");
  struct Case {
    const char* arguments;
    const char* err;
  };
  const Case kCases[] = {
      {"crash.rtf -o crash.doc",
       "crash.rtf: LibreOffice cannot write it as .doc (it crashed: Segmentation fault)\n"},
      {"garbage.rtf -o garbage.doc",
       "garbage.rtf: LibreOffice cannot write it as .doc (what it wrote is incomplete)\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    CliResult result = Run(std::string("--from TCVN3 --to UNICODE ") + c.arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_EQ(ReadFile(Work("crash.doc")), "the earlier output");
  EXPECT_FALSE(fs::exists(work_ / "garbage.doc"));
  EXPECT_TRUE(Names(temporary_).empty());
}

TEST_F(OfficeFaultsTest, ALibreOfficeThatHangsIsStoppedAfterTwoFruitlessRuns) {
  // A document that hangs fails alone, the others convert; a LibreOffice that hangs at start
  // costs two time-outs, not one per document.
  WriteFile(Work("a.doc"), FakeDoc(TcvnRtf("")));
  WriteFile(Work("hangs.doc"), FakeDoc(TcvnRtf("FAKE-HANG")));
  WriteFile(Work("c.doc"), FakeDoc(TcvnRtf("")));
  CliResult one =
      Run("--office-timeout 1 --from TCVN3 --to UNICODE --output-dir out a.doc hangs.doc c.doc");
  EXPECT_EQ(one.exitCode, 1);
  EXPECT_EQ(one.err, "hangs.doc: LibreOffice did not finish it within 1 seconds\n");
  EXPECT_EQ(Names(work_ / "out"), (std::set<std::string>{"a.doc", "c.doc"}));

  const auto started = std::chrono::steady_clock::now();
  CliResult all =
      Run("--office-timeout 1 --from TCVN3 --to UNICODE --output-dir never a.doc "
          "hangs.doc c.doc",
          "FAKE_MODE=hang");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(all.exitCode, 1);
  EXPECT_EQ(all.err,
            "a.doc: LibreOffice did not finish it within 1 seconds\n"
            "hangs.doc: LibreOffice does not start\n"
            "c.doc: LibreOffice does not start\n");
  EXPECT_LT(seconds, 3 * 1 + 2.0);  // two time-outs and LibreOffice's start, never four
  EXPECT_TRUE(HangingEnded());
  EXPECT_TRUE(Names(temporary_).empty());
}

TEST_F(OfficeFaultsTest, LibreOfficeRunsInThePrivateDirectoryWithoutNetworkUnderALimit) {
  // A relative TMPDIR with a percent sign in it.
  fs::create_directory(work_ / "rel%41tmp");
  WriteFile(Work("a.doc"), FakeDoc(TcvnRtf("")));
  // A port of this machine that the stand-in tries: it must not get there.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));
  const std::string pipe = "/tmp/OSL_PIPE_" + std::to_string(getuid()) +
                           "_SingleOfficeIPC_lorvextest" + std::to_string(getpid());
  const std::string log = (root_ / "log").string();
  const std::string command = "cd '" + work_.string() + "' && env TMPDIR=rel%41tmp FAKE_LOG='" +
                              log + "' FAKE_PORT=" + port + " FAKE_PIPE='" + pipe + "' " +
                              LORVEX_CLI_PATH + " convert --soffice '" + kFakeOffice +
                              "' --from TCVN3 --to UNICODE --in-place a.doc 2>'" +
                              (root_ / "stderr").string() + "'";
  EXPECT_EQ(ExitCode(std::system(command.c_str())), 0) << ReadFile((root_ / "stderr").string());
  EXPECT_EQ(RtfOfFakeDoc(ReadFile(Work("a.doc"))),
            MemConvert(LORVEX_TCVN3, LORVEX_UNICODE, TcvnRtf("")));
  EXPECT_LT(accept(listener, nullptr, nullptr), 0);
  close(listener);
  const std::string line = ReadFile(log);
  const std::string privateDir = (fs::canonical(work_) / "rel%41tmp" / "lorvex-office-").string();
  EXPECT_NE(line.find("TMPDIR=" + privateDir), std::string::npos) << line;
  EXPECT_NE(line.find("HOME=" + privateDir), std::string::npos) << line;
  EXPECT_NE(line.find("limit=4194304 "), std::string::npos) << line;
  const bool namespaces = std::system("unshare -n true >/dev/null 2>&1") == 0 ||
                          std::system("unshare -rn true >/dev/null 2>&1") == 0;
  if (namespaces) EXPECT_NE(line.find("devices=lo reached=no"), std::string::npos) << line;
  EXPECT_NE(line.find("reached=no"), std::string::npos) << line;
  // Nothing left: not in TMPDIR, not the single-instance socket in the system's folder.
  EXPECT_TRUE(Names(work_ / "rel%41tmp").empty());
  EXPECT_FALSE(fs::exists(fs::symlink_status(pipe)));
  std::error_code removed;
  fs::remove(pipe, removed);
}

TEST_F(OfficeFaultsTest, SignalsWhileLibreOfficeWorks) {
  WriteFile(Work("b.doc"), FakeDoc(TcvnRtf("")));
  WriteFile(Work("hangs.doc"), FakeDoc(TcvnRtf("FAKE-HANG")));
  const std::string hangs = ReadFile(Work("hangs.doc"));
  // The tool runs in the background until the stand-in hangs, then gets the signal; the
  // shell that runs it ignores what the case's trap says, as nohup does.
  auto SignalWhileHanging = [&](const std::string& trap, const std::string& signal) {
    fs::remove(Pids());
    const std::string command =
        "cd '" + work_.string() + "' && { " + trap + " TMPDIR='" + temporary_.string() +
        "' FAKE_PIDS='" + Pids() + "' " + LORVEX_CLI_PATH + " convert --soffice '" + kFakeOffice +
        "' --office-timeout 2 --from TCVN3 --to UNICODE --in-place b.doc hangs.doc 2>'" +
        (root_ / "stderr").string() + "' & tool=$!; i=0; while [ ! -s '" + Pids() +
        "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done; kill -" + signal +
        " $tool; wait $tool; echo $? > '" + (root_ / "status").string() + "'; }";
    std::system(("(" + command + ") 2>/dev/null").c_str());
    return ReadFile((root_ / "status").string());
  };
  // Stopped, with nothing written and nothing left, and says so (b.doc, written by then, is
  // not put in place).
  EXPECT_EQ(SignalWhileHanging("", "TERM"), "130\n");
  EXPECT_NE(ReadFile((root_ / "stderr").string())
                .find("lorvex convert: interrupted: the first 0 of 2 documents are done"),
            std::string::npos)
      << ReadFile((root_ / "stderr").string());
  EXPECT_TRUE(HangingEnded());
  EXPECT_TRUE(Names(temporary_).empty());
  EXPECT_EQ(ReadFile(Work("hangs.doc")), hangs);
  EXPECT_EQ(ReadFile(Work("b.doc")), FakeDoc(TcvnRtf("")));

  // A hang-up ignored by whoever started it stays ignored: the batch goes on.
  EXPECT_EQ(SignalWhileHanging("trap '' HUP;", "HUP"), "1\n");
  EXPECT_EQ(ReadFile((root_ / "stderr").string()),
            "hangs.doc: LibreOffice did not finish it within 2 seconds\n");
  EXPECT_NE(RtfOfFakeDoc(ReadFile(Work("b.doc"))), "");
  WriteFile(Work("b.doc"), FakeDoc(TcvnRtf("")));

  // A hang-up while the converted document is written out (to a pipe that nobody reads):
  // LibreOffice is done, but its private directory still holds the document.
  WriteFile(Work("big.doc"), FakeDoc(TcvnRtf(std::string(200000, 'x'))));
  const std::string log = (root_ / "log").string();
  const std::string placing =
      "cd '" + work_.string() + "' && mkfifo fifo && exec 3<>fifo && { FAKE_LOG='" + log +
      "' TMPDIR='" + temporary_.string() + "' " + LORVEX_CLI_PATH + " convert --soffice '" +
      kFakeOffice +
      "' --from TCVN3 --to UNICODE big.doc >fifo 2>/dev/null & tool=$!; i=0; "
      "while [ \"$(wc -l <'" +
      log +
      "' 2>/dev/null || echo 0)\" -lt 2 ] && [ $i -lt 200 ]; "
      "do sleep 0.05; i=$((i+1)); done; sleep 0.5; kill -HUP $tool; wait $tool; echo $? > '" +
      (root_ / "status").string() + "'; }";
  std::system(("(" + placing + ") 2>/dev/null").c_str());
  EXPECT_EQ(ReadFile((root_ / "status").string()), "129\n");
  EXPECT_TRUE(Names(temporary_).empty());
  fs::remove(work_ / "fifo");

  // Killed outright: LibreOffice dies with it, and the next run removes what it left.
  EXPECT_EQ(SignalWhileHanging("", "KILL"), "137\n");
  EXPECT_TRUE(HangingEnded());
  ASSERT_EQ(Names(temporary_).size(), 1u);
  fs::create_directory(temporary_ / "lorvex-office-abcdef");  // no owner yet: being made
  CliResult next = Run("--from TCVN3 --to UNICODE --in-place b.doc");
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(Names(temporary_), (std::set<std::string>{"lorvex-office-abcdef"}));
}

TEST_F(OfficeFaultsTest, TheWrittenFormatFollowsTheContent) {
  // A Word 97 document named .odt comes back a Word 97 document.
  WriteFile(Work("report.odt"), FakeDoc(TcvnRtf("")));
  CliResult result = Run("--from TCVN3 --to UNICODE --in-place report.odt");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(RtfOfFakeDoc(ReadFile(Work("report.odt"))),
            MemConvert(LORVEX_TCVN3, LORVEX_UNICODE, TcvnRtf("")));
}

TEST_F(OfficeFaultsTest, ProgressIsShownWhileLibreOfficeWorks) {
  if (std::system("script --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs script(1)";
  WriteFile(Work("a.doc"), FakeDoc(TcvnRtf("")));
  WriteFile(Work("b.doc"), FakeDoc(TcvnRtf("")));
  // script gives the command a terminal for its standard error.
  const std::string inner = "cd '" + work_.string() + "' && TMPDIR='" + temporary_.string() + "' " +
                            LORVEX_CLI_PATH + " convert --soffice '" + kFakeOffice +
                            "' --from TCVN3 --to UNICODE --output-dir out a.doc b.doc";
  const std::string typescript = (root_ / "typescript").string();
  std::system(
      ("script -qec \"" + inner + "\" '" + typescript + "' >/dev/null 2>&1 </dev/null").c_str());
  const std::string shown = ReadFile(typescript);
  EXPECT_NE(shown.find("LibreOffice 0/4: reading a.doc"), std::string::npos) << shown;
  EXPECT_NE(shown.find("LibreOffice 2/4: writing .doc of "), std::string::npos) << shown;
  EXPECT_EQ(Names(work_ / "out"), (std::set<std::string>{"a.doc", "b.doc"}));
}

TEST_F(OfficeFaultsTest, MessagesSayWhatFailed) {
  WriteFile(Work("a.doc"), FakeDoc(TcvnRtf("")));
  // A LibreOffice named by a bare name that is nowhere on the path; without PATH, the
  // current directory is not searched.
  WriteFile(Work("lorvex-no-office"), "#!/bin/sh\ntouch ran\n");
  fs::permissions(work_ / "lorvex-no-office", fs::perms::owner_all);
  const std::string command =
      "cd '" + work_.string() + "' && env -u PATH TMPDIR='" + temporary_.string() +
      "' LORVEX_SOFFICE=lorvex-no-office " + LORVEX_CLI_PATH +
      " convert --from TCVN3 --to UNICODE -o b.doc a.doc 2>'" + (root_ / "stderr").string() + "'";
  EXPECT_EQ(ExitCode(std::system(command.c_str())), 1);
  EXPECT_EQ(ReadFile((root_ / "stderr").string()),
            "a.doc: cannot run LibreOffice (lorvex-no-office): not found on PATH\n");
  EXPECT_FALSE(fs::exists(work_ / "ran"));

  // No room for the private copy: the disk is the problem, not the document.
  std::string big = FakeDoc(TcvnRtf(std::string(16384, 'x')));
  WriteFile(Work("big.doc"), big);
  CliResult full = Run("--from TCVN3 --to UNICODE -o c.doc big.doc", "", "ulimit -f 8; ");
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_NE(full.err.find("big.doc: cannot copy it into "), std::string::npos) << full.err;
  EXPECT_NE(full.err.find("(TMPDIR): File too large"), std::string::npos) << full.err;
  EXPECT_TRUE(Names(temporary_).empty());
}

}  // namespace

#endif
