// Extraction and conversion over memory streams (and extraction from files), where the reader
// and the extraction take their bytes and write their text in place, against the same over
// streams of another class, which go byte by byte through the stream interfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "api/convert_rtf.h"
#include "api/extract_text.h"
#include "lorvex.h"
#include "stream/file_byte_source.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"
#include "testing/document_corpus.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using lorvex::testing::Bytes;
using lorvex::testing::BytesOf;
using lorvex::testing::CorpusWithUnicodeForms;
using lorvex::testing::VectorByteSink;
using lorvex::testing::VectorByteSource;

struct MemoryRun {
  int result;
  int requiredSize;
  Bytes stored;  // the whole buffer, capacity and guard bytes after it
};

constexpr uint8_t kGuard = '#';
constexpr size_t kGuardSize = 4;

template <class Run>
MemoryRun RunIntoMemory(const Bytes& input, int capacity, Run run) {
  MemByteSource source(input.data(), static_cast<int>(input.size()));
  Bytes buffer(static_cast<size_t>(capacity) + kGuardSize, kGuard);
  MemByteSink sink(buffer.data(), capacity);
  const int result = run(source, sink);
  return {result, sink.RequiredSize(), buffer};
}

TEST(MemoryStreamDifferentialTest, ExtractionWritesAsThroughOtherStreams) {
  for (const auto& document : CorpusWithUnicodeForms()) {
    const Bytes input = BytesOf(document.bytes);
    for (int wide = 0; wide < 2; ++wide) {
      SCOPED_TRACE(document.name + (wide ? " to units" : " to bytes"));
      VectorByteSource general(input);
      VectorByteSink generalSink;
      ASSERT_EQ(ExtractText(general, generalSink, wide), LORVEX_OK);
      const Bytes& want = generalSink.bytes();
      const int size = static_cast<int>(want.size());
      auto extract = [wide](ByteSource& source, ByteSink& sink) {
        return ExtractText(source, sink, wide);
      };
      // Room for all, and buffers that end at the start, inside a unit and just short.
      for (int capacity : {size + 8, size, size - 1, size / 2 + 1, size / 2, 3, 1, 0}) {
        if (capacity < 0) continue;
        SCOPED_TRACE("capacity " + std::to_string(capacity));
        const MemoryRun run = RunIntoMemory(input, capacity, extract);
        EXPECT_EQ(run.result, capacity >= size ? LORVEX_OK : LORVEX_WRITE_FAILED);
        EXPECT_EQ(run.requiredSize, size);
        // A unit is written whole or not at all.
        const int unit = wide ? 2 : 1;
        const size_t stored = static_cast<size_t>(std::min(capacity, size) / unit * unit);
        ASSERT_EQ(Bytes(run.stored.begin(), run.stored.begin() + stored),
                  Bytes(want.begin(), want.begin() + stored));
        EXPECT_EQ(Bytes(run.stored.begin() + stored, run.stored.end()),
                  Bytes(run.stored.size() - stored, kGuard));
      }
    }
  }
}

// Text that ends, or changes kind, at every place a bulk read of it must stop.
const char* const kTextEdges[] = {
    "abc\\'e9d\\'80ef",
    "a\r\nb\rc\nd\r\n",
    "a\\'0d\\'0ab\\'0D",
    "a\\'zzb\\'4}c\\'",
    "ab{c}d{}e",
    "ab\\par cd\\par\r\nef\\line g",
    "ab\\u7879?cd\\u7880\\'3fe\\'e9\\u7881 f",
    "\\b ab\\b0\r\ncd\\i\nef",
    "\\tab x\\emdash y\\~z\\-w\\\\v\\{u",
    "{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset163 B;}{\\f2\\fcharset2 Symbol;}"
    "{\\f3\\fcharset238 C;}}\\f0 a\\'e2b\\f1 c\\'e2d\\f2 e\\'b7f\\f3 g\\'8ah\\plain i\\'e2",
    "{\\ansicpg932 \\'83\\'5cab\\'83\\\\c}d\\'83",
    "ab\\bin3 c}\\de\\bin1 \\'e9",
    "{\\*\\foo ab\\'e9}cd{\\pict 0a1b\r\n2c}e{\\info{\\title T\\'e9}}f",
    "{\\header ab}cd{\\footer e\\'e9}{\\header }g",
    "\\ansicpg1258 a\\'d2b{\\ansicpg1252 c\\'d2}d\\'d2",
    "a\\'00b\\'ffc",
    // \uN words inside text.
    "a\\u7879\\'3fb\\u-4000?c\\u233 \\'e9d\\u13?e\\u10?f\\u255\\'3fg",
    "a\r\n\\u7879?\r\nb\\u7880\r\n?c\\u7881\\par d\\u7882\\u7883?e",
    "a\\u0?b\\u-0?c\\u65536?d\\u-32769?e\\u99999?f\\u000065?g\\u-x\\ul h",
    "a\\u7879{b}c\\u7880}d\\u7881\\'zze\\u7882\\'4",
    "a{\\uc0 b\\u7879\\'3fc\\u7880 d}e{\\uc2 f\\u7881\\'3f\\'3fg\\u7882ab}h\\u7883",
    "{\\header a\\u7879?}b\\u7880?{\\*\\foo c\\u7881?d}e{\\fonttbl{\\f0 N\\u7882?;}}f",
    "\\ansicpg1258 a\\u7879?b\\'d2c{\\f0 d\\u7880?}",
    "a\\bin4 \\u78\\u7879?b",
};

TEST(MemoryStreamDifferentialTest, ExtractionAtTextEdgesWritesAsThroughOtherStreams) {
  for (const char* edge : kTextEdges) {
    const std::string rtf = std::string("{\\rtf1 ") + edge + "}";
    // Every cut of the document, so that the input ends inside each form as well.
    for (size_t length = 0; length <= rtf.size(); ++length) {
      const Bytes input = BytesOf(rtf.substr(0, length));
      for (int wide = 0; wide < 2; ++wide) {
        SCOPED_TRACE(rtf.substr(0, length) + (wide ? " to units" : " to bytes"));
        VectorByteSource general(input);
        VectorByteSink generalSink;
        const int want = ExtractText(general, generalSink, wide);
        const MemoryRun run = RunIntoMemory(
            input, static_cast<int>(input.size()) * 4 + 16,
            [wide](ByteSource& source, ByteSink& sink) { return ExtractText(source, sink, wide); });
        ASSERT_EQ(run.result, want);
        ASSERT_EQ(Bytes(run.stored.begin(), run.stored.begin() + run.requiredSize),
                  generalSink.bytes());
      }
    }
  }
}

// ExtractText reading the document from a file, whose blocks end where they fall.
Bytes ExtractFromFile(const std::string& rtf, int wide) {
  FILE* file = std::tmpfile();
  if (file == nullptr) return BytesOf("no temporary file");
  std::fwrite(rtf.data(), 1, rtf.size(), file);
  std::rewind(file);
  VectorByteSink sink;
  {
    FileByteSource source;
    source.Attach(file);
    ExtractText(source, sink, wide);
  }
  std::fclose(file);
  return sink.bytes();
}

Bytes ExtractThroughOtherStreams(const std::string& rtf, int wide) {
  VectorByteSource source(BytesOf(rtf));
  VectorByteSink sink;
  ExtractText(source, sink, wide);
  return sink.bytes();
}

TEST(MemoryStreamDifferentialTest, ExtractionFromFilesWritesAsThroughOtherStreams) {
  std::vector<lorvex::testing::CorpusDocument> documents = CorpusWithUnicodeForms();
  // Text of \uN words past a block's end: each padding puts another byte of the words at it.
  std::string words;
  while (words.size() < FileByteSource::kBlockSize + 1024) {
    words += "ab \\u7879\\'3fc\\u-4000?\r\n\\u7880 \\'e9d\\'e2\\u7881\\par ";
  }
  for (int padding = 0; padding < 40; ++padding) {
    documents.push_back(
        {"words after padding " + std::to_string(padding),
         "{\\rtf1 " + std::string(static_cast<size_t>(padding), 'x') + words + "}"});
  }
  for (const auto& document : documents) {
    for (int wide = 0; wide < 2; ++wide) {
      SCOPED_TRACE(document.name + (wide ? " to units" : " to bytes"));
      ASSERT_EQ(ExtractFromFile(document.bytes, wide),
                ExtractThroughOtherStreams(document.bytes, wide));
    }
  }
}

TEST(MemoryStreamDifferentialTest, ConversionWritesAsThroughOtherStreams) {
  for (const auto& document : CorpusWithUnicodeForms()) {
    const Bytes input = BytesOf(document.bytes);
    for (int from : {LORVEX_UNICODE, LORVEX_TCVN3, LORVEX_VNI, LORVEX_WINCP_1258}) {
      for (int to : {LORVEX_UNICODE, LORVEX_TCVN3, LORVEX_VNI, LORVEX_VIQR, LORVEX_WINCP_1258}) {
        SCOPED_TRACE(document.name + " from " + std::to_string(from) + " to " + std::to_string(to));
        VectorByteSource general(input);
        VectorByteSink generalSink;
        const int want = ConvertRtf(from, to, general, generalSink, 0);
        const int capacity = static_cast<int>(input.size() * 16 + 256);
        const MemoryRun run =
            RunIntoMemory(input, capacity, [from, to](ByteSource& source, ByteSink& sink) {
              return ConvertRtf(from, to, source, sink, 0);
            });
        ASSERT_EQ(run.result, want);
        ASSERT_EQ(Bytes(run.stored.begin(), run.stored.begin() + run.requiredSize),
                  generalSink.bytes());
      }
    }
  }
}

}  // namespace
}  // namespace lorvex
