// Fuzz target: the per-font source of the conversion by fonts. The input is a document whose
// detection sets up the source, followed, after its first 0xFF byte, by font entries (number,
// \fcharset and a name) given to it one by one. Checked: every charset it returns for renaming
// and for decoding is one the codec set can make, once MakeCodecs said it made them; a font
// not recorded is decoded by the fallback; a font recorded keeps its first source.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>

#include "api/per_font_source.h"
#include "charset/codec_set.h"
#include "detect/charset_detector.h"
#include "fuzz_checks.h"
#include "lorvex.h"
#include "stream/mem_byte_source.h"

using namespace lorvex;

namespace {

using lorvex::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = InitLorvex();
  (void)initialized;
  const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0xFF, size));
  const size_t documentSize = split == nullptr ? size : static_cast<size_t>(split - data);
  MemByteSource document(data, static_cast<int>(documentSize));
  const Detection detection = DetectCharset(document);
  if (detection.verdict == Verdict::Unknown) return 0;
  CodecSet codecs;
  PerFontSource source(detection, codecs);
  Check(source.MakeCodecs(), "the codecs of a source cannot be made");
  Check(source.CodecOf(source.Fallback()) != nullptr, "no codec for the fallback");
  std::map<int, CharsetId> first;  // the source each recorded font got first
  const uint8_t* at = split == nullptr ? data + size : split + 1;
  const uint8_t* const end = data + size;
  // Entry: number (2 bytes), \fcharset (1 byte, 0xFF: none), name length (1 byte), name.
  while (end - at >= 4) {
    const int number = (at[0] << 8 | at[1]) - 256;  // negative numbers too
    const int fcharset = at[2] == 0xFF ? -1 : at[2];
    const int length = at[3] & 0x7F;
    at += 4;
    const int available = static_cast<int>(end - at) < length ? static_cast<int>(end - at) : length;
    const int renamedBy =
        source.ChooseSource(number, reinterpret_cast<const char*>(at), available, fcharset);
    at += available;
    Check(CodecSet::IsCharsetId(renamedBy), "a font renamed by no charset");
    const CharsetId decodedBy = source.SourceOf(number);
    Check(CodecSet::IsCharsetId(decodedBy) && source.CodecOf(decodedBy) != nullptr,
          "a font decoded by no codec");
    const auto recorded = first.emplace(number, decodedBy);
    Check(recorded.first->second == decodedBy, "a font's source changed");
  }
  // A number no entry had is decoded by the fallback.
  for (int number = 0; number < 4096; ++number) {
    if (first.count(number) != 0) continue;
    Check(source.SourceOf(number) == source.Fallback(), "an unrecorded font not by the fallback");
    break;
  }
  return 0;
}
