// lorvex_convert: the verdict of each kind of input, the named-source rule, and the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api/convert_test_support.h"
#include "lorvex.h"

namespace lorvex {
namespace {

// What one lorvex_convert call gave back, held by value so that a test can look at it after the
// library's buffer has been freed.
struct Checked {
  int result;
  lorvex_report report;
  std::string output;
};

// Runs one conversion into a fresh buffer and returns copies of the results. The input goes in
// with its size, so zero bytes inside it count as input.
Checked Convert(int source, const std::string& input, unsigned flags = 0,
                int target = LORVEX_UNICODE) {
  lorvex_buffer buffer = {};
  Checked checked{};
  // Value-initialised, so the report starts as zeros and holds nothing left over from an earlier
  // call.
  checked.result =
      lorvex_convert(source, target, reinterpret_cast<const unsigned char*>(input.data()),
                     input.size(), flags, &buffer, &checked.report);
  // Must come before the free, which releases the bytes copied here.
  checked.output.assign(reinterpret_cast<const char*>(buffer.data), buffer.length);
  lorvex_buffer_free(&buffer);
  EXPECT_EQ(buffer.data, nullptr);
  return checked;
}

// In TCVN3 one byte stands for a whole accented letter: e9 is U+1ED9 and df is U+00F2.
const char kTcvn3[] = "{\\rtf1{\\fonttbl{\\f0 .VnTime;}}\\f0 C\\'e9ng h\\'dfa}";
// The same two words in VNI, where a plain letter is followed by a byte for its marks: o then e4
// makes U+1ED9.
const char kVni[] = "{\\rtf1{\\fonttbl{\\f0 VNI-Times;}}\\f0 co\\'e4ng ho\\'f8a}";
// The same words once more, as Unicode escapes: 7897 is 0x1ED9 and 242 is 0xF2. The question mark
// after each is the fallback for readers without Unicode and is not text.
const char kUnicode[] = "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\f0 C\\u7897?ng h\\u242?a}";
const char kEnglish[] = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 The quick brown fox}";
const char kFrench[] =
    "{\\rtf1{\\fonttbl{\\f0 Book Antiqua;}}\\f0 Le caf\\'e9 est tr\\'e8s chaud \\'e0 No\\'ebl}";
// TCVN3 text in a font no table lists: it reads as TCVN3, so a named TCVN3 source takes it.
const char kTcvn3InUnlistedFont[] =
    "{\\rtf1{\\fonttbl{\\f0 VnTimes Custom;}}\\f0 C\\'e9ng h\\'dfa x\\'b7 h\\'e9i ch\\'f1 ngh\\'dca "
    "Vi\\'d6t Nam, \\'ae\\'e9c l\\'cbp t\\'f9 do h\\'b9nh ph\\'f3c}";
const char kUnknownFonts[] = "{\\rtf1{\\fonttbl{\\f0 Foo;}}\\f0 plain words}";
// A legacy font beside Unicode text in a Unicode font: the Unicode text is not decoded again.
const char kMixed[] =
    "{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 Arial;}}\\f0 C\\'e9ng {\\f1 caf\\u233\\'e9}}";
// No font table at all, so no font can confirm or contradict a named source.
const char kFragment[] = "{\\rtf1 \\'b8}";

TEST(CheckedConversionTest, EachInputGetsTheVerdictOfWhatItHolds) {
  struct Case {
    const char* name;
    // A std::string because the zip row holds zero bytes; built without its explicit length of 8,
    // it would stop after five.
    std::string input;
    int source;
    unsigned flags;
    int result;
    int verdict;
    // -1 where no charset is reported: unknown fonts under LORVEX_AUTO, input that is no document,
    // and the invalid source 7. A named source is still reported when the document is left
    // unchanged.
    int reportedSource;
    const char* reason;  // the start of the report's reason
  };
  // Several rows share an input and differ in one setting. kUnicode is unchanged under LORVEX_AUTO
  // and under a named TCVN3, but converts with LORVEX_FORCE, and also when the source is VIQR.
  const Case kCases[] = {
      {"auto_tcvn3", kTcvn3, LORVEX_AUTO, 0, LORVEX_OK, LORVEX_VERDICT_CONVERT, LORVEX_TCVN3,
       "TCVN3"},
      {"auto_unicode", kUnicode, LORVEX_AUTO, 0, LORVEX_OK, LORVEX_VERDICT_UNCHANGED,
       LORVEX_UNICODE, "already Unicode"},
      {"auto_english", kEnglish, LORVEX_AUTO, 0, LORVEX_OK, LORVEX_VERDICT_UNCHANGED,
       LORVEX_UNICODE, "already Unicode"},
      {"auto_unknown_fonts", kUnknownFonts, LORVEX_AUTO, 0, LORVEX_OK, LORVEX_VERDICT_UNCHANGED,
       -1, "no legacy font and no Vietnamese text"},
      {"named_own_fonts", kTcvn3, LORVEX_TCVN3, 0, LORVEX_OK, LORVEX_VERDICT_CONVERT,
       LORVEX_TCVN3, "TCVN3"},
      {"named_other_charset", kVni, LORVEX_TCVN3, 0, LORVEX_OK, LORVEX_VERDICT_UNCHANGED,
       LORVEX_TCVN3, "no TCVN3 font (fonts say: VNI)"},
      {"named_already_unicode", kUnicode, LORVEX_TCVN3, 0, LORVEX_OK, LORVEX_VERDICT_UNCHANGED,
       LORVEX_TCVN3, "no TCVN3 font, already Unicode"},
      {"named_french", kFrench, LORVEX_TCVN3, 0, LORVEX_OK, LORVEX_VERDICT_UNCHANGED,
       LORVEX_TCVN3, "no TCVN3 font, text is not TCVN3"},
      {"named_unlisted_font", kTcvn3InUnlistedFont, LORVEX_TCVN3, 0, LORVEX_OK,
       LORVEX_VERDICT_CONVERT, LORVEX_TCVN3, "TCVN3"},
      {"named_unlisted_font_other_charset", kTcvn3InUnlistedFont, LORVEX_VNI, 0, LORVEX_OK,
       LORVEX_VERDICT_UNCHANGED, LORVEX_VNI, "no VNI font, text is not VNI"},
      {"named_forced", kUnicode, LORVEX_TCVN3, LORVEX_FORCE, LORVEX_OK, LORVEX_VERDICT_CONVERT,
       LORVEX_TCVN3, "TCVN3"},
      {"named_fragment", kFragment, LORVEX_TCVN3, 0, LORVEX_OK, LORVEX_VERDICT_CONVERT,
       LORVEX_TCVN3, "TCVN3"},
      {"named_not_font_bound", kUnicode, LORVEX_VIQR, 0, LORVEX_OK, LORVEX_VERDICT_CONVERT,
       LORVEX_VIQR, "VIQR"},
      {"zip", std::string("PK\x03\x04\x14\x00\x06\x00", 8), LORVEX_TCVN3, 0,
       LORVEX_NOT_A_DOCUMENT, LORVEX_VERDICT_NOT_A_DOCUMENT, -1, "not an RTF document"},
      {"pdf", "%PDF-1.4\n", LORVEX_AUTO, 0, LORVEX_NOT_A_DOCUMENT,
       LORVEX_VERDICT_NOT_A_DOCUMENT, -1, "not an RTF document"},
      {"empty", "", LORVEX_AUTO, 0, LORVEX_NOT_A_DOCUMENT, LORVEX_VERDICT_NOT_A_DOCUMENT, -1,
       "not an RTF document"},
      {"bad_source", kTcvn3, 7, 0, LORVEX_BAD_CHARSET, LORVEX_VERDICT_FAILED, -1, "this conversion"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Checked checked = Convert(c.source, c.input, c.flags);
    EXPECT_EQ(checked.result, c.result);
    EXPECT_EQ(checked.report.verdict, c.verdict);
    EXPECT_EQ(checked.report.source, c.reportedSource);
    // rfind from position 0 can match only at the very start, so this is a prefix test; the rest
    // of the reason may vary.
    EXPECT_EQ(std::string(checked.report.reason).rfind(c.reason, 0), 0u) << checked.report.reason;
    // Only a conversion writes anything.
    EXPECT_EQ(checked.output.empty(), c.verdict != LORVEX_VERDICT_CONVERT);
  }
}

TEST(CheckedConversionTest, ConvertsAsTheOtherExportsDoAndARerunChangesNothing) {
  // Whole-document conversions are those of RtfMemConvert.
  EXPECT_EQ(Convert(LORVEX_AUTO, kTcvn3).output,
            testing::MemConvert(LORVEX_AUTO, LORVEX_UNICODE, kTcvn3, 0).output);
  EXPECT_EQ(Convert(LORVEX_TCVN3, kUnicode, LORVEX_FORCE).output,
            testing::MemConvert(LORVEX_TCVN3, LORVEX_UNICODE, kUnicode, 0).output);
  EXPECT_EQ(Convert(LORVEX_TCVN3, kFragment).output,
            testing::MemConvert(LORVEX_TCVN3, LORVEX_UNICODE, kFragment, 0).output);
  // The flag here corresponds to the last argument of MemConvert, which is 1 in this pair and 0 in
  // the others.
  EXPECT_EQ(Convert(LORVEX_TCVN3, kTcvn3, LORVEX_GENERIC_FONTS).output,
            testing::MemConvert(LORVEX_TCVN3, LORVEX_UNICODE, kTcvn3, 1).output);

  // A named source decodes the legacy font's text and leaves the Unicode font's as it is.
  const Checked mixed = Convert(LORVEX_TCVN3, kMixed);
  ASSERT_EQ(mixed.report.verdict, LORVEX_VERDICT_CONVERT);
  const std::u16string text = testing::ExtractUnits(mixed.output);
  EXPECT_NE(text.find(u"C\u1ED9ng"), std::u16string::npos);
  EXPECT_NE(text.find(u"caf\u00E9"), std::u16string::npos);
  EXPECT_EQ(text.find(u"caf\u1ED9"), std::u16string::npos);

  const std::u16string unlisted =
      testing::ExtractUnits(Convert(LORVEX_TCVN3, kTcvn3InUnlistedFont).output);
  EXPECT_NE(unlisted.find(u"C\u1ED9ng h\u00F2a x\u00E3 h\u1ED9i"), std::u16string::npos);

  // Converted output must be recognised as finished, whether the source is detected or named; a
  // second decoding would damage the text.
  for (const char* document : {kTcvn3, kMixed, kTcvn3InUnlistedFont}) {
    const std::string once = Convert(LORVEX_TCVN3, document).output;
    for (int source : {LORVEX_AUTO, LORVEX_TCVN3}) {
      const Checked again = Convert(source, once);
      EXPECT_EQ(again.report.verdict, LORVEX_VERDICT_UNCHANGED) << again.report.reason;
    }
  }
}

TEST(CheckedConversionTest, TheBufferIsAppendedToAndNullArgumentsAreRefused) {
  lorvex_buffer buffer = {};
  // A document of several megabytes grows the buffer from nothing; what it held stays in front.
  std::string big = "{\\rtf1{\\fonttbl{\\f0 .VnTime;}}\\f0 ";
  while (big.size() < (3u << 20)) big += "C\\'e9ng h\\'dfa \\par\n";
  // The loop adds 20 bytes a round to a 34-byte opening and stops after 157,285 rounds, just past
  // 3 MiB.
  big += "}";
  // Allocated with malloc because the library grows and frees this block. Length equals capacity,
  // so the first byte appended already forces it to grow.
  buffer.data = static_cast<unsigned char*>(std::malloc(4));
  buffer.capacity = 4;
  std::memcpy(buffer.data, "head", 4);
  buffer.length = 4;
  lorvex_report report;
  ASSERT_EQ(lorvex_convert(LORVEX_TCVN3, LORVEX_UNICODE,
                           reinterpret_cast<const unsigned char*>(big.data()), big.size(), 0,
                           &buffer, &report),
            LORVEX_OK);
  const std::string expected = testing::MemConvert(LORVEX_TCVN3, LORVEX_UNICODE, big, 0).output;
  // Fatal on mismatch, since the comparison below reads expected.size() bytes after the first
  // four.
  ASSERT_EQ(buffer.length, expected.size() + 4);
  EXPECT_EQ(std::memcmp(buffer.data, "head", 4), 0);
  EXPECT_TRUE(std::memcmp(buffer.data + 4, expected.data(), expected.size()) == 0);
  lorvex_buffer_free(&buffer);
  EXPECT_EQ(buffer.length, 0u);
  // A null buffer must be accepted without a crash.
  lorvex_buffer_free(nullptr);

  const unsigned char* input = reinterpret_cast<const unsigned char*>(kTcvn3);
  EXPECT_EQ(lorvex_convert(LORVEX_TCVN3, LORVEX_UNICODE, input, std::strlen(kTcvn3), 0, nullptr,
                           &report),
            LORVEX_BAD_ARGUMENT);
  // The report still holds the successful conversion's verdict before this call, so the refusal
  // must have rewritten it.
  EXPECT_EQ(report.verdict, LORVEX_VERDICT_FAILED);
  // Null input with a length of 5 is refused, here with a null report too, so the result code
  // alone carries the refusal.
  EXPECT_EQ(lorvex_convert(LORVEX_TCVN3, LORVEX_UNICODE, nullptr, 5, 0, &buffer, nullptr),
            LORVEX_BAD_ARGUMENT);
  EXPECT_EQ(buffer.length, 0u);
}

}  // namespace
}  // namespace lorvex
