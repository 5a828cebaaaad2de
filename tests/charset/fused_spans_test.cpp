// The fused loops of the memory run loop against the plain loop of virtual calls, over inputs
// made to reach their edges: every byte after every byte, every unit in UTF-8 and UTF-16, each
// charset's own text of the whole repertoire, cut-off characters at the end, every length near
// the loop's margins, a buffer too small, and the NUL-terminated mode.
#include "charset/fused_spans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "charset/codec_set.h"
#include "charset/run_loop.h"
#include "charset/tables/code_tables.h"
#include "charset/transcode.h"
#include "lorvex.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"
#include "testing/document_corpus.h"

namespace lorvex {
namespace {

using Bytes = std::vector<uint8_t>;
using lorvex::testing::AllCharsetIds;

struct LoopRun {
  int required = 0;
  int remaining = 0;
  Bytes buffer;  // the whole buffer, bytes past the output included
};

// One run over memory streams; length -1 reads up to the first zero byte.
LoopRun RunOver(bool virtualLoop, CharsetCodec& decoder, CharsetCodec& encoder, const Bytes& input,
                int length, size_t capacity, const CodecSettings& settings) {
  LoopRun run;
  run.buffer.assign(capacity, 0xA5);  // bytes a loop should not touch are not zero
  MemByteSource source(input.data(), length);
  MemByteSink sink(run.buffer.data(), static_cast<int>(capacity));
  if (virtualLoop) {
    TranscodeRunVirtual(decoder, encoder, source, sink, settings);
  } else {
    TranscodeRun(decoder, encoder, source, sink, settings);
  }
  run.required = sink.RequiredSize();
  run.remaining = source.Remaining();
  return run;
}

// Both loops over input and its prefixes, with room to spare, one byte short and (where all
// is set) exactly enough and half of it.
void ExpectLoopsAgree(CharsetCodec& decoder, CharsetCodec& encoder, const Bytes& input,
                      const std::vector<size_t>& lengths, const CodecSettings& settings, bool all) {
  for (size_t length : lengths) {
    SCOPED_TRACE("length " + std::to_string(length));
    const int counted = static_cast<int>(length);
    const size_t roomy = length * 8 + 64;
    const LoopRun plain = RunOver(true, decoder, encoder, input, counted, roomy, settings);
    const size_t needed = static_cast<size_t>(plain.required);
    std::vector<size_t> capacities = {roomy, needed > 0 ? needed - 1 : 0};
    if (all) {
      capacities.push_back(needed);
      capacities.push_back(needed / 2);
    }
    for (size_t capacity : capacities) {
      SCOPED_TRACE("capacity " + std::to_string(capacity));
      const LoopRun want =
          capacity == roomy ? plain
                            : RunOver(true, decoder, encoder, input, counted, capacity, settings);
      const LoopRun got = RunOver(false, decoder, encoder, input, counted, capacity, settings);
      ASSERT_EQ(got.required, want.required);
      ASSERT_EQ(got.remaining, want.remaining);
      ASSERT_EQ(got.buffer, want.buffer);
    }
  }
}

Bytes Utf16Bytes(const std::vector<uint16_t>& units) {
  Bytes bytes;
  for (uint16_t unit : units) {
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

// The repertoire, with ASCII between some letters, in the charset id as its encoder writes it.
Bytes RepertoireText(CodecSet& codecs, int id) {
  std::vector<uint16_t> units;
  for (int r = 0; r < kRepertoireSize; ++r) {
    units.push_back(Repertoire[r]);
    if (r % 5 == 0) units.push_back(' ');
    if (r % 17 == 0) units.push_back('n');
  }
  const Bytes utf16 = Utf16Bytes(units);
  Bytes out(utf16.size() * 8);
  MemByteSource source(utf16.data(), static_cast<int>(utf16.size()));
  MemByteSink sink(out.data(), static_cast<int>(out.size()));
  TranscodeRunVirtual(*codecs.GetCodec(LORVEX_UNICODE), *codecs.GetCodec(id), source, sink,
                      CodecSettings{});
  out.resize(static_cast<size_t>(sink.RequiredSize()));
  return out;
}

// Every byte value after every other one.
Bytes BytePairs() {
  Bytes bytes;
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      bytes.push_back(static_cast<uint8_t>(first));
      bytes.push_back(static_cast<uint8_t>(second));
    }
  }
  return bytes;
}

// The units of every page the repertoire uses and of a few others (surrogates, the last page) as
// UTF-8, with UTF-8 sequences broken in every way the decoder tells apart: a lead byte without
// its continuation, a stray continuation, four-byte forms.
Bytes PagesUtf8(CodecSet& codecs) {
  std::vector<uint16_t> units;
  for (int page : {0x00, 0x01, 0x02, 0x03, 0x1E, 0x20, 0x21, 0xD8, 0xDC, 0xFF}) {
    for (int low = 0; low < 256; ++low) {
      if (page != 0 || low != 0) units.push_back(static_cast<uint16_t>(page << 8 | low));
    }
  }
  const Bytes utf16 = Utf16Bytes(units);
  Bytes out(utf16.size() * 2);
  MemByteSource source(utf16.data(), static_cast<int>(utf16.size()));
  MemByteSink sink(out.data(), static_cast<int>(out.size()));
  TranscodeRunVirtual(*codecs.GetCodec(LORVEX_UNICODE), *codecs.GetCodec(LORVEX_UTF8), source, sink,
                      CodecSettings{});
  out.resize(static_cast<size_t>(sink.RequiredSize()));
  const Bytes broken = {0xC3, 'a',  0xE1, 0xBA, 'b',  0xE1, 'c',  0x80, 0xBF, 'd',
                        0xF0, 0x9F, 0x98, 0x80, 'e',  0xF8, 0xFF, 0xC0, 0x80, 0xED,
                        0xA0, 0x80, 0xE0, 0x80, 0x80, 0xC3, 0xC3, 0xA1, 'f'};
  for (int k = 0; k < 40; ++k) {
    out.insert(out.begin() + 3 * k * k + k, broken.begin(), broken.end());
  }
  return out;
}

std::vector<size_t> EdgeLengths(size_t size) {
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 2 * kSpanInputMargin + 4 && n <= size; ++n) lengths.push_back(n);
  for (size_t cut = 1; cut <= 4 && cut < size; ++cut) lengths.push_back(size - cut);
  lengths.push_back(size);
  return lengths;
}

TEST(FusedSpansTest, EveryPairConvertsEdgeInputsAsThePlainLoop) {
  InitLorvex();
  CodecSet sources;
  const Bytes pairs = BytePairs();
  std::vector<Bytes> inputs = {PagesUtf8(sources)};
  for (int id : AllCharsetIds()) inputs.push_back(RepertoireText(sources, id));
  uint32_t seed = 12345;
  Bytes noise(5000);
  for (uint8_t& b : noise) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  inputs.push_back(noise);

  CodecSettings upper;
  upper.ToUpper = 1;
  for (int from : AllCharsetIds()) {
    for (int to : AllCharsetIds()) {
      CodecSet codecs;
      CharsetCodec* decoder = codecs.GetCodec(from);
      CharsetCodec* encoder = codecs.GetCodec(to);
      ASSERT_NE(decoder, nullptr);
      ASSERT_NE(encoder, nullptr);
      SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(to));
      {
        SCOPED_TRACE("every byte pair");
        ExpectLoopsAgree(*decoder, *encoder, pairs, {pairs.size()}, CodecSettings{}, false);
      }
      for (size_t k = 0; k < inputs.size(); ++k) {
        SCOPED_TRACE("input " + std::to_string(k));
        const Bytes& input = inputs[k];
        ExpectLoopsAgree(*decoder, *encoder, input, EdgeLengths(input.size()), CodecSettings{},
                         true);
        // A transform turns the fused loops off: the general one must still agree.
        ExpectLoopsAgree(*decoder, *encoder, input, {input.size()}, upper, false);
        // NUL-terminated: the bulk loop stays out, the run ends at the first zero byte.
        // Four zero bytes: a zero unit for the 16-bit decoders at either alignment.
        Bytes terminated = input;
        terminated.insert(terminated.end(), 4, 0);
        const LoopRun want =
            RunOver(true, *decoder, *encoder, terminated, -1, input.size() * 8 + 64, {});
        const LoopRun got =
            RunOver(false, *decoder, *encoder, terminated, -1, input.size() * 8 + 64, {});
        ASSERT_EQ(got.required, want.required);
        ASSERT_EQ(got.buffer, want.buffer);
      }
    }
  }
}

}  // namespace
}  // namespace lorvex
