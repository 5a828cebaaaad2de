// The codec interface through which every charset is decoded to and encoded from the
// repertoire pivot.
#ifndef LORVEX_CHARSET_CHARSET_CODEC_H_
#define LORVEX_CHARSET_CHARSET_CODEC_H_

#include <cstdint>

#include "stream/byte_sink.h"
#include "stream/byte_source.h"

namespace lorvex {

// One character between a decoder and an encoder: RepBase + repertoire index, a plain 16-bit
// value for a character outside the repertoire, or NoChar.
using RepCode = int32_t;
constexpr RepCode RepBase = 0x10000;
constexpr RepCode NoChar = -1;  // input that stands for no character; nothing is encoded

// Names a charset; the valid values are the LORVEX_* charset ids of lorvex.h.
using CharsetId = int32_t;

// What a decoder that keeps state between characters offers a lookahead: its state saved
// before decoding other input and put back after, so that the run goes on as if nothing had
// been decoded.
class TrialDecoding {
 public:
  // The state now is what RestoreAfterTrial puts back, as often as it is called.
  virtual void SaveForTrial() = 0;
  virtual void RestoreAfterTrial() = 0;

 protected:
  ~TrialDecoding() = default;
};

class CharsetCodec {
 public:
  // The codec's trial decoding; null for a decoder without state between characters, which a
  // trial cannot disturb.
  virtual TrialDecoding* Trial() { return nullptr; }
  // 0 when no character of more than one byte (or 16-bit unit, for a decoder of units) starts
  // with this value, so that a lookahead for the rest of one can be left out; 1 where it may.
  virtual int MayStartLongerChar(uint16_t) const { return 1; }
  // Reset the state kept between characters (most codecs keep none).
  virtual void BeginDecode() = 0;
  virtual void BeginEncode() = 0;
  // 1 = a character (or NoChar) was decoded; 0 = the source delivered nothing where a byte or
  // unit was needed. consumed counts bytes of the charset's stream (two per 16-bit unit).
  virtual int DecodeChar(ByteSource& source, RepCode& code, int& consumed) = 0;
  // code is never NoChar. Non-zero when the sink accepted the last byte or unit written.
  virtual int EncodeChar(ByteSink& sink, RepCode code, int& written) = 0;

 protected:
  // Instances are created and destroyed only by the registry, which knows their classes.
  ~CharsetCodec() = default;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CHARSET_CODEC_H_
