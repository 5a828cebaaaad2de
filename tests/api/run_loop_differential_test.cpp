// The run loops made for known stream and codec classes against the plain loop of virtual calls:
// over every corpus document, every pair of charsets and every transform, both must write the
// same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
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
        const Output direct = ConvertWith(document, from, to, RunLoopKind::Direct);
        const Output plain = ConvertWith(document, from, to, RunLoopKind::Virtual);
        ASSERT_EQ(direct.result, plain.result);
        ASSERT_EQ(direct.bytes, plain.bytes);
        const Output file = ConvertFromFile(document, from, to);
        ASSERT_EQ(file.result, plain.result);
        ASSERT_EQ(file.bytes, plain.bytes);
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
