// The run loops made for known stream and codec classes against the plain loop of virtual calls:
// over every corpus document, every pair of charsets and every transform, both must write the
// same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "api/convert_rtf.h"
#include "charset/codec_set.h"
#include "charset/transcode.h"
#include "lorvex.h"
#include "stream/file_byte_source.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"
#include "testing/document_corpus.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using lorvex::testing::AllCharsetIds;
using lorvex::testing::CorpusDocuments;
using lorvex::testing::VectorByteSink;
using lorvex::testing::VectorByteSource;

struct Output {
  int result = 0;
  std::string bytes;
};

// ConvertRtf over memory streams with the given run loop.
Output ConvertWith(const std::string& rtf, int from, int to, RunLoopKind loop) {
  std::string input = rtf;
  std::vector<uint8_t> buffer(rtf.size() * 16 + 256);
  MemByteSource source(reinterpret_cast<uint8_t*>(input.data()), static_cast<int>(input.size()));
  MemByteSink sink(buffer.data(), static_cast<int>(buffer.size()));
  Output out;
  out.result = ConvertRtf(from, to, source, sink, 0, loop);
  out.bytes.assign(buffer.begin(), buffer.begin() + sink.RequiredSize());
  return out;
}

// ConvertRtf reading the document from a file, whose blocks end where they fall.
Output ConvertFromFile(const std::string& rtf, int from, int to) {
  FILE* file = std::tmpfile();
  if (file == nullptr) return {-100, ""};
  std::fwrite(rtf.data(), 1, rtf.size(), file);
  std::rewind(file);
  std::vector<uint8_t> buffer(rtf.size() * 16 + 256);
  MemByteSink sink(buffer.data(), static_cast<int>(buffer.size()));
  Output out;
  {
    FileByteSource source;
    source.Attach(file);
    out.result = ConvertRtf(from, to, source, sink, 0, RunLoopKind::Direct);
  }
  out.bytes.assign(buffer.begin(), buffer.begin() + sink.RequiredSize());
  std::fclose(file);
  return out;
}

// Where two outputs first differ, with some bytes of each from there: whole documents of 100 KB
// would bury it.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t from = at < 40 ? 0 : at - 40;
  return "first difference at byte " + std::to_string(at) + ": \"" + a.substr(from, 120) +
         "\" against \"" + b.substr(from, 120) + "\"";
}

// The document through the loop for memory streams and from a file against the plain loop of
// virtual calls: the same result and the same bytes.
::testing::AssertionResult ConvertsAlike(const std::string& document, int from, int to) {
  const Output plain = ConvertWith(document, from, to, RunLoopKind::Virtual);
  const Output direct = ConvertWith(document, from, to, RunLoopKind::Direct);
  const Output file = ConvertFromFile(document, from, to);
  const std::pair<const char*, const Output*> others[] = {{"direct", &direct}, {"file", &file}};
  for (const auto& [name, other] : others) {
    if (other->result != plain.result) {
      return ::testing::AssertionFailure()
             << name << " gives " << other->result << ", the plain loop " << plain.result;
    }
    if (other->bytes != plain.bytes) {
      return ::testing::AssertionFailure()
             << name << " against the plain loop: " << FirstDifference(other->bytes, plain.bytes);
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(RunLoopDifferentialTest, DocumentsConvertAlikeThroughEveryLoop) {
  InitLorvex();
  ASSERT_FALSE(CorpusDocuments().empty());
  for (const auto& document : CorpusDocuments()) {
    for (int from : AllCharsetIds()) {
      for (int to : AllCharsetIds()) {
        SCOPED_TRACE(document.name + " from " + std::to_string(from) + " to " + std::to_string(to));
        const Output direct = ConvertWith(document.bytes, from, to, RunLoopKind::Direct);
        const Output plain = ConvertWith(document.bytes, from, to, RunLoopKind::Virtual);
        ASSERT_EQ(direct.result, plain.result);
        ASSERT_EQ(direct.bytes, plain.bytes);
      }
    }
  }
}

// Documents at the edges of the bulk text path: runs longer than its buffers, line breaks before,
// inside and after runs, escapes it must not take, ignored groups, capitals fonts, the input's end.
TEST(RunLoopDifferentialTest, BulkTextEdgesConvertAlikeThroughEveryLoop) {
  InitLorvex();
  const std::string head =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 .VnTime;}{\\f1 .VnTimeH;}{\\f2 VNI-Times;}}\\f0 ";
  std::string longRun;
  for (int i = 0; i < 7000; ++i) longRun += (i % 3 == 0) ? "\\'e1\\'f9a " : "b\\'b8\\'C1\r\n";
  const std::string unicodeHead = "{\\rtf1\\ansi\\uc1{\\fonttbl{\\f0 Arial;}}\\f0 ";
  std::string unicodeRun;
  for (int i = 0; i < 5000; ++i)
    unicodeRun += (i % 2 == 0) ? "\\u7841?a\\u769\\'3f " : "\\u272?\r\n";
  const std::string documents[] = {
      head + longRun + "}",
      head + "{\\f1 " + longRun + "}{\\f2 " + longRun + "}}",
      head + "\\par\r\nabc\r\n\\'e1\r\n\r\nd{\\b e}\r\n f\\'0d g\\'0A\r\nh\n}",
      head + "a\\'4{b}c\\'zzd\\'E1\\\\e\\{f\\}g\\~h\\-i\\u7841?j\\u-3913\\'3fk}",
      head + "{\\*\\foo a\\'e1b\r\nc\\'4}d}{\\pict 0a1b2c\r\n3d4e5f\\'e1}x{\\*\\bar}}",
      head + "ti\\'ea\\'f1{\\i\\'f9}n a{\\b\\'f9\\'ea} o\\'f9{\\f2 a\\'f9}{\\f2 a}{\\f2\\'f9}}",
      head + "{\\f1 \\'e1b\\'b8c d}{\\info{\\title t\\'e1t}}abc\\'e1",
      head + "abc\\'",
      head + "abc\\'e",
      head + "ab\r\n",
      unicodeHead + unicodeRun + "}",
      unicodeHead + "a\\u769?b\\u7841\\'3fc\\u7843 ?\r\n\\u7845?\\par\r\n\\u-3913?d\\u65536?e}",
      unicodeHead + "{\\uc0\\u7841\\u7843 x}{\\uc2\\u7841??y}\\u7841{\\b}\\u769?a{\\i\\u769?}b}",
      unicodeHead + "\\u7841?\\u7843\\u7845\\'e1\\u7847{\\*\\x\\u7841?}\\u7849",
      unicodeHead + "\\u7841\\{\\u7843?\\~\\u7845?\\'0d\\u7847?",
  };
  for (const std::string& document : documents) {
    for (int from : AllCharsetIds()) {
      for (int to : AllCharsetIds()) {
        SCOPED_TRACE(document.substr(0, 160) + " from " + std::to_string(from) + " to " +
                     std::to_string(to));
        ASSERT_TRUE(ConvertsAlike(document, from, to));
      }
    }
  }
}

// Formatting between text, as a bulk loop over a one-byte charset's text would meet it: groups
// opened and closed, control words the reader acts on and those it does not, words that need
// their delimiting space kept, words that change how the text after them converts (fonts,
// capitals fonts, code pages, Unicode words, byte images), ignored groups and the input's end.
struct FormattedDocument {
  const char* name;
  std::string bytes;
};

// Text and formatting of different lengths, so that the file's block edges fall inside words,
// escapes, braces and line breaks; the capitals font in the last piece ends a run.
std::string FormattingPieces(bool lineBreaks) {
  std::string pieces = "a\\'e1{\\b b}\\i0 c\\'f9{\\fs24 d\\'b8}\\ul0 e";
  pieces += lineBreaks ? "\r\n" : " ";
  pieces += "\\foo123456\\'e1{}f\\'41\\cf2\\'2d{{\\b0\\'20}}\\'E1i\\b\\'61";
  pieces += lineBreaks ? "\\par\r\n{\\f1 g\\'e1}h\\plain\\f0\n\\'f9" : "\\plain\\f0\\'f9";
  return pieces;
}

TEST(RunLoopDifferentialTest, FormattingBetweenTextConvertsAlikeThroughEveryLoop) {
  InitLorvex();
  const std::string head =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 .VnTime;}{\\f1 .VnTimeH;}{\\f2 VNI-Times;}}\\f0 ";
  const std::string charsetHead =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 .VnTime;}{\\f1\\fcharset0 .VnTimeH;}"
      "{\\f2\\fcharset163 Times New Roman;}{\\f3\\fcharset238 Arial CE;}{\\f4\\fcharset2 Symbol;}"
      "{\\f5\\fcharset222 Angsana New;}{\\f6\\fcharset0 VNI-Times;}}\\f0 ";
  const std::string capsDefaultHead =
      "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 .VnTime;}{\\f1 .VnTimeH;}}\\f0 ";
  const std::string name33(33, 'k');
  const std::string name39(39, 'm');
  const std::string name45(45, 'n');
  const std::string digits35(35, '7');
  std::string longMixed;
  for (int i = 0; i < 200; ++i) longMixed += FormattingPieces(false);
  std::string longDocument = head;
  for (int i = 0; i < 1100; ++i) longDocument += FormattingPieces(true);
  longDocument += "}";

  const FormattedDocument documents[] = {
      // Groups between text.
      {"a bold group", head + "a\\'e1{\\b \\'e1b}c\\'f9 d{\\b e}f}"},
      {"nested groups", head + "x{\\b{\\i \\'e1}}y{{\\ul z}}\\'b8{\\b{\\i{\\ul{\\cf2 w}}}}\\'e1}"},
      {"empty groups", head + "{}\\'e1{}{{}}a{}{\\b}{}\\'e1}{}"},
      {"more closes than opens", head + "a\\'e1}}b\\'e1{{c}\\'e1}}}d\\'e1{\\b e}"},
      {"groups left open", head + "a{\\b\\'e1{\\i b{{\\'e1"},
      // A word that ends at text, which must stay apart from it; a second space is text.
      {"words against text",
       head + "\\b\\'61\\b0\\'20x{\\b\\'2d}\\i0\\'39\\ul\\'e1\\cf2\\'41\\fs24\\'5f\\b a\\b  a"
              "\\b0\\'7a\\i\\'e1\\ul0 9\\fs20 -\\cf1  \\'20\\b0\\'e1\\'61}"},
      {"symbols between text",
       head + "a\\_b\\|c\\:d\\{e\\}f\\\\g\\'e1\\\\\\'e1\\\r\nh\\\n\\'e1\\\r\n\\'61}"},
      // Line breaks next to formatting, and inputs that end inside it.
      {"line breaks around formatting",
       head + "ab\\'e1\r\n{\\b c}\\par\r\n\r\nd\\'e1\\b\r\n\\i e\\b\n\nf}\r\ng\\'e1\r\n}\r\n"},
      {"line breaks inside words", head + "a\\b\r\n0 b\\'e1\\fs\r\n24\\'e1\\b0\r\n\r\n\\'61}"},
      {"the end in an open group", head + "abc{\\b"},
      {"the end after a word", head + "abc\\'e1\\b"},
      {"the end after a word's space", head + "abc\\'e1\\b "},
      {"the end at a backslash", head + "abc\\'e1\\"},
      {"the end after an open brace", head + "abc\\'e1{"},
      {"the end in a parameter", head + "abc\\'e1\\fs2"},
      {"the end after a sign", head + "abc\\'e1\\fs-"},
      {"the end in an escape after a word", head + "a{\\b\\'e"},
      // Words the reader knows nothing of, with and without parameters.
      {"unknown words",
       head + "a\\foo b\\foo12\\'e1\\foo-12 c\\foo-\\'e1\\foo- d\\foo1a\\foo 1\\'e1\\foo0\\'61}"},
      {"long parameters",
       head + "a\\fs123456789\\'e1\\fs1234567890\\'e1\\fs12345678901 b\\fs-12345678901\\'e1\\fs" +
           digits35 + "c\\b-5 d\\b-5\\'e1\\b-0\\'39}"},
      {"long names", head + "a\\" + name33 + " b\\" + name33 + "\\'e1\\" + name39 + "7\\'e1\\" +
                         name45 + "12 c\\'e1\\" + name45 + name45 + "\\'61}"},
      // Fonts between text: capitals fonts, fonts of other code pages, fonts not in the table.
      {"a capitals font and back",
       head + "a\\'e1\\f1 b\\'e1\\f0 c\\'e1{\\f1 d\\'e1}e\\'e1{\\f1{\\b f\\'e1}g}h\\f1 x\\'e1"
              "\\plain y\\'e1\\f1\\f0\\'e1\\f0\\f1\\'e1}"},
      {"fonts not in the table",
       head + "a\\'e1\\f7 b\\'e1\\f2 \\'e1\\f0 c{\\f7 \\'e1}\\'e1\\f\\'e1\\f-1 \\'e1\\f0\\'e1}"},
      {"a font charset in the body",
       head + "a\\f0\\fcharset163 \\'e1b\\fcharset0 \\'e1{\\fcharset238\\'e1}\\'e1"
              "\\f1\\fcharset163 \\'e1}"},
      {"fonts of other charsets mid-text",
       charsetHead + "a\\'e1\\f2 b\\'e1\\f3 c\\'e1\\f0 d{\\f2 \\'e1}\\'e1{\\f5 \\'e1}\\'e1"
                     "{\\f4 \\'e1}\\f6 \\'e1\\f1 \\'e1\\plain \\'e1\\f3{\\f0\\'e1}\\'e1}"},
      {"code page words mid-text",
       head + "a\\'e1\\ansicpg1258 b\\'e1\\ansicpg1252 c\\'e1{\\ansicpg1251\\'e1}\\'e1\\mac\\'e1"
              "\\pc\\'e1\\pca\\'e1\\ansi\\'e1\\deff1 d\\'e1\\deff0\\'e1}"},
      {"plain into a capitals default font",
       capsDefaultHead + "a\\'e1\\plain b\\'e1\\f0 c{\\plain\\'e1}\\'e1\\b\\plain\\'e1}"},
      {"the document's code page 1258",
       "{\\rtf1\\ansi\\ansicpg1258\\deff0{\\fonttbl{\\f0 .VnTime;}{\\f1\\fcharset163 Arial;}}"
       "\\f0 a\\'e1{\\b \\'e1}\\f1 \\'e1{\\f0 \\'e1}\\'e1}"},
      {"a late font table",
       head + "a\\'e1{\\fonttbl{\\f9 .VnTimeH;}{\\f8\\fcharset163 Arial;}}\\f9 b\\'e1\\f8 \\'e1"
              "\\f0 \\'e1}"},
      // Formatting that ends a run of one-byte text.
      {"ignored destinations",
       head + "a\\'e1\\*\\foo b\\'e1{\\*\\bar x\\'e1}c\\'e1{\\*\\foo{\\b y}}\\'e1{\\*}\\'e1"
              "{\\*\\userprops{\\propname p\\'e1}}\\'e1}"},
      {"unicode words",
       head + "a\\'e1\\u7841?b\\'e1\\uc0\\u7841 c\\'e1\\uc2\\u7843\\'e1\\'e1d\\uc1\\u-3913\\'3fe"
              "\\'e1{\\uc0\\u769}\\'e1}"},
      {"binary data",
       head + "a\\'e1\\bin3 {}x\\'e1{\\b\\bin2 \\'e1}b\\'e1\\bin0 c\\'e1\\bin100 ab"},
      {"escaped control bytes", head + "a\\'0d\\'e1\\'0a b\\'09\\'e1\\'00c\\'0D\\'0A\\'e1}"},
      {"word images",
       head + "a\\lquote\\'e1\\rquote b\\emdash\\'e1\\endash c\\~\\'e1\\-d\\bullet\\ldblquote"
              "\\'e1\\rdblquote\\tab e\\line\\'e1\\cell\\row\\par}"},
      {"pictures and the document's information",
       head + "a\\'e1{\\pict\\wmetafile8 01ab\r\n\\'e1}b\\'e1{\\info{\\title x\\'e1}{\\author y}}"
              "c\\'e1{\\stylesheet{\\s1 .VnTime;}}\\'e1}"},
      {"associated fonts",
       head + "a\\'e1\\pnf1 b\\'e1{\\pntext\\pnf1 \\'e1}\\hich\\af1 c\\'e1\\loch\\af0 \\'e1"
              "\\dbch\\af1\\'e1\\hich\\f1 \\'e1\\loch\\'e1}"},
      // More than the 16 KB of one span, text and formatting with no line break between.
      {"a long run of text and formatting", head + longMixed + "}"},
      {"a document of more than one file block", longDocument},
  };
  for (const FormattedDocument& document : documents) {
    for (int from : AllCharsetIds()) {
      for (int to : AllCharsetIds()) {
        SCOPED_TRACE(std::string(document.name) + " from " + std::to_string(from) + " to " +
                     std::to_string(to));
        ASSERT_TRUE(ConvertsAlike(document.bytes, from, to));
      }
    }
  }

  // The file's first block edge at every place of the pieces, for the one-byte charsets that
  // take the byte table, to targets of each kind; every pair would take too long.
  const int oneByteSources[] = {LORVEX_TCVN3, LORVEX_VPS, LORVEX_VISCII, LORVEX_BKHCM1,
                                LORVEX_VIETWARE_F};
  const int targets[] = {LORVEX_UNICODE, LORVEX_UTF8, LORVEX_TCVN3, LORVEX_VNI};
  const std::string pieces = FormattingPieces(true);
  const size_t blockSize = FileByteSource::kBlockSize;
  for (size_t shift = 0; shift < pieces.size(); ++shift) {
    std::string document = head + std::string(shift, 'x');
    while (document.size() < blockSize + pieces.size()) document += pieces;
    document += "}";
    for (int from : oneByteSources) {
      for (int to : targets) {
        SCOPED_TRACE("block edge shifted by " + std::to_string(shift) + " from " +
                     std::to_string(from) + " to " + std::to_string(to));
        ASSERT_TRUE(ConvertsAlike(document, from, to));
      }
    }
  }
}

// Seeded random documents of text between formatting, which the bulk text path copies in place.
// Pieces that documents put between and around text: formatting the bulk path copies, words
// it must leave to the reader, line breaks, escapes and text that converts to ASCII letters.
// clang-format off
const char* const kPieces[] = {
    // Formatting the bulk path passes, fonts and capitals fonts among it.
    "{", "}", "{\\b ", "{\\i\\ul ", "\\b0 ", "\\b", "\\i0", "\\cf2 ", "\\fs24 ", "\\foo12 ",
    "\\foo-3", "\\f1 ", "\\f0 ", "\\f2 ", "\\f9 ", "\\plain ", "\\plain\\f1", "\\deff1 ",
    "\\fs123456789012 ", "\\abcdefghijklmnopqrstuvwxyzabcdefghijklmnop ",
    // Line breaks, after text and after formatting.
    "\\par\n", "\\par\r\n", "\r\n", "\n",
    // Words and symbols the reader or the conversion acts on.
    "\\lquote ", "\\emdash ", "\\~", "\\-", "\\tab ", "\\u7841?", "\\uc0 ", "\\uc1 ",
    "{\\*\\x y}", "\\'0d", "\\\\", "\\{", "\\}", "\\bin2 xy", "\\pnf1 ", "\\hich\\af1 ",
    "\\ansicpg1258 ", "{\\pict 0a1b\r\n2c}", "\\'",
    // Text, some of it ASCII letters, digits, spaces and signs that a word could swallow.
    "\\'61", "\\'20", "\\'2d", "\\'39", "\\'e1", "\\'b8", "\\'f9", "\\'a9", "a", "b c", " ",
    "1", "-",
};
// clang-format on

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

TEST(RunLoopDifferentialTest, RandomFormattingBetweenTextConvertsAlikeThroughEveryLoop) {
  InitLorvex();
  const int sources[] = {LORVEX_TCVN3, LORVEX_VISCII, LORVEX_VPS, LORVEX_VNI};
  const int targets[] = {LORVEX_UNICODE, LORVEX_UTF8,       LORVEX_VNI, LORVEX_VISCII,
                         LORVEX_TCVN3,   LORVEX_WINCP_1258, LORVEX_VIQR};
  uint64_t state = 12345;
  for (int n = 0; n < 400; ++n) {
    // Mostly short documents, and some longer than a file block.
    const std::string document = RandomDocument(state, n % 40 == 39 ? 20000 : 60);
    for (int from : sources) {
      for (int to : targets) {
        SCOPED_TRACE(document.substr(0, 400) + " from " + std::to_string(from) + " to " +
                     std::to_string(to));
        ASSERT_TRUE(ConvertsAlike(document, from, to));
      }
    }
  }
}

struct Transform {
  const char* name;
  CodecSettings settings;
};

CodecSettings With(int toUpper, int toLower, int stripAccents) {
  CodecSettings settings;
  settings.ToUpper = toUpper;
  settings.ToLower = toLower;
  settings.StripAccents = stripAccents;
  return settings;
}

// The corpus bytes read as plain text of each charset: through the loop for memory streams, the
// loop for other stream classes and the plain virtual loop.
TEST(RunLoopDifferentialTest, PlainTextConvertsAlikeThroughEveryLoop) {
  InitLorvex();
  const Transform transforms[] = {{"none", With(0, 0, 0)},
                                  {"upper", With(1, 0, 0)},
                                  {"lower", With(0, 1, 0)},
                                  {"strip", With(0, 0, 1)},
                                  {"upper strip", With(1, 0, 1)}};
  for (const auto& document : CorpusDocuments()) {
    const std::vector<uint8_t> text(document.bytes.begin(), document.bytes.end());
    for (int from : AllCharsetIds()) {
      for (int to : AllCharsetIds()) {
        CodecSet codecs;
        CharsetCodec* decoder = codecs.GetCodec(from);
        CharsetCodec* encoder = codecs.GetCodec(to);
        ASSERT_NE(decoder, nullptr);
        ASSERT_NE(encoder, nullptr);
        for (const Transform& transform : transforms) {
          SCOPED_TRACE(document.name + " from " + std::to_string(from) + " to " +
                       std::to_string(to) + " " + transform.name);
          VectorByteSource plainSource(text);
          VectorByteSink plainSink;
          TranscodeRunVirtual(*decoder, *encoder, plainSource, plainSink, transform.settings);

          // Room for everything, exactly enough, and half: the memory loop must come to the
          // sink's end as the plain loop over the same sink does, and count what did not fit.
          const size_t needed = plainSink.bytes().size();
          for (size_t capacity : {text.size() * 16 + 16, needed, needed / 2}) {
            SCOPED_TRACE("capacity " + std::to_string(capacity));
            std::vector<uint8_t> direct(capacity);
            std::vector<uint8_t> plain(capacity);
            MemByteSource directSource(text.data(), static_cast<int>(text.size()));
            MemByteSink directSink(direct.data(), static_cast<int>(direct.size()));
            TranscodeRun(*decoder, *encoder, directSource, directSink, transform.settings);
            MemByteSource plainMemSource(text.data(), static_cast<int>(text.size()));
            MemByteSink plainMemSink(plain.data(), static_cast<int>(plain.size()));
            TranscodeRunVirtual(*decoder, *encoder, plainMemSource, plainMemSink,
                                transform.settings);
            ASSERT_EQ(static_cast<size_t>(directSink.RequiredSize()), needed);
            ASSERT_EQ(directSink.RequiredSize(), plainMemSink.RequiredSize());
            ASSERT_EQ(direct, plain);
          }

          VectorByteSource otherSource(text);
          VectorByteSink otherSink;
          TranscodeRun(*decoder, *encoder, otherSource, otherSink, transform.settings);
          ASSERT_EQ(otherSink.bytes(), plainSink.bytes());
        }
      }
    }
  }
}

}  // namespace
}  // namespace lorvex
