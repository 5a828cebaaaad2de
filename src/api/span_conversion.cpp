#include "api/span_conversion.h"


namespace lorvex {

namespace {

template <class Decoder, class Encoder>
int ConvertSpan(CharsetCodec& decoder, CharsetCodec& encoder, const uint8_t* bytes, int limit,
                EscapingSpanSink& out, const char* textLimit, const RunTransform& transform) {
  SpanSource in{bytes};
  const uint8_t* const inLimit = bytes + limit;
  const char* const outLimit = textLimit - EscapingSpanSink::kCharacterMargin;
  RepCode code = NoChar;
  int consumed = 0;
  int written = 0;
  while (in.cursor < inLimit && out.cursor <= outLimit) {
    Decoder::Decode(decoder, in, code, consumed);
    if (code == NoChar) continue;
    if (transform.any) code = transform.Apply(code);
    Encoder::Encode(encoder, out, code, written);
  }
  return static_cast<int>(in.cursor - bytes);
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

int SpanInputMargin(const CharsetCodec& decoder) {
  return KindOf<CharsetCodec, SingleByteCodec>(decoder) == 0 ? 0 : kSpanInputMargin;
}

}  // namespace lorvex
