// Fuzz target: arbitrary bytes through every charset pair's run loop. The first two bytes choose
// the decoder and the encoder. Checked: the run ends, writes within the sink's capacity, and
// gives the same bytes over fresh codecs and over codecs that ran before (state is reset).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "charset/charset_table.h"
#include "charset/codec_set.h"
#include "charset/transcode.h"
#include "fuzz_checks.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"

using namespace lorvex;

namespace {

using lorvex::fuzz::Check;

constexpr int kCapacity = 1 << 16;

std::string Transcode(CodecSet& codecs, int from, int to, const std::vector<uint8_t>& input) {
  CharsetCodec* decoder = codecs.GetCodec(from);
  CharsetCodec* encoder = codecs.GetCodec(to);
  Check(decoder != nullptr && encoder != nullptr, "no codec for a valid charset");
  std::vector<uint8_t> output = lorvex::fuzz::GuardedBuffer(kCapacity);
  MemByteSource source(input.data(), static_cast<int>(input.size()));
  MemByteSink sink(output.data(), kCapacity);
  TranscodeRun(*decoder, *encoder, source, sink, codecs.Settings());
  lorvex::fuzz::CheckGuard(output, kCapacity);
  const int size = sink.RequiredSize() < kCapacity ? sink.RequiredSize() : kCapacity;
  return std::string(reinterpret_cast<char*>(output.data()), size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int from = kCharsetTable[data[0] % kCharsetCount].id;
  const int to = kCharsetTable[data[1] % kCharsetCount].id;
  const std::vector<uint8_t> input(data + 2, data + size);
  CodecSet fresh;
  const std::string first = Transcode(fresh, from, to, input);
  // The same codecs again, after a run over other text: the result must not change.
  Transcode(fresh, to, from, input);
  Check(Transcode(fresh, from, to, input) == first, "a second run gave other bytes");
  CodecSet other;
  Check(Transcode(other, from, to, input) == first, "another codec set gave other bytes");
  return 0;
}
