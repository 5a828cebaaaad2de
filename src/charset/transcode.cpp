#include "charset/transcode.h"

#include <typeinfo>

#include "charset/codec_registry.h"
#include "charset/codecs/cp1258_codec.h"
#include "charset/codecs/double_byte_codec.h"
#include "charset/codecs/single_byte_codec.h"
#include "charset/codecs/ucs2_codec.h"
#include "charset/codecs/uni_comp_codec.h"
#include "charset/codecs/utf8_codec.h"

namespace lorvex {
namespace {

// Calls the operations of the exact class Codec without the virtual dispatch, which costs about
// as much as converting the character. Requires: the codec is of class Codec exactly.
template <class Codec>
struct DirectCalls {
  static int Decode(CharsetCodec& codec, ByteSource& source, RepCode& code, int& consumed) {
    return static_cast<Codec&>(codec).Codec::DecodeChar(source, code, consumed);
  }
  static int Encode(CharsetCodec& codec, ByteSink& sink, RepCode code, int& written) {
    return static_cast<Codec&>(codec).Codec::EncodeChar(sink, code, written);
  }
};

// Any other codec, through its virtual operations.
struct VirtualCalls {
  static int Decode(CharsetCodec& codec, ByteSource& source, RepCode& code, int& consumed) {
    return codec.DecodeChar(source, code, consumed);
  }
  static int Encode(CharsetCodec& codec, ByteSink& sink, RepCode code, int& written) {
    return codec.EncodeChar(sink, code, written);
  }
};

// The run after its start: decode, transform and encode until the source ends.
template <class Decoder, class Encoder>
void RunLoop(CharsetCodec& decoder, CharsetCodec& encoder, ByteSource& source, ByteSink& sink,
             const CodecSettings& settings) {
  RepCode code = NoChar;
  int consumed = 0;
  int written = 0;
  do {
    if (Decoder::Decode(decoder, source, code, consumed) == 0) return;  // a cut-off sequence
    if (code == NoChar) continue;
    if (settings.ToLower != 0) {
      code = RepToLower(code);
    } else if (settings.ToUpper != 0) {
      code = RepToUpper(code);
    }
    if (settings.StripAccents != 0) code = RepStripAccents(code);
    Encoder::Encode(encoder, sink, code, written);
  } while (source.AtEnd() == 0);
}

using RunLoopFn = void (*)(CharsetCodec&, CharsetCodec&, ByteSource&, ByteSink&,
                           const CodecSettings&);

// A loop for each pair of the listed codec classes; any other class takes the virtual calls.
template <class... Codecs>
struct RunLoops {
  static constexpr int kKinds = sizeof...(Codecs) + 1;  // the last kind: any other class

  // The position of the codec's class in the list, or the last kind. The type_info objects are
  // compared by address: a class known under two of them would only take the virtual calls.
  static int KindOf(const CharsetCodec& codec) {
    const std::type_info* const types[] = {&typeid(Codecs)...};
    const std::type_info* const type = &typeid(codec);
    for (int k = 0; k < kKinds - 1; ++k) {
      if (types[k] == type) return k;
    }
    return kKinds - 1;
  }

  template <class Decoder>
  struct Row {
    static constexpr RunLoopFn kLoops[kKinds] = {&RunLoop<Decoder, DirectCalls<Codecs>>...,
                                                 &RunLoop<Decoder, VirtualCalls>};
  };
  static constexpr const RunLoopFn* kTable[kKinds] = {Row<DirectCalls<Codecs>>::kLoops...,
                                                      Row<VirtualCalls>::kLoops};

  static RunLoopFn For(const CharsetCodec& decoder, const CharsetCodec& encoder) {
    return kTable[KindOf(decoder)][KindOf(encoder)];
  }
};

// The classes of the charsets most converted, and of the driver's decoder of Unicode text.
using HotRunLoops =
    RunLoops<SingleByteCodec, DoubleByteCodec, Cp1258Codec, Ucs2Codec, Utf8Codec, UniCompCodec>;

}  // namespace

void TranscodeRun(CharsetCodec& decoder, CharsetCodec& encoder, ByteSource& source, ByteSink& sink,
                  const CodecSettings& settings) {
  // Both are called also when one instance decodes and encodes: each resets its own state.
  decoder.BeginDecode();
  encoder.BeginEncode();
  if (source.AtEnd() != 0) return;
  HotRunLoops::For(decoder, encoder)(decoder, encoder, source, sink, settings);
}

void TranscodeRun(CharsetCodec& decoder, CharsetCodec& encoder, ByteSource& source,
                  ByteSink& sink) {
  TranscodeRun(decoder, encoder, source, sink, Registry().Settings());
}

}  // namespace lorvex
