/*
 * Starts a conversion by resetting both codecs, then passes codecs, streams and settings to a loop
 * picked once for the whole run. The virtual variant skips the picking and does the rest in the
 * same order.
 */
#include "charset/transcode.h"

#include <typeinfo>

#include "charset/run_loop.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"

namespace lorvex {
namespace {

RunLoopFn LoopFor(const CharsetCodec& decoder, const CharsetCodec& encoder,
                  const ByteSource& source, const ByteSink& sink) {
  // typeid gives the exact dynamic type, so a class derived from either stream, or a memory source
  // paired with another sink, takes the general loop.
  if (typeid(source) == typeid(MemByteSource) && typeid(sink) == typeid(MemByteSink)) {
    return HotRunLoops<MemByteSource, MemByteSink>::For(decoder, encoder);
  }
  return HotRunLoops<ByteSource, ByteSink>::For(decoder, encoder);
}

}  // namespace

void TranscodeRun(CharsetCodec& decoder, CharsetCodec& encoder, ByteSource& source, ByteSink& sink,
                  const CodecSettings& settings) {
  // Both are called also when one instance decodes and encodes: each resets its own state.
  decoder.BeginDecode();
  encoder.BeginEncode();
  // An empty source ends the run here, with both codecs already reset.
  if (source.AtEnd() != 0) return;
  LoopFor(decoder, encoder, source, sink)(decoder, encoder, source, sink, settings);
}

void TranscodeRunVirtual(CharsetCodec& decoder, CharsetCodec& encoder, ByteSource& source,
                         ByteSink& sink, const CodecSettings& settings) {
  decoder.BeginDecode();
  encoder.BeginEncode();
  if (source.AtEnd() != 0) return;
  RunLoop<VirtualCalls, VirtualCalls, ByteSource, ByteSink>(decoder, encoder, source, sink,
                                                            settings);
}

void TranscodeRun(CharsetCodec& decoder, CharsetCodec& encoder, ByteSource& source,
                  ByteSink& sink) {
  TranscodeRun(decoder, encoder, source, sink, CodecSettings{});
}

}  // namespace lorvex
