// Vietnamese file names on Windows: the library's file export with UTF-8 and ANSI paths, and
// lorvex.exe run with a UTF-16 command line, wildcards and Unicode output names.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "lorvex.h"

namespace {

// The two documents differ only in the font name and the escaped byte: 0xB8 is á in the TCVN3
// fonts, and 0xE1 is á under Times New Roman. Converting the first must give exactly the second,
// so the tests compare whole files.
const char kTcvn3Doc[] = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 .VnTime;}}\\f0 \\'b8}";
const char kUnicodeDoc[] = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Times New Roman;}}\\f0 \\'e1}";

const wchar_t kDecision[] = L"Quy\u1ebft \u0111\u1ecbnh s\u1ed1 5.rtf";  // Quyết định số 5.rtf
const wchar_t kCopy[] = L"B\u1ea3n sao.rtf";                             // Bản sao.rtf
const wchar_t kResult[] = L"K\u1ebft qu\u1ea3.rtf";                      // Kết quả.rtf
const wchar_t kConverted[] = L"\u0111\u00e3 chuy\u1ec3n";                // đã chuyển

// With length -1 the API counts the terminating NUL, so the sizing call asks for room for it and
// pop_back drops it afterwards. For "á" the first call returns 3 and the result holds 2 bytes; an
// empty name gives 1 and then an empty string.
std::string Utf8(const std::wstring& text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], bytes, nullptr, nullptr);
  out.pop_back();
  return out;
}

// The reverse of Utf8, with the same NUL counted by the API and then dropped.
std::wstring Wide(const std::string& text) {
  const int units = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], units);
  out.pop_back();
  return out;
}

class UnicodeNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    // The process id keeps concurrent runs apart. CreateDirectoryW fails on an existing folder, so
    // a test does not start on leftovers. The trailing backslash matters: the helpers append names
    // directly.
    folder_ = std::wstring(temp) + L"lorvex \u0111\u1ecbnh " +
              std::to_wstring(GetCurrentProcessId()) + L"\\";
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    InitLorvex();
  }
  void TearDown() override { RemoveTree(folder_); }

  // Takes a folder ending in a backslash. The contents go first, subfolders by recursion, because
  // RemoveDirectoryW removes only an empty directory.
  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName;
        // Following these two would recurse into the same folder again or climb to its parent. In
        // a do-while loop, continue still evaluates the condition, so the search moves on to the
        // next entry.
        if (name == L"." || name == L"..") continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(folder + name + L"\\");
        } else {
          DeleteFileW((folder + name).c_str());
        }
      } while (FindNextFileW(search, &entry));
      // An open search handle holds the directory, so it is closed before the removal below.
      FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
  }

  // An ASSERT here leaves only this helper, not the test that called it. Binary mode writes the
  // bytes unchanged, without newline translation.
  void Write(const std::wstring& name, const std::string& data) {
    FILE* f = _wfopen((folder_ + name).c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
  }

  std::string Read(const std::wstring& name) {
    FILE* f = _wfopen((folder_ + name).c_str(), L"rb");
    // A marker instead of an empty string lets a failed comparison tell a file that cannot be
    // opened from an empty one.
    if (f == nullptr) return "<missing>";
    std::string data;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
    fclose(f);
    return data;
  }

  // The subfolder is relative to folder_ and is empty or ends in a backslash. Directories are left
  // out, and a folder that is not there gives an empty list. Sorting by UTF-16 code unit makes the
  // result independent of the file system's order, so expected lists must be in that order too:
  // kCopy (B), kResult (K), kDecision (Q).
  std::vector<std::wstring> List(const std::wstring& subfolder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder_ + subfolder + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs lorvex.exe with the arguments (a UTF-16 command line) in the folder; its exit code,
  // with its standard output in out.
  int RunTool(const std::wstring& arguments, std::string& out) {
    std::string cli = LORVEX_CLI_PATH;
    if (!cli.empty() && cli[0] == '/') cli = "Z:" + cli;  // a Unix path of the build, under wine
    std::replace(cli.begin(), cli.end(), '/', '\\');
    std::wstring commandLine = L"\"" + Wide(cli) + L"\" " + arguments;
    // Makes both pipe ends inheritable. The read end loses the flag again below, so the child
    // receives only the end it writes to.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return -1;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // This flag makes the child take all three standard handles from startup, so input and error
    // output are passed on explicitly although only output is captured.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process;
    // CreateProcessW may modify the command line in place, so it gets a writable copy with its own
    // terminating NUL.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    // With no application name, the program is taken from the first, quoted part of the command
    // line. The current directory is the fixture's folder, which is why tests can pass bare file
    // names.
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        folder_.c_str(), &startup, &process);
    // ReadFile reports the end of the pipe only once every write handle is closed. If this process
    // kept its own, the loop below would wait forever after the child had exited.
    CloseHandle(writeEnd);
    out.clear();
    if (!started) {
      CloseHandle(readEnd);
      // The tests expect exit code 0 or 1, so a tool that could not be started fails them.
      return -1;
    }
    // The output is drained before the wait for the process. In the other order, a child that
    // filled the pipe would block on its write while this side waited for it to exit.
    char buffer[4096];
    DWORD n;
    while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
    CloseHandle(readEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(code);
  }

  std::wstring folder_;
};

TEST_F(UnicodeNamesTest, FileExportTakesUtf8Paths) {
  Write(kDecision, kTcvn3Doc);
  const std::string in = Utf8(folder_ + kDecision);
  const std::string out = Utf8(folder_ + kResult);
  EXPECT_EQ(RtfFileConvert(LORVEX_TCVN3, LORVEX_UNICODE, in.c_str(), out.c_str(), 0), LORVEX_OK);
  EXPECT_EQ(Read(kResult), kUnicodeDoc);
  // The same path as input and output: the document must be read in full before it is replaced.
  EXPECT_EQ(RtfFileConvert(LORVEX_TCVN3, LORVEX_UNICODE, in.c_str(), in.c_str(), 0), LORVEX_OK);
  EXPECT_EQ(Read(kDecision), kUnicodeDoc);
  // Exactly two files may remain, so a temporary file left behind by either conversion fails here.
  EXPECT_EQ(List(L""), (std::vector<std::wstring>{kResult, kDecision}));
}

TEST_F(UnicodeNamesTest, FileExportStillTakesAnsiPaths) {
  // Hosts written for the ANSI functions pass names in the ANSI code page; such a name with a
  // letter beyond ASCII is not valid UTF-8. The folder of the fixture has Vietnamese letters
  // that the code page may lack: this one is under the temporary folder itself.
  wchar_t temp[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring path =
      std::wstring(temp) + L"caf\u00e9 " + std::to_wstring(GetCurrentProcessId()) + L".rtf";
  BOOL lossy = FALSE;
  char ansi[MAX_PATH * 2];
  // Without WC_NO_BEST_FIT_CHARS, Windows could turn é into a plain e without setting lossy, and
  // the name would then be that of another file.
  const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, ansi,
                                        sizeof ansi, nullptr, &lossy);
  // Under a UTF-8 code page the name would be valid UTF-8 and the test would not reach the ANSI
  // case.
  if (bytes == 0 || lossy || GetACP() == CP_UTF8) {
    GTEST_SKIP() << "the ANSI code page " << GetACP() << " has no bytes for the name";
  }
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fputs(kTcvn3Doc, f);
  fclose(f);
  EXPECT_EQ(RtfFileConvert(LORVEX_TCVN3, LORVEX_UNICODE, ansi, ansi, 0), LORVEX_OK);
  f = _wfopen(path.c_str(), L"rb");
  ASSERT_NE(f, nullptr);
  // Zero-filled and read one byte short of its size, so the contents end in a NUL for the string
  // comparison.
  char converted[256] = {};
  fread(converted, 1, sizeof converted - 1, f);
  fclose(f);
  // The file lies outside folder_, so TearDown does not reach it.
  DeleteFileW(path.c_str());
  EXPECT_STREQ(converted, kUnicodeDoc);
}

TEST_F(UnicodeNamesTest, ToolTakesUnicodeArguments) {
  Write(kDecision, kTcvn3Doc);
  std::string out;
  EXPECT_EQ(RunTool(std::wstring(L"convert --from TCVN3 --to UNICODE \"") + kDecision +
                        L"\" -o \"" + kResult + L"\"",
                    out),
            0);
  EXPECT_EQ(Read(kResult), kUnicodeDoc);
  // Redirected, the text is UTF-8 bytes.
  EXPECT_EQ(RunTool(std::wstring(L"extract \"") + kResult + L"\"", out), 0);
  EXPECT_EQ(out, "\xC3\xA1");
  // An absolute path this time, so the Vietnamese letters of the folder go through the command
  // line too.
  EXPECT_EQ(RunTool(std::wstring(L"convert --from TCVN3 --to UNICODE --in-place \"") + folder_ +
                        kDecision + L"\"",
                    out),
            0);
  EXPECT_EQ(Read(kDecision), kUnicodeDoc);
}

TEST_F(UnicodeNamesTest, ToolExpandsWildcards) {
  Write(kDecision, kTcvn3Doc);
  Write(kCopy, kTcvn3Doc);
  Write(L"ghi ch\u00fa.txt", "not a document");
  Write(L"old.rtfx", "not a document");  // its 8.3 name ends in .RTF
  ASSERT_TRUE(CreateDirectoryW((folder_ + L"sub").c_str(), nullptr));
  Write(L"sub\\" + std::wstring(kResult), kTcvn3Doc);
  // Each case writes to an output folder of its own, so its list holds only its own results; want
  // is in the order List returns.
  struct Case {
    const wchar_t* arguments;
    const wchar_t* outputFolder;
    std::vector<std::wstring> want;
  };
  // The cases cover a bare pattern, a quoted one that must still expand, ? standing for the one
  // letter ả with the extension in another case, a pattern below a subfolder, and two patterns at
  // once, one with a forward slash. Results go two levels down, where *.rtf in the top folder does
  // not pick them up in later cases.
  const Case kCases[] = {
      {L"*.rtf", L"a", {kCopy, kDecision}},
      {L"\"*.rtf\"", L"b", {kCopy, kDecision}},
      {L"B?n*.RTF", L"c", {kCopy}},
      {L"sub\\*.rtf", L"d", {kResult}},
      {L"*.rtf sub/*", L"e", {kCopy, kResult, kDecision}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Utf8(c.arguments));
    std::string out;
    // No backslash before the closing quote: it would escape the quote.
    const std::wstring output = std::wstring(kConverted) + L"\\" + c.outputFolder;
    EXPECT_EQ(RunTool(L"convert --from TCVN3 --to UNICODE --output-dir \"" + output + L"\" " +
                          c.arguments,
                      out),
              0);
    const std::wstring outputFolder = output + L"\\";
    EXPECT_EQ(List(outputFolder), c.want);
    for (const std::wstring& name : c.want) EXPECT_EQ(Read(outputFolder + name), kUnicodeDoc);
  }
  // A pattern that matches nothing is a file that does not exist; the other files go on.
  std::string out;
  // Exit code 1 comes from *.doc alone; the list below shows that kCopy was converted all the
  // same.
  EXPECT_EQ(RunTool(std::wstring(L"convert --from TCVN3 --to UNICODE --output-dir f *.doc \"") +
                        kCopy + L"\"",
                    out),
            1);
  EXPECT_EQ(List(L"f\\"), std::vector<std::wstring>{kCopy});
}

TEST_F(UnicodeNamesTest, ToolWalksFoldersWithVietnameseNames) {
  const std::wstring tree = std::wstring(kConverted) + L"\\";
  ASSERT_TRUE(CreateDirectoryW((folder_ + kConverted).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((folder_ + tree + L"n\u0103m 2024").c_str(), nullptr));
  Write(tree + kDecision, kTcvn3Doc);
  Write(tree + L"n\u0103m 2024\\" + kCopy, kTcvn3Doc);
  std::string out;
  // Writes to a separate tree and leaves the sources in TCVN3, which the in-place run below
  // depends on. Paths below the operand, such as the subfolder, are kept under the output folder.
  EXPECT_EQ(RunTool(std::wstring(L"convert --from TCVN3 --to UNICODE --recursive --output-dir "
                                 L"\"b\u1ea3n m\u1edbi\" \"") +
                        kConverted + L"\"",
                    out),
            0);
  EXPECT_EQ(Read(std::wstring(L"b\u1ea3n m\u1edbi\\") + kDecision), kUnicodeDoc);
  EXPECT_EQ(Read(std::wstring(L"b\u1ea3n m\u1edbi\\n\u0103m 2024\\") + kCopy), kUnicodeDoc);
  EXPECT_EQ(RunTool(std::wstring(L"convert --from TCVN3 --to UNICODE --recursive --in-place "
                                 L"--backup \"") +
                        kConverted + L"\"",
                    out),
            0);
  EXPECT_EQ(Read(tree + kDecision), kUnicodeDoc);
  // The backup must hold the document as it was before the conversion, at the top and in the
  // subfolder alike.
  EXPECT_EQ(Read(tree + kDecision + L".bak"), kTcvn3Doc);
  EXPECT_EQ(Read(tree + L"n\u0103m 2024\\" + kCopy + L".bak"), kTcvn3Doc);
}

}  // namespace
