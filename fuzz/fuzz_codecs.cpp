// Fuzz target: arbitrary bytes through every charset pair's run loop. The first two bytes choose
// the decoder and the encoder. Checked: the run ends, writes within the sink's capacity, and
// gives the same bytes over fresh codecs and over codecs that ran before (state is reset). The
// input also picks a text of repertoire characters and spaces, which must come back unchanged
// from every charset that has a form for each of its characters.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "charset/charset_table.h"
#include "charset/codec_set.h"
#include "charset/tables/code_tables.h"
#include "charset/transcode.h"
#include "fuzz_checks.h"
#include "lorvex.h"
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

// The form a charset's table gives a repertoire row, 0 for none; rows of one form are one
// character there. Charsets without such a table spell every row apart.
uint32_t FormOf(const CharsetInfo& charset, int row) {
  switch (charset.family) {
    case CharsetFamily::Byte:
      return SingleByteTables[(charset.id - LORVEX_TCVN3) * kRepertoireSize + row];
    case CharsetFamily::LetterMark:
      return DoubleByteTables[(charset.id - LORVEX_VNI) * kRepertoireSize + row];
    case CharsetFamily::Windows1258:
      return Cp1258Table[row];
    case CharsetFamily::Viqr:
      return ViqrTable[row] != 0 ? static_cast<uint32_t>(row) + 1 : 0;
    case CharsetFamily::UnicodeForm:
      break;
  }
  return charset.id == LORVEX_UNI_COMP && UniCompTable[row] == 0 ? 0
                                                                 : static_cast<uint32_t>(row) + 1;
}

// The characters of UTF-16LE bytes as the UNICODE decoder reads them.
std::vector<RepCode> DecodeUnits(CodecSet& codecs, const std::string& bytes) {
  CharsetCodec* decoder = codecs.GetCodec(LORVEX_UNICODE);
  decoder->BeginDecode();
  MemByteSource source(reinterpret_cast<const uint8_t*>(bytes.data()),
                       static_cast<int>(bytes.size()));
  std::vector<RepCode> codes;
  RepCode code;
  int consumed;
  while (decoder->DecodeChar(source, code, consumed) != 0) {
    if (code != NoChar) codes.push_back(code);
  }
  return codes;
}

// Short enough that its longest spelling (a reference of eight bytes) fits the output buffer.
constexpr size_t kRoundTripChars = 4096;

// Each input byte picks a repertoire row, or a space past the last row.
std::vector<RepCode> RepertoireText(const std::vector<uint8_t>& input) {
  std::vector<RepCode> text;
  for (size_t i = 0; i < input.size() && i < kRoundTripChars; ++i) {
    const uint8_t b = input[i];
    const int pick = b % (kRepertoireSize + 1);
    text.push_back(pick == kRepertoireSize ? RepCode{' '} : RepBase + pick);
  }
  return text;
}

// The spellings VIQR reads as other text: a second tone in a word written as "?" or "." (read as
// punctuation), "dd" at the start of a word (read as đ), and đ after a letter (read as "dd").
class ViqrAmbiguity {
 public:
  bool Skips(RepCode code) {
    if (code < RepBase) {
      wordHasMark_ = false;
      letters_ = 0;
      lastIsD_ = false;
      return false;
    }
    const uint32_t spelled = ViqrTable[code - RepBase];
    const uint8_t mark = static_cast<uint8_t>(spelled >> 8);
    const bool isD = (spelled | 0x20) == 'd';
    if (wordHasMark_ && (mark == '?' || mark == '.')) return true;
    if (isD && lastIsD_ && letters_ == 1) return true;
    if ((mark | 0x20) == 'd' && letters_ > 0) return true;
    if (static_cast<uint32_t>(code - RepBase) >= kRepertoireLetters) {
      letters_ = 0;
    } else {
      ++letters_;
    }
    if (mark != 0 && (mark | 0x20) != 'd') wordHasMark_ = true;
    lastIsD_ = isD;
    return false;
  }

 private:
  bool wordHasMark_ = false;
  int letters_ = 0;  // letters since the last non-letter
  bool lastIsD_ = false;
};

// UNICODE to charset and back must give every character again; a character may come back as
// another only where the charset's table gives both the same form (shared bytes, one case).
void CheckRoundTrip(CodecSet& codecs, const CharsetInfo& charset,
                    const std::vector<uint8_t>& input) {
  std::vector<RepCode> text;
  ViqrAmbiguity viqr;
  for (RepCode code : RepertoireText(input)) {
    if (code >= RepBase && FormOf(charset, code - RepBase) == 0) continue;
    if (charset.family == CharsetFamily::Viqr && viqr.Skips(code)) continue;
    text.push_back(code);
  }
  std::vector<uint8_t> units;
  for (RepCode code : text) {
    const uint16_t unit = code < RepBase ? static_cast<uint16_t>(code) : Repertoire[code - RepBase];
    units.push_back(static_cast<uint8_t>(unit));
    units.push_back(static_cast<uint8_t>(unit >> 8));
  }
  const std::string encoded = Transcode(codecs, LORVEX_UNICODE, charset.id, units);
  const std::string decoded = Transcode(codecs, charset.id, LORVEX_UNICODE,
                                        std::vector<uint8_t>(encoded.begin(), encoded.end()));
  const std::vector<RepCode> back = DecodeUnits(codecs, decoded);
  size_t i = 0;
  for (; i < text.size() && i < back.size(); ++i) {
    const bool alike = back[i] == text[i] ||
                       (back[i] >= RepBase && text[i] >= RepBase &&
                        FormOf(charset, back[i] - RepBase) == FormOf(charset, text[i] - RepBase));
    if (!alike) break;
  }
  const bool same = i == text.size() && i == back.size();
  if (!same) {
    std::fprintf(stderr,
                 "round trip through %s changed character %zu of %zu: 0x%X came back as 0x%X\n",
                 charset.name, i, text.size(), i < text.size() ? unsigned(text[i]) : 0u,
                 i < back.size() ? unsigned(back[i]) : 0u);
  }
  Check(same, "a round trip changed repertoire text");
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
  for (const CharsetInfo& charset : kCharsetTable) CheckRoundTrip(other, charset, input);
  return 0;
}
