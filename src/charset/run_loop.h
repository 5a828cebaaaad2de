// The run loops behind TranscodeRun: one made for each pair of the common codec classes and for
// the exact stream classes, so that no character costs a virtual call; and TranscodeRunOver, for
// callers that know their stream classes.
#ifndef LORVEX_CHARSET_RUN_LOOP_H_
#define LORVEX_CHARSET_RUN_LOOP_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "charset/charset_codec.h"
#include "charset/codec_settings.h"
#include "charset/codecs/letter_mark_codec.h"
#include "charset/codecs/single_byte_codec.h"
#include "charset/codecs/ucs2_codec.h"
#include "charset/codecs/uni_comp_codec.h"
#include "charset/codecs/utf8_codec.h"
#include "charset/fused_spans.h"
#include "charset/span_streams.h"
#include "charset/transcode.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"

namespace lorvex {

// Calls the operations of the exact class Codec without the virtual dispatch, which costs about
// as much as converting the character; on a final stream class the stream calls inline too.
// Requires: the codec is of class Codec exactly.
template <class Codec>
struct DirectCalls {
  using Class = Codec;
  template <class Source>
  static int Decode(CharsetCodec& codec, Source& source, RepCode& code, int& consumed) {
    return static_cast<Codec&>(codec).Decode(source, code, consumed);
  }
  template <class Sink>
  static int Encode(CharsetCodec& codec, Sink& sink, RepCode code, int& written) {
    return static_cast<Codec&>(codec).Encode(sink, code, written);
  }
  // Over streams of other classes, the codec's own operation, where the compiler inlines the
  // step better than in a second instance of it.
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

// The character transforms of a run, read from its settings once.
struct RunTransform {
  explicit RunTransform(const CodecSettings& settings)
      : lower(settings.ToLower != 0),
        upper(settings.ToUpper != 0),
        strip(settings.StripAccents != 0),
        any(lower || upper || strip) {}
  RepCode Apply(RepCode code) const {
    if (lower) {
      code = RepToLower(code);
    } else if (upper) {
      code = RepToUpper(code);
    }
    return strip ? RepStripAccents(code) : code;
  }
  const bool lower, upper, strip, any;
};

// No character of the codecs with direct loops takes more bytes than these, read or written.
constexpr int kSpanInputMargin = 8;
constexpr int kSpanOutputMargin = 16;

// Input bytes a fused loop takes at a time: the block its output goes through stays small.
constexpr int kFusedChunk = 256;

// One chunk of fused conversion from in, within the limits of RunSpans; false when it stopped
// before a character that the general step must take.
template <class Fused>
bool RunFusedChunk(const Fused& fused, const uint8_t*& in, const uint8_t* inLimit, uint8_t*& out,
                   const uint8_t* outLimit) {
  const std::ptrdiff_t room = outLimit - out + kSpanOutputMargin - Fused::kOvershoot;
  const std::ptrdiff_t span =
      std::min({room / Fused::kMaxOut, std::ptrdiff_t{kFusedChunk}, inLimit + 1 - in});
  const uint8_t* const end = in + span;
  if constexpr (Fused::kOvershoot == 0) {
    fused.Run(in, end, out);
  } else {
    // Stores past the last character would leave bytes of their own in the caller's buffer.
    uint8_t block[kFusedChunk * Fused::kMaxOut + Fused::kOvershoot];
    uint8_t* cursor = block;
    fused.Run(in, end, cursor);
    const std::size_t length = static_cast<std::size_t>(cursor - block);
    std::memcpy(out, block, length);
    out += length;
  }
  return in >= end;
}

template <class Calls>
struct CodecOf {
  using Type = void;
};
template <class Codec>
struct CodecOf<DirectCalls<Codec>> {
  using Type = Codec;
};

// The bulk of a run from a counted memory source to a memory sink, over plain pointers while
// a whole character's bytes surely lie before both ends; the rest is left to the run loop.
template <class Decoder, class Encoder>
void RunSpans(CharsetCodec& decoder, CharsetCodec& encoder, MemByteSource& source,
              MemByteSink& sink, const RunTransform& transform) {
  if (source.Remaining() < 0) return;  // NUL-terminated: the end is not known in advance
  SpanSource in{source.Cursor()};
  SpanSink out{sink.Cursor()};
  const uint8_t* const inStart = in.cursor;
  uint8_t* const outStart = out.cursor;
  RepCode code = NoChar;
  int consumed = 0;
  int written = 0;
  if (source.Remaining() >= kSpanInputMargin && sink.Room() >= kSpanOutputMargin) {
    const uint8_t* const inLimit = inStart + (source.Remaining() - kSpanInputMargin);
    uint8_t* const outLimit = outStart + (sink.Room() - kSpanOutputMargin);
    using DecoderCodec = typename CodecOf<Decoder>::Type;
    using EncoderCodec = typename CodecOf<Encoder>::Type;
    using Fused = FusedSpan<DecoderCodec, EncoderCodec>;
    while (in.cursor <= inLimit && out.cursor <= outLimit) {
      if constexpr (Fused::kExists) {
        const Fused fused(static_cast<const DecoderCodec&>(decoder),
                          static_cast<const EncoderCodec&>(encoder));
        if (!transform.any && fused.On()) {
          if (RunFusedChunk(fused, in.cursor, inLimit, out.cursor, outLimit)) continue;
          if (out.cursor > outLimit) break;
        }
      }
      Decoder::Decode(decoder, in, code, consumed);
      if (code == NoChar) continue;
      if (transform.any) code = transform.Apply(code);
      Encoder::Encode(encoder, out, code, written);
    }
  }
  source.Skip(static_cast<int>(in.cursor - inStart));
  sink.Wrote(static_cast<int>(out.cursor - outStart));
}

// The run after its start: decode, transform and encode until the source ends. Source and Sink
// are the streams' exact classes, or the interfaces for any other.
template <class Decoder, class Encoder, class Source, class Sink>
void RunLoop(CharsetCodec& decoder, CharsetCodec& encoder, ByteSource& anySource, ByteSink& anySink,
             const CodecSettings& settings) {
  Source& source = static_cast<Source&>(anySource);
  Sink& sink = static_cast<Sink&>(anySink);
  // The library's own codecs never change the flags during a run, so their loops read them once;
  // a codec of another class may, and the flags are then read anew for every character.
  constexpr bool kKnownCodecs =
      !std::is_same_v<Decoder, VirtualCalls> && !std::is_same_v<Encoder, VirtualCalls>;
  const RunTransform transform(settings);
  if constexpr (kKnownCodecs && std::is_same_v<Source, MemByteSource> &&
                std::is_same_v<Sink, MemByteSink>) {
    RunSpans<Decoder, Encoder>(decoder, encoder, source, sink, transform);
    if (source.AtEnd() != 0) return;
  }
  RepCode code = NoChar;
  int consumed = 0;
  int written = 0;
  do {
    if (Decoder::Decode(decoder, source, code, consumed) == 0) return;  // a cut-off sequence
    if (code == NoChar) continue;
    if constexpr (kKnownCodecs) {
      if (transform.any) code = transform.Apply(code);
    } else {
      code = RunTransform(settings).Apply(code);
    }
    Encoder::Encode(encoder, sink, code, written);
  } while (source.AtEnd() == 0);
}

using RunLoopFn = void (*)(CharsetCodec&, CharsetCodec&, ByteSource&, ByteSink&,
                           const CodecSettings&);

// The position of an object's class in a list of classes, or the list's length for any other.
// The type_info objects are compared by address: a class known under two of them would only
// take the slower loop.
template <class Base, class... Classes>
int KindOf(const Base& object) {
  const std::type_info* const types[] = {&typeid(Classes)...};
  const std::type_info* const type = &typeid(object);
  for (int k = 0; k < static_cast<int>(sizeof...(Classes)); ++k) {
    if (types[k] == type) return k;
  }
  return sizeof...(Classes);
}

// A loop for each pair of the listed codec classes; any other class takes the virtual calls.
template <class Source, class Sink, class... Codecs>
struct RunLoops {
  static constexpr int kKinds = sizeof...(Codecs) + 1;  // the last kind: any other class

  template <class Decoder>
  struct Row {
    static constexpr RunLoopFn kLoops[kKinds] = {
        &RunLoop<Decoder, DirectCalls<Codecs>, Source, Sink>...,
        &RunLoop<Decoder, VirtualCalls, Source, Sink>};
  };
  static constexpr const RunLoopFn* kTable[kKinds] = {Row<DirectCalls<Codecs>>::kLoops...,
                                                      Row<VirtualCalls>::kLoops};

  static RunLoopFn For(const CharsetCodec& decoder, const CharsetCodec& encoder) {
    return kTable[KindOf<CharsetCodec, Codecs...>(decoder)]
                 [KindOf<CharsetCodec, Codecs...>(encoder)];
  }
};

// The classes of the charsets most converted, and of the driver's decoder of Unicode text.
template <class Source, class Sink>
using HotRunLoops =
    RunLoops<Source, Sink, SingleByteCodec, LetterMarkCodec, Ucs2Codec, Utf8Codec, UniCompCodec>;

// TranscodeRun over streams of the exact classes Source and Sink (final classes, whose reads and
// writes then inline into the loop).
template <class Source, class Sink>
void TranscodeRunOver(CharsetCodec& decoder, CharsetCodec& encoder, Source& source, Sink& sink,
                      const CodecSettings& settings) {
  decoder.BeginDecode();
  encoder.BeginEncode();
  if (source.AtEnd() != 0) return;
  HotRunLoops<Source, Sink>::For(decoder, encoder)(decoder, encoder, source, sink, settings);
}

}  // namespace lorvex

#endif  // LORVEX_CHARSET_RUN_LOOP_H_
