// The run loop that decodes, transforms and re-encodes one run of text, and the three
// character transforms that the CodecSettings switch on.
#ifndef LORVEX_CHARSET_TRANSCODE_H_
#define LORVEX_CHARSET_TRANSCODE_H_

#include <cstdint>

#include "charset/charset_codec.h"
#include "charset/codec_settings.h"
#include "charset/tables/code_tables.h"

namespace lorvex {

// Letters occupy the repertoire indexes 0-185, upper case even, lower case odd.
constexpr uint32_t kRepertoireLetters = 186;

// The upper-case partner of a repertoire letter; every other code unchanged.
constexpr RepCode RepToUpper(RepCode code) {
  const uint32_t i = static_cast<uint32_t>(code - RepBase);
  return i < kRepertoireLetters && (i & 1) != 0 ? code - 1 : code;
}

// The lower-case partner of a repertoire letter; every other code unchanged.
constexpr RepCode RepToLower(RepCode code) {
  const uint32_t i = static_cast<uint32_t>(code - RepBase);
  return i < kRepertoireLetters && (i & 1) == 0 ? code + 1 : code;
}

// The plain base letter of a repertoire letter (same case); every other code unchanged.
inline RepCode RepStripAccents(RepCode code) {
  const uint32_t i = static_cast<uint32_t>(code - RepBase);
  return i < static_cast<uint32_t>(kRepertoireSize) ? RepBase + AccentStripTable[i] : code;
}

// Converts everything the source delivers until its end. A codec that changes the flags of
// settings during the run sees the change from the next character on; a refused write does not
// stop the run (the sink keeps it).
void TranscodeRun(CharsetCodec& decoder, CharsetCodec& encoder, ByteSource& source, ByteSink& sink,
                  const CodecSettings& settings);

// The same through the codecs' and streams' virtual operations only: the plain loop that the
// loops made for known classes must agree with.
void TranscodeRunVirtual(CharsetCodec& decoder, CharsetCodec& encoder, ByteSource& source,
                         ByteSink& sink, const CodecSettings& settings);

// The same with the default settings: no change of case, accents kept.
void TranscodeRun(CharsetCodec& decoder, CharsetCodec& encoder, ByteSource& source, ByteSink& sink);

}  // namespace lorvex

#endif  // LORVEX_CHARSET_TRANSCODE_H_
