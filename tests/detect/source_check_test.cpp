#include "detect/source_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detect/charset_detector.h"
#include "detect/detect_fixtures.h"
#include "lorvex.h"
#include "stream/mem_byte_source.h"

namespace lorvex {
namespace {

using testing::OneFontDocument;

struct CheckCase {
  const char* name;
  std::string rtf;
  int from;
  // None means that the fonts do not contradict the charset in from.
  SourceMismatch want;
};

const CheckCase kCheckCases[] = {
    {"own_font", OneFontDocument(" .VnTime", "C\\'e9NG"), LORVEX_TCVN3, SourceMismatch::None},
    {"vni_document_as_tcvn3", OneFontDocument(" VNI-Times", "CO\\'c4NG"), LORVEX_TCVN3,
     SourceMismatch::OtherFonts},
    {"already_converted", OneFontDocument(" Times New Roman", "C\\u7896?NG"), LORVEX_TCVN3,
     SourceMismatch::AlreadyUnicode},
    {"windows_1258_fonts", OneFontDocument("\\fcharset163 Arial", "C\\'d4\\'f2NG"), LORVEX_VNI,
     SourceMismatch::OtherFonts},
    // A Unicode font with 8-bit text is how many legacy documents were saved: it may be TCVN3.
    {"unicode_font_with_bytes", OneFontDocument(" Times New Roman", "C\\'e9NG"), LORVEX_TCVN3,
     SourceMismatch::None},
    {"unlisted_font", OneFontDocument(" Foo", "C\\'e9NG"), LORVEX_VPS, SourceMismatch::None},
    {"no_font_table", "{\\rtf1 Vi\\u7879?t}", LORVEX_TCVN3, SourceMismatch::None},
    {"mixed_with_own_font",
     "{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}}\\f1 CO\\'c4NG\\f0 C\\'e9NG}", LORVEX_VNI,
     SourceMismatch::None},
    // Text typed in UTF-8 under a legacy font, raw or escaped: converting it would garble it.
    {"utf8_bytes_in_own_font",
     OneFontDocument(" .VnTime", "Ti\xe1\xba\xbfng Vi\xe1\xbb\x87t c\xc3\xb3 d\xe1\xba\xa5u"),
     LORVEX_TCVN3, SourceMismatch::Utf8Text},
    {"utf8_escapes_in_own_font",
     OneFontDocument(" .VnTime", "Ti\\'e1\\'ba\\'bfng Vi\\'e1\\'bb\\'87t c\\'c3\\'b3"),
     LORVEX_TCVN3, SourceMismatch::Utf8Text},
    // Legacy bytes that happen to form a sequence or two beside others that cannot.
    {"legacy_with_a_utf8_lookalike", OneFontDocument(" .VnTime", "c\\'c3\\'b3 C\\'e9NG"),
     LORVEX_TCVN3, SourceMismatch::None},
    {"legacy_few_lookalikes", OneFontDocument(" .VnTime", "c\\'c3\\'b3 c\\'c3\\'b3"), LORVEX_TCVN3,
     SourceMismatch::None},
    // A charset no font names is not checked.
    {"viqr_source", OneFontDocument(" VNI-Times", "CO\\'c4NG"), LORVEX_VIQR, SourceMismatch::None},
    {"unicode_source", OneFontDocument(" VNI-Times", "CO\\'c4NG"), LORVEX_UNICODE,
     SourceMismatch::None},
};

TEST(SourceCheckTest, RefusesOnlyWhatTheFontsContradict) {
  for (const CheckCase& c : kCheckCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes(c.rtf.begin(), c.rtf.end());
    // Detection reads the source forward, so each case needs a fresh one.
    MemByteSource source(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(CheckSource(DetectCharset(source), c.from), c.want);
  }
}

}  // namespace
}  // namespace lorvex
