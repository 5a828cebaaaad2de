#include "charset/transcode.h"

#include "charset/codec_registry.h"

namespace lorvex {

void TranscodeRun(CharsetCodec& decoder, CharsetCodec& encoder, ByteSource& source, ByteSink& sink,
                  const CodecSettings& settings) {
  // Both are called also when one instance decodes and encodes: each resets its own state.
  decoder.BeginDecode();
  encoder.BeginEncode();
  if (source.AtEnd() != 0) return;
  RepCode code = NoChar;
  int consumed = 0;
  int written = 0;
  do {
    if (decoder.DecodeChar(source, code, consumed) == 0) return;  // a cut-off sequence
    if (code == NoChar) continue;
    if (settings.ToLower != 0) {
      code = RepToLower(code);
    } else if (settings.ToUpper != 0) {
      code = RepToUpper(code);
    }
    if (settings.StripAccents != 0) code = RepStripAccents(code);
    encoder.EncodeChar(sink, code, written);
  } while (source.AtEnd() == 0);
}

void TranscodeRun(CharsetCodec& decoder, CharsetCodec& encoder, ByteSource& source,
                  ByteSink& sink) {
  TranscodeRun(decoder, encoder, source, sink, Registry().Settings());
}

}  // namespace lorvex
