/*
 * Runs the extract command as a separate process and checks what a caller can observe: exit code,
 * standard output, standard error and files written with -o. Each test writes small RTF documents
 * into its own temporary folder, runs the tool there through the shell, then reads the captured
 * output back. Every run overwrites the two capture files, so they have to be read before the next
 * one. The tests expect 0 for success, 1 when a document can't be extracted and 2 for bad
 * arguments.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/tool_runs.h"

namespace {

using lorvex::testing::ExitCode;
using lorvex::testing::ReadFile;
using lorvex::testing::WriteFile;

class ExtractCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "runs the tool through a POSIX shell";
#else
    char pattern[] = "/tmp/lorvex-extract-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
#endif
  }
  void TearDown() override {
    // An empty dir_ means SetUp skipped or failed before making the folder, so nothing is deleted.
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  void Write(const std::string& name, const std::string& data) const {
    WriteFile(Path(name), data);
  }
  std::string Read(const std::string& name) const { return ReadFile(Path(name)); }
  // access follows symbolic links, so a link whose target is gone counts as not existing.
  bool Exists(const std::string& name) const { return access(Path(name).c_str(), F_OK) == 0; }

  // Runs "lorvex extract ARGS" in the folder; stdout and stderr go to files there.
  int Run(const std::string& arguments) const {
    // The redirections come last, after whatever the test passes, so arguments may hold their own
    // "<doc.rtf". LORVEX_CLI_PATH is used after the cd and has to be valid from there.
    const std::string command = "cd '" + dir_ + "' && " + LORVEX_CLI_PATH + " extract " +
                                arguments + " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    return ExitCode(status);
  }

  std::string dir_;
};

// Covers a letter that fits in one byte (224, U+00E0), one that doesn't (7871, U+1EBF), a
// paragraph break, and an \info group whose text must not appear in the output.
const char kDocument[] = "{\\rtf1 Xin ch\\u224?o\\par th\\u7871?{\\info x}}";

TEST_F(ExtractCommandTest, WritesTheTextInEachEncoding) {
  Write("doc.rtf", kDocument);
  struct Case {
    const char* arguments;
    // A std::string because the UTF-16 results contain zero bytes, which would end a C string
    // early. Their lengths are given explicitly: 12 characters make 24 bytes, and the extra \r of
    // --crlf makes 26. No byte order mark is expected.
    std::string want;
  } cases[] = {
      {"doc.rtf", "Xin ch\xc3\xa0o\nth\xe1\xba\xbf"},
      {"--encoding utf-8 doc.rtf", "Xin ch\xc3\xa0o\nth\xe1\xba\xbf"},
      {"--encoding bytes doc.rtf", "Xin ch\xe0o\nth?"},
      {"doc.rtf --encoding utf-16le",
       std::string("X\0i\0n\0 \0c\0h\0\xe0\0o\0\n\0t\0h\0\xbf\x1e", 24)},
      {"--crlf doc.rtf", "Xin ch\xc3\xa0o\r\nth\xe1\xba\xbf"},
      {"--crlf --encoding utf-16le doc.rtf",
       std::string("X\0i\0n\0 \0c\0h\0\xe0\0o\0\r\0\n\0t\0h\0\xbf\x1e", 26)},
      {"--crlf --encoding bytes doc.rtf", "Xin ch\xe0o\r\nth?"},
      {"--encoding VISCII doc.rtf", "Xin ch\xe0o\nth\xaa"},
      {"- <doc.rtf", "Xin ch\xc3\xa0o\nth\xe1\xba\xbf"},
      {"<doc.rtf", "Xin ch\xc3\xa0o\nth\xe1\xba\xbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Run(c.arguments), 0);
    EXPECT_EQ(Read("stdout.txt"), c.want);
    EXPECT_EQ(Read("stderr.txt"), "");
  }
}

// The second letter has its marks in an unusual order: Unicode builds U+1ED9 from the dotted o
// plus the circumflex, so ô followed by U+0323 has no direct pair to look up and must still
// compose. With --raw the code points come out just as the document wrote them.
TEST_F(ExtractCommandTest, ComposesLettersWrittenWithCombiningMarksUnlessRaw) {
  // "ấ" as a, U+0302, U+0301 and "ộ" as ô, U+0323, then a mark that joins no letter.
  Write("doc.rtf", "{\\rtf1 a\\u770?\\u769?\\u244?\\u803? x\\u769?}");
  EXPECT_EQ(Run("doc.rtf"), 0);
  EXPECT_EQ(Read("stdout.txt"), "\xe1\xba\xa5\xe1\xbb\x99 x\xcc\x81");
  EXPECT_EQ(Run("--raw doc.rtf"), 0);
  EXPECT_EQ(Read("stdout.txt"), "a\xcc\x82\xcc\x81\xc3\xb4\xcc\xa3 x\xcc\x81");
}

// 55357 is 0xD83D and 56832 is 0xDE00, which join as 0x10000 + 0xF400 + 0x200 = 0x1F600. A half
// without its partner can't be encoded in UTF-8, so each becomes U+FFFD (EF BF BD).
TEST_F(ExtractCommandTest, WritesSurrogatesAsValidUtf8) {
  // U+1F600 as a pair of \u escapes, then a low and a high surrogate standing alone.
  Write("doc.rtf", "{\\rtf1 a\\u55357?\\u56832?b\\u56832?c\\u55357?}");
  EXPECT_EQ(Run("doc.rtf"), 0);
  EXPECT_EQ(Read("stdout.txt"),
            "a\xf0\x9f\x98\x80"
            "b\xef\xbf\xbd"
            "c\xef\xbf\xbd");
}

TEST_F(ExtractCommandTest, WritesAnOutputFileWhole) {
  Write("doc.rtf", kDocument);
  // The old content is 43 bytes and the new text 12, so a tail would remain if the file were
  // overwritten without being cut short.
  Write("out.txt", "old content that is longer than the new one");
  EXPECT_EQ(Run("doc.rtf -o out.txt --encoding bytes"), 0);
  EXPECT_EQ(Read("out.txt"), "Xin ch\xe0o\nth?");
  EXPECT_EQ(Read("stdout.txt"), "");
}

TEST_F(ExtractCommandTest, WritesThroughLinksAndIntoFilesThatAreNotRegular) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links and FIFOs are POSIX";
#else
  Write("doc.rtf", kDocument);
  Write("real.txt", "old");
  ASSERT_EQ(symlink("real.txt", Path("link.txt").c_str()), 0);
  EXPECT_EQ(Run("doc.rtf -o link.txt --encoding bytes"), 0);
  struct stat link;
  // lstat describes the link itself; stat would follow it and couldn't tell whether the link
  // survived.
  ASSERT_EQ(lstat(Path("link.txt").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link was replaced by a file";
  EXPECT_EQ(Read("real.txt"), "Xin ch\xe0o\nth?");

  // A pipe stays a pipe, and its reader gets the text.
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until a reader opens it, so cat has to start in the
  // background first. The timeout keeps wait from hanging if the tool never writes to the pipe.
  // The tool's status is saved before wait replaces $?, and wait ensures that got.txt is complete
  // before it is read.
  const std::string command = "cd '" + dir_ + "' && { timeout 10 cat pipe >got.txt & } && " +
                              LORVEX_CLI_PATH + " extract doc.rtf -o pipe --encoding bytes" +
                              "; status=$?; wait; exit $status";
  const int status = std::system(command.c_str());
  EXPECT_EQ(ExitCode(status), 0);
  struct stat pipe;
  ASSERT_EQ(lstat(Path("pipe").c_str(), &pipe), 0);
  EXPECT_TRUE(S_ISFIFO(pipe.st_mode)) << "the pipe was replaced by a file";
  EXPECT_EQ(Read("got.txt"), "Xin ch\xe0o\nth?");
#endif
}

// The output must not be created or emptied before the input has been opened, so a failed run
// leaves an existing file as it was.
TEST_F(ExtractCommandTest, MissingInputFailsWithOneLineAndNoOutput) {
  Write("kept.txt", "keep me");
  EXPECT_NE(Run("missing.rtf -o new.txt"), 0);
  EXPECT_FALSE(Exists("new.txt"));
  EXPECT_NE(Run("missing.rtf -o kept.txt"), 0);
  EXPECT_EQ(Read("kept.txt"), "keep me");
  const std::string error = Read("stderr.txt");
  EXPECT_NE(error.find("missing.rtf"), std::string::npos) << error;
  // The first newline has to be the last character, which means exactly one line. An empty message
  // would also satisfy this, since size() - 1 wraps to npos, but the check above rules that out.
  EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
}

TEST_F(ExtractCommandTest, RejectsBadArgumentsAndShowsHelp) {
  Write("doc.rtf", kDocument);
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(Read("stdout.txt").find("--encoding"), std::string::npos);
  // An unknown encoding, two options lacking their value, and an unknown option.
  for (const char* arguments :
       {"--encoding latin1 doc.rtf", "--encoding", "doc.rtf -o", "--frob doc.rtf"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(Run(arguments), 2);
    EXPECT_EQ(Read("stdout.txt"), "");
  }
}

// Byte 0x80 is the euro sign, three bytes in UTF-8, so the result grows to 120,000 bytes and any
// piece lost or repeated at a buffer boundary shows up.
TEST_F(ExtractCommandTest, ExtractsTextLongerThanItsFirstBuffer) {
  // 40,000 raw Windows-1252 bytes become 80,000 bytes of UTF-16 on the way to UTF-8.
  Write("doc.rtf", "{\\rtf1 " + std::string(40000, '\x80') + "}");
  EXPECT_EQ(Run("doc.rtf"), 0);
  std::string euros;
  for (int i = 0; i < 40000; ++i) euros += "\xe2\x82\xac";
  EXPECT_EQ(Read("stdout.txt"), euros);
}

}  // namespace

namespace {

TEST_F(ExtractCommandTest, RefusesFilesThatAreNotRtf) {
  const struct {
    const char* name;
    std::string content;
  } kFiles[] = {
      {"zip.rtf", std::string("PK\x03\x04\x14\x00", 6)},
      {"text.rtf", "plain text\n"},
      {"empty.rtf", ""},
  };
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.name);
    Write(file.name, file.content);
    EXPECT_EQ(Run(file.name), 1);
    EXPECT_EQ(Read("stdout.txt"), "");
    EXPECT_EQ(Read("stderr.txt"),
              std::string("lorvex extract: ") + file.name + ": not an RTF document\n");
  }
  // A UTF-8 byte order mark and a newline before the opening brace are still accepted as RTF.
  Write("bom.rtf", std::string("\xEF\xBB\xBF\n") + kDocument);
  EXPECT_EQ(Run("- <bom.rtf"), 0);
  EXPECT_EQ(Read("stdout.txt"), "Xin ch\xc3\xa0o\nth\xe1\xba\xbf");
}

}  // namespace

namespace {

// The document folder is passed by its full path, in quotes, because Run changes directory first.
TEST_F(ExtractCommandTest, FromCharsetExtractsLegacyTextAsUnicode) {
  const std::string dir = std::string(LORVEX_TEST_DATA_DIR) + "/resaved/";
  const std::string want = ReadFile(dir + "tcvn3.txt");
  const struct {
    const char* arguments;
    bool legacyDecoded;
  } kCases[] = {
      {"--from TCVN3", true}, {"--from auto", true}, {"", true},  // auto is the default
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Run(std::string(c.arguments) + " '" + dir + "tcvn3.rtf'"), 0);
    EXPECT_EQ(Read("stdout.txt") == want, c.legacyDecoded) << Read("stdout.txt");
    EXPECT_EQ(Read("stderr.txt"), "");
  }
  // The font declares \fcharset0, yet its name marks the text as VNI, where "e" and \'e4 together
  // make the single letter U+1EC7.
  Write("vni.rtf", "{\\rtf1{\\fonttbl{\\f0\\fcharset0 VNI-Times;}}\\f0 Vie\\'e4t}");
  EXPECT_EQ(Run("--from VNI vni.rtf"), 0);
  EXPECT_EQ(Read("stdout.txt"), "Vi\xe1\xbb\x87t");
  // Several documents, one after another, each by its own fonts; a missing one is reported and
  // the others are still extracted.
  Write("plain.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 caf\\'e9\\par}");
  // Without --from the charset is chosen per document: \'e4 is a VNI mark in the first, while \'e9
  // under Arial is a plain é. Nothing is inserted between documents, so "café" follows directly
  // and the only newline comes from its \par.
  EXPECT_EQ(Run("vni.rtf missing.rtf plain.rtf"), 1);
  EXPECT_EQ(Read("stdout.txt"), "Vi\xe1\xbb\x87tcaf\xc3\xa9\n");
  EXPECT_NE(Read("stderr.txt").find("missing.rtf"), std::string::npos);
  EXPECT_EQ(Run("--from KOI8 vni.rtf"), 2);
  EXPECT_NE(Read("stderr.txt").find("KOI8"), std::string::npos);
}

}  // namespace
