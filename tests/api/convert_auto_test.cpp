// Conversion with the source LORVEX_AUTO: each document by what its fonts say.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "api/convert_test_support.h"
#include "detect/detect_fixtures.h"
#include "lorvex.h"
#include "testing/tool_runs.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace lorvex {
namespace {

using testing::ExtractUnits;
using testing::MemConvert;
using testing::OneFontDocument;

// The byte \'e9 stands in both the .VnTime run and the Times New Roman run and must come out as ộ
// in the first and é in the second, so no single charset reads this document right. In the VNI
// run, e followed by \'e4 makes one letter, ệ.
const char kMixed[] =
    "{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}{\\f2 Times New Roman;}}"
    "\\f0 c\\'e9ng\\par\\f1 Vie\\'e4t\\par\\f2 caf\\'e9 Vi\\u7879?t}";

struct AutoCase {
  const char* name;
  std::string rtf;
  std::u16string text;  // of the UNICODE conversion
};

// The first eight rows spell the same words in different bytes, so a wrongly chosen charset shows
// in the text: ộ is \'e9 alone in .VnTime, but o and \'e4 in VNI-Times. The last row has the bytes
// of the first and differs in the font name alone, which must turn the text into capitals.
const AutoCase kAutoCases[] = {
    {"tcvn3", OneFontDocument(" .VnTime", "c\\'e9ng h\\'dfa"), u"cộng hòa"},
    {"vps", OneFontDocument(" VPS Times", "c\\'b6ng h\\'f2a"), u"cộng hòa"},
    {"viscii", OneFontDocument(" VN-TienGiang", "c\\'b5ng h\\'f2a"), u"cộng hòa"},
    {"bkhcm1", OneFontDocument(" VnTimes", "c\\'eeng h\\'cea"), u"cộng hòa"},
    {"vni", OneFontDocument(" VNI-Times", "co\\'e4ng ho\\'f8a"), u"cộng hòa"},
    {"bkhcm2", OneFontDocument(" VnTimes2", "c\\'f6\\'e5ng ho\\'e2a"), u"cộng hòa"},
    {"vietware_x", OneFontDocument(" VNtimes new roman", "c\\'e4\\'fcng ho\\'eca"), u"cộng hòa"},
    {"windows_1258", OneFontDocument("\\fcharset163 Times New Roman", "c\\'f4\\'f2ng ho\\'cca"),
     u"cộng hòa"},
    {"mixed_tcvn3_vni_unicode", kMixed, u"cộng\r\nViệt\r\ncafé Việt"},
    {"already_converted", OneFontDocument(" Times New Roman", "c\\u7897?ng h\\u242?a"),
     u"cộng hòa"},
    {"viqr_without_legacy_fonts", OneFontDocument(" Arial", "Vie^.t Nam xin cha`o"),
     u"Việt Nam xin chào"},
    {"unicode_without_font_table", "{\\rtf1\\ansi Vi\\u7879?t Nam}", u"Việt Nam"},
    // A font that says nothing is read as the document's one charset.
    {"tcvn3_and_an_unlisted_font",
     "{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 Foo;}}\\f0 c\\'e9ng \\f1 h\\'dfa}", u"cộng hòa"},
    // The tone mark beyond the group joins its letter in the same charset, never across.
    {"join_within_a_charset", "{\\rtf1{\\fonttbl{\\f1 VNI-Times;}}\\f1 Vie{\\b \\'e4}t}", u"Việt"},
    {"no_join_across_charsets",
     "{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}}\\f1 Vie{\\f0 \\'e4}t}", u"Vieọt"},
    {"capitals_font", OneFontDocument(" .VnTimeH", "c\\'e9ng h\\'dfa"), u"CỘNG HÒA"},
};

TEST(ConvertAutoTest, DecodesEachFontByItsOwnCharset) {
  for (const AutoCase& c : kAutoCases) {
    SCOPED_TRACE(c.name);
    const testing::ConvertResult converted = MemConvert(LORVEX_AUTO, LORVEX_UNICODE, c.rtf, 0);
    // A failure here leaves the whole test, so the remaining rows are not tried; a wrong text
    // below lets the loop go on.
    ASSERT_EQ(converted.result, LORVEX_OK);
    EXPECT_EQ(ExtractUnits(converted.output), c.text);
  }
}

TEST(ConvertAutoTest, RenamesEachLegacyFontByItsOwnCharset) {
  const testing::ConvertResult unicode = MemConvert(LORVEX_AUTO, LORVEX_UNICODE, kMixed, 0);
  ASSERT_EQ(unicode.result, LORVEX_OK);
  EXPECT_EQ(unicode.output.find(".VnTime"), std::string::npos);
  EXPECT_EQ(unicode.output.find("VNI-Times"), std::string::npos);
  // The font numbers must stay as they were, because the \f0 to \f2 in the text select their fonts
  // by them.
  EXPECT_NE(unicode.output.find("{\\f0 Times New Roman;}{\\f1 Times New Roman;}"
                                "{\\f2 Times New Roman;}"),
            std::string::npos)
      << unicode.output;

  // To TCVN3: the VNI font and the Unicode font both become TCVN3 fonts, all text TCVN3.
  const testing::ConvertResult tcvn3 = MemConvert(LORVEX_AUTO, LORVEX_TCVN3, kMixed, 0);
  ASSERT_EQ(tcvn3.result, LORVEX_OK);
  EXPECT_EQ(tcvn3.output.find("VNI-Times"), std::string::npos);
  // Naming TCVN3 as the source reads every run by that one charset, whatever its font. A VNI pair
  // left unconverted, e and \'e4, would therefore come back as eọ instead of ệ and fail the
  // comparison.
  const testing::ConvertResult back = MemConvert(LORVEX_TCVN3, LORVEX_UNICODE, tcvn3.output, 0);
  EXPECT_EQ(ExtractUnits(back.output), u"cộng\r\nViệt\r\ncafé Việt");
}

// The examples convert by their fonts exactly as with their charset named.
TEST(ConvertAutoTest, ConvertsEachExampleAsItsOwnCharsetDoes) {
  struct Example {
    const char* file;
    int charset;
  };
  const Example kExamples[] = {{"tcvn3_letter.rtf", LORVEX_TCVN3},
                               {"vni_report.rtf", LORVEX_VNI},
                               {"viqr_note.rtf", LORVEX_VIQR},
                               {"hello.rtf", LORVEX_UNICODE}};
  for (const Example& example : kExamples) {
    SCOPED_TRACE(example.file);
    const std::string rtf =
        testing::ReadFile(std::string(LORVEX_EXAMPLES_DIR) + "/" + example.file);
    // With an empty input the two conversions below could agree without having converted anything.
    ASSERT_FALSE(rtf.empty());
    for (int target : {LORVEX_UNICODE, LORVEX_UTF8, LORVEX_VNI, LORVEX_TCVN3}) {
      SCOPED_TRACE(target);
      const testing::ConvertResult automatic = MemConvert(LORVEX_AUTO, target, rtf, 0);
      const testing::ConvertResult named = MemConvert(example.charset, target, rtf, 0);
      // The two runs are compared with each other, not with LORVEX_OK, so a conversion that failed
      // alike in both would pass here.
      EXPECT_EQ(automatic.result, named.result);
      EXPECT_TRUE(automatic.output == named.output);
    }
  }
}

TEST(ConvertAutoTest, UnrecognisedDocumentsAndTargetsAreRefused) {
  std::string unknown = "{\\rtf1\\ansi C\\'e9NG H\\'dfA}";
  std::vector<unsigned char> input(unknown.begin(), unknown.end());
  // Filled with a nonzero byte, so that the zero found in output[0] afterwards must have been
  // written by the call.
  std::vector<unsigned char> output(256, 0xAA);
  int inputLength = static_cast<int>(input.size());
  int outputSize = static_cast<int>(output.size());
  InitLorvex();
  EXPECT_EQ(RtfMemConvert(LORVEX_AUTO, LORVEX_UNICODE, input.data(), output.data(), &inputLength,
                          &outputSize, 0),
            LORVEX_NOT_RECOGNISED);
  EXPECT_EQ(outputSize, 1);  // the terminator only
  EXPECT_EQ(output[0], 0);

  // LORVEX_AUTO is a source only.
  const std::string tcvn3 = OneFontDocument(" .VnTime", "C\\'e9NG");
  // The document is one whose font names its charset, so the refusal comes from the target and not
  // from an unrecognised input.
  EXPECT_EQ(MemConvert(LORVEX_TCVN3, LORVEX_AUTO, tcvn3, 0).result, LORVEX_BAD_CHARSET);
}

// A named charset converts as it always has: the fonts are not consulted.
TEST(ConvertAutoTest, NamedSourcesIgnoreWhatTheFontsSay) {
  const testing::ConvertResult asTcvn3 = MemConvert(LORVEX_TCVN3, LORVEX_UNICODE, kMixed, 0);
  ASSERT_EQ(asTcvn3.result, LORVEX_OK);
  const std::u16string text = ExtractUnits(asTcvn3.output);
  EXPECT_NE(text.find(u"cafộ"), std::u16string::npos);  // \'e9 read as TCVN3 in Times New Roman
  // That byte is the one é in the document, so finding é here would mean that the font had been
  // consulted.
  EXPECT_EQ(text.find(u"café"), std::u16string::npos);
}

TEST(ConvertAutoTest, FileAndStreamExportsDetectFromFilesAndPipes) {
  const std::string rtf = kMixed;
  const std::string dir = ::testing::TempDir();
  const std::string in = dir + "/lorvex_auto_in.rtf";
  const std::string out = dir + "/lorvex_auto_out.rtf";
  testing::WriteFile(in, rtf);
  InitLorvex();
  // An ASSERT, because the output of this call is what both the refused conversion and the pipe
  // are compared with below.
  ASSERT_EQ(RtfFileConvert(LORVEX_AUTO, LORVEX_UNICODE, in.c_str(), out.c_str(), 0), LORVEX_OK);
  const std::string fromFile = testing::ReadFile(out);
  EXPECT_TRUE(fromFile == MemConvert(LORVEX_AUTO, LORVEX_UNICODE, rtf, 0).output);

  // Unrecognised: the output file is left as it was.
  testing::WriteFile(in, "{\\rtf1 C\\'e9NG}");
  EXPECT_EQ(RtfFileConvert(LORVEX_AUTO, LORVEX_UNICODE, in.c_str(), out.c_str(), 0),
            LORVEX_NOT_RECOGNISED);
  // The file still holds the first conversion, so equality shows that the refused call neither
  // emptied nor rewrote it.
  EXPECT_TRUE(testing::ReadFile(out) == fromFile);
  std::remove(in.c_str());
  std::remove(out.c_str());

#if !defined(_WIN32)
  // A pipe cannot seek: the detected start is replayed from memory.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Nothing reads the pipe yet, so the whole document has to fit in the pipe's own buffer; a much
  // longer one would block here.
  ASSERT_EQ(write(fds[1], rtf.data(), rtf.size()), static_cast<ssize_t>(rtf.size()));
  // The reader sees the end of the input only once the write end is closed; left open, the
  // conversion would wait for more bytes.
  close(fds[1]);
  FILE* pipeIn = fdopen(fds[0], "rb");
  FILE* result = std::tmpfile();
  ASSERT_NE(pipeIn, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(RtfFileStreamConvert(LORVEX_AUTO, LORVEX_UNICODE, pipeIn, result, 0), LORVEX_OK);
  std::fclose(pipeIn);
  // The conversion leaves the stream behind the bytes it wrote, and stdio requires a reposition
  // between writing and reading the same stream.
  std::rewind(result);
  std::string fromPipe;
  int c;
  while ((c = std::fgetc(result)) != EOF) fromPipe.push_back(static_cast<char>(c));
  std::fclose(result);
  EXPECT_TRUE(fromPipe == fromFile);
#endif
}

}  // namespace
}  // namespace lorvex
