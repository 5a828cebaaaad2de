// Seeded random documents of text between formatting, which the bulk text path copies in place:
// converted through the loop for memory streams, from a file and through the plain virtual loop,
// all three must write the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "api/convert_rtf.h"
#include "lorvex.h"
#include "stream/file_byte_source.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"

namespace lorvex {
namespace {

struct Output {
  int result = 0;
  std::string bytes;
};

Output Convert(const std::string& rtf, int from, int to, RunLoopKind loop, bool fromFile) {
  std::string input = rtf;
  std::vector<uint8_t> buffer(rtf.size() * 16 + 256);
  MemByteSink sink(buffer.data(), static_cast<int>(buffer.size()));
  Output out;
  if (fromFile) {
    FILE* file = std::tmpfile();
    if (file == nullptr) return {-100, ""};
    std::fwrite(rtf.data(), 1, rtf.size(), file);
    std::rewind(file);
    {
      FileByteSource source;
      source.Attach(file);
      out.result = ConvertRtf(from, to, source, sink, 0, loop);
    }
    std::fclose(file);
  } else {
    MemByteSource source(reinterpret_cast<uint8_t*>(input.data()),
                         static_cast<int>(input.size()));
    out.result = ConvertRtf(from, to, source, sink, 0, loop);
  }
  out.bytes.assign(buffer.begin(), buffer.begin() + sink.RequiredSize());
  return out;
}

// Pieces that documents put between and around text: formatting the bulk path copies, words
// it must leave to the reader, line breaks, escapes and text that converts to ASCII letters.
const char* const kPieces[] = {
    "{",        "}",          "{\\b ",      "{\\i\\ul ",  "\\b0 ",       "\\b",
    "\\i0",     "\\cf2 ",     "\\fs24 ",    "\\par\n",    "\\par\r\n",   "\r\n",
    "\n",       "\\foo12 ",   "\\foo-3",    "\\f1 ",      "\\f0 ",       "\\f2 ",
    "\\f9 ",    "\\plain ",   "\\plain\\f1", "\\lquote ",  "\\emdash ",   "\\~",
    "\\-",      "\\tab ",     "\\u7841?",   "\\uc0 ",     "\\uc1 ",      "{\\*\\x y}",
    "\\'0d",    "\\'61",      "\\'20",      "\\'2d",      "\\'39",       "\\'e1",
    "\\'b8",    "\\'f9",      "\\'a9",      "a",          "b c",         " ",
    "1",        "-",          "\\\\",       "\\{",        "\\}",         "\\bin2 xy",
    "\\pnf1 ",  "\\hich\\af1 ", "\\ansicpg1258 ", "\\deff1 ", "{\\pict 0a1b\r\n2c}", "\\'",
    "\\fs123456789012 ", "\\abcdefghijklmnopqrstuvwxyzabcdefghijklmnop ",
};

std::string RandomDocument(uint64_t& state, int pieces) {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 .VnTime;}{\\f1 .VnTimeH;}{\\f2\\fcharset163 Arial;}"
      "{\\f3\\fcharset238 Tahoma;}}\\f0 ";
  for (int i = 0; i < pieces; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    rtf += kPieces[(state >> 33) % (sizeof kPieces / sizeof kPieces[0])];
  }
  return rtf;
}

TEST(RandomFormattingDifferentialTest, TextBetweenFormattingConvertsAlikeThroughEveryLoop) {
  InitLorvex();
  const int sources[] = {LORVEX_TCVN3, LORVEX_VISCII, LORVEX_VPS, LORVEX_VNI};
  const int targets[] = {LORVEX_UNICODE, LORVEX_UTF8, LORVEX_VNI, LORVEX_VISCII, LORVEX_TCVN3,
                         LORVEX_WINCP_1258, LORVEX_VIQR};
  uint64_t state = 12345;
  for (int n = 0; n < 400; ++n) {
    // Mostly short documents, and some longer than a file block.
    const std::string document = RandomDocument(state, n % 40 == 39 ? 20000 : 60);
    for (int from : sources) {
      for (int to : targets) {
        SCOPED_TRACE(document.substr(0, 400) + " from " + std::to_string(from) + " to " +
                     std::to_string(to));
        const Output plain = Convert(document, from, to, RunLoopKind::Virtual, false);
        const Output direct = Convert(document, from, to, RunLoopKind::Direct, false);
        ASSERT_EQ(direct.result, plain.result);
        ASSERT_EQ(direct.bytes, plain.bytes);
        const Output file = Convert(document, from, to, RunLoopKind::Direct, true);
        ASSERT_EQ(file.result, plain.result);
        ASSERT_EQ(file.bytes, plain.bytes);
      }
    }
  }
}

}  // namespace
}  // namespace lorvex
