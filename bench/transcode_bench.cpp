// Throughput of the run loop over a large Vietnamese text in several charset pairs, through the
// library's memory streams, against glibc iconv where it has both charsets; and of a whole
// RTF document converted in memory.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "charset/codec_set.h"
#include "charset/transcode.h"
#include "lorvex.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr lorvex::CharsetId kUnicode = 0;
constexpr lorvex::CharsetId kUtf8 = 1;
constexpr lorvex::CharsetId kTcvn3 = 20;
constexpr lorvex::CharsetId kViscii = 22;
constexpr lorvex::CharsetId kVni = 40;

const Bytes& Utf8Text() {
  static const Bytes text = [] {
    const std::string sentence =
        "Tiếng Việt là ngôn ngữ của người Việt và là ngôn ngữ chính thức tại Việt Nam. "
        "Đây là tiếng mẹ đẻ của khoảng 85% dân cư Việt Nam cùng với hơn bốn triệu người "
        "Việt hải ngoại. Chữ Quốc ngữ dùng bảng chữ cái Latinh, với các dấu thanh.\n";
    std::string out;
    while (out.size() < (4u << 20)) out += sentence;
    return Bytes(out.begin(), out.end());
  }();
  return text;
}

lorvex::CharsetCodec& Codec(lorvex::CharsetId id) {
  static lorvex::CodecSet codecs;
  return *codecs.GetCodec(id);
}

// Runs the library over in from one charset to another; the output's size is what it needed.
Bytes Transcode(lorvex::CharsetId from, lorvex::CharsetId to, const Bytes& in) {
  Bytes input = in;  // a memory source needs a writable buffer
  Bytes output(in.size() * 4);
  lorvex::MemByteSource source(input.data(), static_cast<int>(input.size()));
  lorvex::MemByteSink sink(output.data(), static_cast<int>(output.size()));
  lorvex::TranscodeRun(Codec(from), Codec(to), source, sink, lorvex::CodecSettings{});
  output.resize(static_cast<size_t>(sink.RequiredSize()));
  return output;
}

// The benchmark text in a charset, made from the UTF-8 text by the library itself.
const Bytes& TextIn(lorvex::CharsetId id) {
  static const Bytes unicode = Transcode(kUtf8, kUnicode, Utf8Text());
  static const Bytes tcvn3 = Transcode(kUtf8, kTcvn3, Utf8Text());
  static const Bytes viscii = Transcode(kUtf8, kViscii, Utf8Text());
  static const Bytes vni = Transcode(kUtf8, kVni, Utf8Text());
  switch (id) {
    case kUnicode:
      return unicode;
    case kTcvn3:
      return tcvn3;
    case kViscii:
      return viscii;
    case kVni:
      return vni;
    default:
      return Utf8Text();
  }
}

// TranscodeRun from one charset to another over MemByteSource and MemByteSink; bytes counted
// are input bytes.
void BM_TranscodeRun(benchmark::State& state, lorvex::CharsetId from, lorvex::CharsetId to) {
  Bytes input = TextIn(from);
  Bytes output(input.size() * 4);
  lorvex::CharsetCodec& decoder = Codec(from);
  lorvex::CharsetCodec& encoder = Codec(to);
  const lorvex::CodecSettings settings;
  for (auto _ : state) {
    lorvex::MemByteSource source(input.data(), static_cast<int>(input.size()));
    lorvex::MemByteSink sink(output.data(), static_cast<int>(output.size()));
    lorvex::TranscodeRun(decoder, encoder, source, sink, settings);
    if (sink.IsGood() == 0) state.SkipWithError("output did not fit");
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK_CAPTURE(BM_TranscodeRun, Utf8ToUnicode, kUtf8, kUnicode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TranscodeRun, Tcvn3ToUtf8, kTcvn3, kUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TranscodeRun, VisciiToUtf8, kViscii, kUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TranscodeRun, UnicodeToVni, kUnicode, kVni)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TranscodeRun, VniToUnicode, kVni, kUnicode)->Unit(benchmark::kMillisecond);

// glibc iconv over the same input text, for the pairs where it has both charsets.
void BM_Iconv(benchmark::State& state, const char* to, const char* from, lorvex::CharsetId text) {
  const Bytes& input = TextIn(text);
  std::vector<char> output(input.size() * 4);
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv has no such conversion");
    return;
  }
  for (auto _ : state) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
      state.SkipWithError("iconv stopped");
    }
    benchmark::DoNotOptimize(output.data());
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK_CAPTURE(BM_Iconv, Utf8ToUtf16le, "UTF-16LE", "UTF-8", kUtf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Iconv, Tcvn5712ToUtf8, "UTF-8", "TCVN5712-1", kTcvn3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Iconv, VisciiToUtf8, "UTF-8", "VISCII", kViscii)
    ->Unit(benchmark::kMillisecond);

// A TCVN3 document as a word processor writes it: a .VnTime font, bytes above 0x7F as \'hh,
// one paragraph per sentence.
const Bytes& Tcvn3Document() {
  static const Bytes doc = [] {
    static const char kHex[] = "0123456789abcdef";
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 .VnTime;}}\n"
        "\\pard\\plain\\f0\\fs24 ";
    for (uint8_t b : TextIn(kTcvn3)) {
      if (b == '\n') {
        rtf += "\\par\n";
      } else if (b >= 0x80) {
        rtf += "\\'";
        rtf += kHex[b >> 4];
        rtf += kHex[b & 0xF];
      } else if (b == '\\' || b == '{' || b == '}') {
        rtf += '\\';
        rtf += static_cast<char>(b);
      } else {
        rtf += static_cast<char>(b);
      }
    }
    rtf += "}\n";
    return Bytes(rtf.begin(), rtf.end());
  }();
  return doc;
}

// RtfMemConvert of the whole document; bytes counted are input bytes.
void BM_RtfMemConvert(benchmark::State& state, int target) {
  InitLorvex();
  Bytes input = Tcvn3Document();
  Bytes output(input.size() * 8);
  for (auto _ : state) {
    int inputLength = static_cast<int>(input.size());
    int outputSize = static_cast<int>(output.size());
    const int result =
        RtfMemConvert(kTcvn3, target, input.data(), output.data(), &inputLength, &outputSize, 0);
    if (result != LORVEX_OK) {
      state.SkipWithError(("RtfMemConvert gave " + std::to_string(result)).c_str());
      break;
    }
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK_CAPTURE(BM_RtfMemConvert, Tcvn3ToUnicode, kUnicode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RtfMemConvert, Tcvn3ToVni, kVni)->Unit(benchmark::kMillisecond);
// The same on several threads of one process, each converting with buffers of its own; the
// rate is that of all threads together over the wall-clock time.
BENCHMARK_CAPTURE(BM_RtfMemConvert, Tcvn3ToUnicodeThreads, kUnicode)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Threads(1)
    ->Threads(2)
    ->Threads(4)
    ->Threads(8);

}  // namespace

BENCHMARK_MAIN();
