// The bundled legacy documents in examples/: each is made from its intended Vietnamese text by
// the library's own encoders (run with LORVEX_WRITE_EXAMPLES=1 to write them), and each
// converts to Unicode RTF whose text is the intended text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "api/convert_test_support.h"
#include "charset/codec_set.h"
#include "charset/transcode.h"
#include "lorvex.h"
#include "testing/tool_runs.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using lorvex::testing::ExtractUnits;
using lorvex::testing::MemConvert;
using lorvex::testing::ReadFile;
using lorvex::testing::UnitBytes;
using lorvex::testing::VectorByteSink;
using lorvex::testing::VectorByteSource;

// The charset's bytes for a Unicode text.
std::string Encode(int charset, const std::u16string& text) {
  CodecSet codecs;
  CharsetCodec* units = codecs.GetCodec(LORVEX_UNICODE);
  CharsetCodec* codec = codecs.GetCodec(charset);
  if (units == nullptr || codec == nullptr) return "<no codec>";
  VectorByteSource source(UnitBytes(std::vector<uint16_t>(text.begin(), text.end())));
  VectorByteSink sink;
  TranscodeRun(*units, *codec, source, sink);
  return sink.Text();
}

// Bytes as RTF text: specials escaped, bytes outside printable ASCII as hex escapes.
std::string RtfText(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string rtf;
  for (unsigned char b : bytes) {
    if (b == '\\' || b == '{' || b == '}') {
      rtf += '\\';
      rtf += static_cast<char>(b);
    } else if (b >= 0x20 && b < 0x7F) {
      rtf += static_cast<char>(b);
    } else {
      rtf += "\\'";
      rtf += kHex[b >> 4];
      rtf += kHex[b & 15];
    }
  }
  return rtf;
}

std::string Legacy(int charset, const std::u16string& text) {
  return RtfText(Encode(charset, text));
}

struct Example {
  const char* file;
  int charset;
  std::string rtf;          // as made from the text below
  std::u16string intended;  // the text after conversion to Unicode (paragraphs end CR LF)
};

// A TCVN3 letter whose heading is set in the all-capitals font .VnTimeH: typed in small
// letters, as such fonts show every letter as a capital.
Example Tcvn3Letter() {
  const std::u16string heading =
      u"c\u1ED9ng h\u00F2a x\u00E3 h\u1ED9i ch\u1EE7 ngh\u0129a vi\u1EC7t nam";
  const std::u16string headingCaps =
      u"C\u1ED8NG H\u00D2A X\u00C3 H\u1ED8I CH\u1EE6 NGH\u0128A VI\u1EC6T NAM";
  const std::u16string line1 = u"K\u00EDnh g\u1EEDi: \u00D4ng Nguy\u1EC5n V\u0103n An,";
  const std::u16string line2 =
      u"Ch\u00FAng t\u00F4i tr\u00E2n tr\u1ECDng m\u1EDDi \u00F4ng \u0111\u1EBFn d\u1EF1 "
      u"bu\u1ED5i g\u1EB7p m\u1EB7t \u0111\u1EA7u n\u0103m t\u1EA1i H\u00E0 N\u1ED9i.";
  const std::u16string line3 = u"Tr\u00E2n tr\u1ECDng c\u1EA3m \u01A1n.";
  Example e{"tcvn3_letter.rtf", LORVEX_TCVN3, "", u""};
  e.rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
      "{\\fonttbl{\\f0\\fnil\\fcharset0 .VnTime;}{\\f1\\fnil\\fcharset0 .VnTimeH;}}\n"
      "{\\info{\\title Thu moi}}\n"
      "\\pard\\qc\\f1\\fs32\\b " +
      Legacy(20, heading) +
      "\\b0\\par\n"
      "\\pard\\f0\\fs26 " +
      Legacy(20, line1) + "\\par\n" + Legacy(20, line2) + "\\par\n" + Legacy(20, line3) +
      "\\par\n}\n";
  e.intended = headingCaps + u"\r\n" + line1 + u"\r\n" + line2 + u"\r\n" + line3 + u"\r\n";
  return e;
}

// A VNI document in which the tone mark of "ệ" lies outside the bold group of its letter.
Example VniReport() {
  const std::u16string title = u"B\u00E1o c\u00E1o th\u00E1ng Gi\u00EAng";
  const std::u16string before = u"Ti\u1EBFng Vi";
  const std::u16string split = u"\u1EC7";  // ệ: a letter byte and a mark byte in VNI
  const std::u16string after = u"t l\u00E0 ng\u00F4n ng\u1EEF ch\u00EDnh th\u1EE9c.";
  const std::string splitBytes = Encode(LORVEX_VNI, split);
  Example e{"vni_report.rtf", LORVEX_VNI, "", u""};
  e.rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
      "{\\fonttbl{\\f0\\fnil\\fcharset0 VNI-Times;}}\n"
      "\\pard\\f0\\fs28\\b " +
      Legacy(40, title) +
      "\\b0\\par\n"
      "\\pard\\fs24 " +
      Legacy(40, before) + "{\\b " + RtfText(splitBytes.substr(0, 1)) + "}" +
      RtfText(splitBytes.substr(1)) + Legacy(40, after) + "\\par\n}\n";
  e.intended = title + u"\r\n" + before + split + after + u"\r\n";
  return e;
}

// A VIQR note: the second mark of "ệ" in an italic group of its own, and a web address that
// the decoder's guard keeps as it is.
Example ViqrNote() {
  const std::u16string line1 =
      u"Ghi ch\u00FA: h\u1ECDp l\u00FAc 9 gi\u1EDD s\u00E1ng th\u1EE9 hai.";
  const std::u16string before = u"Ti\u1EBFng Vi\u00EA";  // ... then the dot below, in italics
  const std::u16string line2rest = u"t c\u00F3 d\u1EA5u.";
  const std::u16string line3 = u"Xem th\u00EAm: http://lorvex.example/ghi-chu?id=1";
  Example e{"viqr_note.rtf", LORVEX_VIQR, "", u""};
  e.rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
      "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
      "\\pard\\f0\\fs24 " +
      Legacy(10, line1) + "\\par\n" + Legacy(10, before) + "{\\i .}" + Legacy(10, line2rest) +
      "\\par\n" + Legacy(10, line3) + "\\par\n}\n";
  e.intended = line1 + u"\r\n" + before.substr(0, before.size() - 1) + u"\u1EC7" + line2rest +
               u"\r\n" + line3 + u"\r\n";
  return e;
}

TEST(ConvertExamplesTest, ExamplesAreMadeFromTheirTextAndConvertBackToIt) {
  const bool write = std::getenv("LORVEX_WRITE_EXAMPLES") != nullptr;
  for (const Example& e : {Tcvn3Letter(), VniReport(), ViqrNote()}) {
    SCOPED_TRACE(e.file);
    const std::string path = std::string(LORVEX_EXAMPLES_DIR) + "/" + e.file;
    if (write) std::ofstream(path, std::ios::binary) << e.rtf;
    EXPECT_EQ(ReadFile(path), e.rtf) << "regenerate with LORVEX_WRITE_EXAMPLES=1";

    const lorvex::testing::ConvertResult unicode = MemConvert(e.charset, LORVEX_UNICODE, e.rtf, 0);
    ASSERT_EQ(unicode.result, 0);
    EXPECT_EQ(ExtractUnits(unicode.output), e.intended) << unicode.output;
  }
}

}  // namespace
}  // namespace lorvex
