// The bulk of a run of text bytes converted in one pass over a buffer, for the codec classes
// whose steps inline: the reader scans the run's bytes, this loop decodes and encodes them, and
// the writer escapes the result, with no call per character between them.
#ifndef LORVEX_API_SPAN_CONVERSION_H_
#define LORVEX_API_SPAN_CONVERSION_H_

#include <cstdint>

#include "charset/charset_codec.h"
#include "charset/run_loop.h"
#include "rtf/escaping_span_sink.h"

namespace lorvex {

// Decodes bytes[0, limit) and encodes each character as RTF text into the sink, stopping early
// where the sink's room (up to textLimit) might not take another character; returns the number
// of bytes converted. The decoder may read up to the margin it needs past limit.
using SpanConverter = int (*)(CharsetCodec& decoder, CharsetCodec& encoder, const uint8_t* bytes,
                              int limit, EscapingSpanSink& sink, const char* textLimit,
                              const RunTransform& transform);

// The loop for the pair, or null when a codec's class has none.
SpanConverter SpanConverterFor(const CharsetCodec& decoder, const CharsetCodec& encoder);

// Bytes past a span's last one that the decoder may read for one character: a decoder that
// reads one byte per character and never looks ahead converts the whole span.
int SpanInputMargin(const CharsetCodec& decoder);

}  // namespace lorvex

#endif  // LORVEX_API_SPAN_CONVERSION_H_
