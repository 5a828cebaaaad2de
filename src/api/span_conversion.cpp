#include "api/span_conversion.h"


namespace lorvex {

namespace {

template <class Decoder, class Encoder>
void ConvertSpan(CharsetCodec& decoder, CharsetCodec& encoder, RawTextInput& input,
                 EscapingSpanSink& sink, const char* textLimit, const RunTransform& transform) {
  // Copies in locals: the text written through a char pointer may alias any object, so members
  // would be stored and loaded again for every byte.
  RawTextInput in = input;
  EscapingSpanSink out = sink;
  const char* const outLimit = textLimit - EscapingSpanSink::kCharacterMargin;
  RepCode code = NoChar;
  int consumed = 0;
  int written = 0;
  while (out.cursor <= outLimit) {
    // The decoders of these classes keep no state between characters, so a cut one is simply
    // read again later.
    const RawTextInput::Place start = in.Here();
    Decoder::Decode(decoder, in, code, consumed);
    if (in.edge) {
      in.Return(start);
      break;
    }
    if (code == NoChar) continue;
    if (transform.any) code = transform.Apply(code);
    Encoder::Encode(encoder, out, code, written);
  }
  input = in;
  sink = out;
}

// The decoders of legacy text and the encoders of every common target.
template <class... Encoders>
struct SpanLoops {
  template <class Decoder>
  static constexpr SpanConverter kRow[sizeof...(Encoders)] = {
      &ConvertSpan<DirectCalls<Decoder>, DirectCalls<Encoders>>...};

  static SpanConverter For(const CharsetCodec& decoder, const CharsetCodec& encoder) {
    const int to = KindOf<CharsetCodec, Encoders...>(encoder);
    if (to == static_cast<int>(sizeof...(Encoders))) return nullptr;
    switch (KindOf<CharsetCodec, SingleByteCodec, LetterMarkCodec>(decoder)) {
      case 0:
        return kRow<SingleByteCodec>[to];
      case 1:
        return kRow<LetterMarkCodec>[to];
      default:
        return nullptr;
    }
  }
};

using CommonSpanLoops =
    SpanLoops<SingleByteCodec, LetterMarkCodec, Ucs2Codec, Utf8Codec, UniCompCodec>;

}  // namespace

SpanConverter SpanConverterFor(const CharsetCodec& decoder, const CharsetCodec& encoder) {
  return CommonSpanLoops::For(decoder, encoder);
}

}  // namespace lorvex
