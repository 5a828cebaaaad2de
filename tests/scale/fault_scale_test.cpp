// Long fault tests, run by `make test-scale` rather than `make test`: every prefix of every
// corpus document through the memory and the stream exports, SIGKILL at many moments of an
// in-place conversion, and documents built to be slow or large.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "lorvex.h"
#include "testing/document_corpus.h"
#include "testing/tool_runs.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

#if !defined(_WIN32)
// Reads from the stream's current position until fread returns nothing, which happens at the end
// and on an error alike. A caller that has just written the file must rewind it first.
std::string ReadAll(FILE* file) {
  std::string bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  return bytes;
}

// The stream export over a temporary file (seekable) or a pipe fed by a thread (not seekable).
std::string StreamConvert(const std::string& document, int source, int target, bool seekable,
                          int& result) {
  FILE* out = std::tmpfile();
  FILE* in = nullptr;
  std::thread writer;
  if (seekable) {
    in = std::tmpfile();
    std::fwrite(document.data(), 1, document.size(), in);
    // The export has to start at the first byte, and C requires a repositioning between writing a
    // stream and reading it.
    std::rewind(in);
  } else {
    int fds[2];
    // The function returns a value, so a fatal gtest assertion cannot be used in it.
    if (pipe(fds) != 0) std::abort();
    in = fdopen(fds[0], "rb");
    // A pipe holds only a limited amount, so writing a long document from this thread before the
    // export reads would block for good. The document is captured by reference, which holds
    // because the thread is joined before this function returns.
    writer = std::thread([&document, fd = fds[1]] {
      size_t done = 0;
      while (done < document.size()) {
        const ssize_t n = write(fd, document.data() + done, document.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      // Closing the write end is what gives the reader its end of input; without it the export and
      // the drain below would wait forever.
      close(fd);
    });
  }
  result = RtfFileStreamConvert(source, target, in, out, 0);
  // Only the pipe case started a thread.
  if (writer.joinable()) {
    // The export may stop before the end; the rest is drained so that the writer ends.
    ReadAll(in);
    writer.join();
  }
  std::fclose(in);
  std::rewind(out);
  std::string bytes = ReadAll(out);
  std::fclose(out);
  return bytes;
}

TEST(FaultScaleTest, EveryPrefixGivesTheSameBytesThroughEveryExport) {
  InitLorvex();
  const int pairs[][2] = {{LORVEX_VNI, LORVEX_UNICODE},
                          {LORVEX_VIQR, LORVEX_UTF8},
                          {LORVEX_TCVN3, LORVEX_UNICODE},
                          {LORVEX_UNICODE, LORVEX_VIQR}};
  long prefixes = 0;
  long calls = 0;
  for (const auto& document : lorvex::testing::CorpusDocuments()) {
    SCOPED_TRACE(document.name);
    // The bound is inclusive, so both the empty input and the whole document are among the
    // prefixes.
    for (size_t length = 0; length <= document.bytes.size(); ++length) {
      std::string prefix = document.bytes.substr(0, length);
      // A counted memory input drops one trailing zero byte; a stream reads it.
      const std::string streamed =
          !prefix.empty() && prefix.back() == 0 ? prefix.substr(0, prefix.size() - 1) : prefix;
      ++prefixes;
      for (const auto& pair : pairs) {
        const auto memory = lorvex::testing::ConvertDocument(prefix, pair[0], pair[1], 0);
        ASSERT_EQ(memory.result, LORVEX_OK) << "prefix of " << length;
        // The memory export's output has one byte more at its end than the stream export writes,
        // so that byte is cut off before comparing.
        const std::string want = memory.output.substr(0, memory.output.size() - 1);
        for (bool seekable : {true, false}) {
          int result = -9;
          const std::string got = StreamConvert(streamed, pair[0], pair[1], seekable, result);
          ASSERT_EQ(result, LORVEX_OK) << "prefix of " << length << (seekable ? "" : " piped");
          ASSERT_EQ(got, want) << "prefix of " << length << (seekable ? "" : " piped");
        }
        // One memory call and two stream calls. With four pairs and the two extractions below,
        // each prefix adds 4 * 3 + 2 = 14 calls.
        calls += 3;
      }
      for (int wide = 0; wide <= 1; ++wide) {
        EXPECT_EQ(lorvex::testing::ExtractDocument(prefix, wide).result, LORVEX_OK);
        ++calls;
      }
    }
  }
  std::printf("prefixes: %ld, export calls: %ld\n", prefixes, calls);
}

TEST(FaultScaleTest, SigkillAtAnyMomentLeavesTheOldFileOrTheWholeNewOne) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char name[] = "/tmp/lorvex-kill-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const fs::path dir = name;
  // The document grows past 4 << 20 = 4194304 bytes, which gives the conversion a running time in
  // which a kill can land.
  std::string document = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 VNI-Times;}}\\f0 ";
  while (document.size() < (4u << 20)) document += "Vie\\'e4t Nam {\\b a\\'f8} \\par\n";
  document += "}";
  const std::string path = (dir / "a.rtf").string();
  lorvex::testing::WriteFile(path, document);
  const std::string command = std::string(LORVEX_CLI_PATH) + " convert --from VNI --to UNICODE '" +
                              path + "' -o '" + (dir / "want.rtf").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string want = lorvex::testing::ReadFile((dir / "want.rtf").string());
  // The directory must hold a.rtf alone before the rounds start, or the count of entries in each
  // round would be off.
  fs::remove(dir / "want.rtf");
  // A fixed seed repeats the same delays on each run, though where the child is when the signal
  // comes still depends on scheduling.
  std::srand(12345);
  int replaced = 0;
  int kept = 0;
  for (int round = 0; round < 60; ++round) {
    // An earlier round may have replaced the file, so each one starts from the old document again.
    lorvex::testing::WriteFile(path, document);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      execl(LORVEX_CLI_PATH, "lorvex", "convert", "--from", "VNI", "--to", "UNICODE", "--in-place",
            path.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl failed. _exit ends the child here, before it could run on through
      // the test as a second copy or flush stdio buffers it shares with the parent.
      _exit(127);
    }
    // A delay of 0 to 399999 microseconds. A child that finishes sooner stays a zombie until
    // waitpid, so its process id is not reused and the kill has no effect.
    usleep(static_cast<useconds_t>(std::rand() % 400000));
    kill(child, SIGKILL);
    int status = 0;
    // The file is read only after the child is gone, so that nothing is writing to it any more.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string now = lorvex::testing::ReadFile(path);
    // A plain comparison inside ASSERT_TRUE keeps megabytes of document out of the failure
    // message.
    ASSERT_TRUE(now == document || now == want) << "round " << round << ": " << now.size();
    (now == want ? replaced : kept) += 1;
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir)) entries += entry.is_regular_file();
    ASSERT_EQ(entries, 1) << "a temporary file was left in round " << round;
  }
  std::printf("SIGKILL during --in-place: %d replaced whole, %d kept whole\n", replaced, kept);
  fs::remove_all(dir);
}
#endif

// The font numbers run 0, 100, 200 up to 29999900, so all end in the same two digits, which is
// hard on a lookup that spreads fonts by their low digits. No time limit is asserted: a slow
// lookup would show as a long run.
TEST(FaultScaleTest, HundredsOfThousandsOfFontsSharingLowDigitsConvert) {
  InitLorvex();
  std::string rtf = "{\\rtf1{\\fonttbl";
  const int count = 300000;
  for (int i = 0; i < count; ++i) {
    rtf += "{\\f" + std::to_string(i * 100) + "\\fcharset0 VNI-Times;}";
  }
  // The text uses the last font defined, so its encoding must be found among all the others. In
  // VNI the letter e followed by byte E4 is one character, U+1EC7, which is the 7879 looked for
  // below.
  rtf += "}\\f" + std::to_string((count - 1) * 100) + " Vie\\'e4t}";
  const auto run = lorvex::testing::ConvertDocument(rtf, LORVEX_VNI, LORVEX_UNICODE, 0);
  ASSERT_EQ(run.result, LORVEX_OK);
  EXPECT_NE(run.output.find("Vi\\u7879"), std::string::npos);
}

}  // namespace
