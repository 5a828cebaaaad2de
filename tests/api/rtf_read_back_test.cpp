// Converted documents as a word processor reads them: text is written as \'hh only where the
// code page the font's \fcharset (or the document's header) names reads that byte as the
// character; copied text keeps the form it came in. LibreOffice reads each result back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "api/convert_test_support.h"
#include "lorvex.h"
#include "testing/tool_runs.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace lorvex {
namespace {

using testing::MemConvert;

struct ReadBackCase {
  const char* name;
  int source;
  const char* rtf;
  const char* want;      // the converted RTF
  const char* readBack;  // the text LibreOffice reads from it, UTF-8
};

const ReadBackCase kCases[] = {
    {"cyrillic_font", LORVEX_UNICODE,
     R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\froman\fcharset204 Times New Roman;}}\f0 Caf\u233\'3f \u224\'3f la\par})",
     R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\froman\fcharset204 Times New Roman;}}\f0 Caf\u233\'3f \u224\'3f la\par})",
     "Café à la"},
    {"japanese_font", LORVEX_AUTO,
     R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 MS Mincho;}}\f0 Caf\u233\'3f C\u7896?NG H\u210?A\par})",
     R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 MS Mincho;}}\f0 Caf\u233\'3f C\u7896\'3fNG H\u210\'3fA\par})",
     "Café CỘNG HÒA"},
    // Written with \fcharset0, the font's text is Windows-1252 bytes where they can be.
    {"central_european_font", LORVEX_UNICODE,
     R"({\rtf1\ansi{\fonttbl{\f0\fcharset238 Times New Roman CE;}}\f0 Caf\u233\'3f \u345\'3f\par})",
     R"({\rtf1\ansi{\fonttbl{\f0\fcharset0 Times New Roman CE;}}\f0 Caf\'e9 \u345\'3f\par})",
     "Café ř"},
    // The \mac and \pc headers stay, and their text is copied as it came.
    {"mac_header", LORVEX_UNICODE,
     R"({\rtf1\mac\deff0{\fonttbl{\f0\froman Times;}}\f0 \'f1\'f2\'f3 Vi\u7879?t\par})",
     R"({\rtf1\mac\deff0{\fonttbl{\f0\froman Times;}}\f0 \'f1\'f2\'f3 Vi\u7879\'3ft\par})",
     "ÒÚÛ Việt"},
    {"pc_header", LORVEX_UNICODE,
     R"({\rtf1\pc\deff0{\fonttbl{\f0\fmodern Courier;}}\f0 \'f1\'f2\'f3 Vi\u7879?t\par})",
     R"({\rtf1\pc\deff0{\fonttbl{\f0\fmodern Courier;}}\f0 \'f1\'f2\'f3 Vi\u7879\'3ft\par})",
     "±≥≤ Việt"},
    // A legacy font without \fcharset in a Cyrillic document: its converted text is read in
    // the document's code page, so nothing beyond ASCII goes out as a byte.
    {"legacy_font_in_cyrillic_document", LORVEX_TCVN3,
     R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0 .VnTime;}}\f0 C\'e9NG H\'dfA\par})",
     R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0 Times New Roman;}}\f0 C\u7897\'3fNG H\u242\'3fA\par})",
     "CộNG HòA"},
};

TEST(RtfReadBackTest, WritesBytesOnlyWhereTheyReadBackAsTheCharacter) {
  for (const ReadBackCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const testing::ConvertResult converted = MemConvert(c.source, LORVEX_UNICODE, c.rtf, 1);
    EXPECT_EQ(converted.result, 0);
    EXPECT_EQ(converted.output, c.want);
  }
}

TEST(RtfReadBackTest, LibreOfficeReadsTheIntendedText) {
#if defined(_WIN32)
  GTEST_SKIP() << "runs LibreOffice as a process";
#else
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  }
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("lorvex-read-back-" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  std::string command = "cd '" + work.string() + "' && soffice -env:UserInstallation=file://" +
                        work.string() +
                        "/profile --headless --convert-to 'txt:Text (encoded):UTF8'";
  for (const ReadBackCase& c : kCases) {
    std::ofstream(work / (std::string(c.name) + ".rtf"), std::ios::binary)
        << MemConvert(c.source, LORVEX_UNICODE, c.rtf, 1).output;
    command += std::string(" ") + c.name + ".rtf";
  }
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0);
  for (const ReadBackCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string text = testing::ReadFile((work / (std::string(c.name) + ".txt")).string());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    EXPECT_EQ(text, c.readBack);
  }
  std::filesystem::remove_all(work);
#endif
}

}  // namespace
}  // namespace lorvex
