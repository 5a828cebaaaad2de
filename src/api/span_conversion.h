// The bulk of a run of text bytes converted in one pass over a buffer, for the codec classes
// whose steps inline: the reader scans the run's bytes, this loop decodes and encodes them, and
// the writer escapes the result, with no call per character between them.
#ifndef LORVEX_API_SPAN_CONVERSION_H_
#define LORVEX_API_SPAN_CONVERSION_H_

#include <cstdint>

#include "charset/charset_codec.h"
#include "charset/run_loop.h"
#include "rtf/escaping_span_sink.h"
#include "rtf/raw_text_input.h"

namespace lorvex {

// Decodes the input's text and encodes each character as RTF text into the sink, until the input
// meets an edge or the sink's room (up to textLimit) might not take another character. A
// character that the edge cuts is left unread, for the reader to finish token by token.
using SpanConverter = void (*)(CharsetCodec& decoder, CharsetCodec& encoder, RawTextInput& input,
                               EscapingSpanSink& sink, const char* textLimit,
                               const RunTransform& transform);

// The loop for the pair, or null when a codec's class has none.
SpanConverter SpanConverterFor(const CharsetCodec& decoder, const CharsetCodec& encoder);

}  // namespace lorvex

#endif  // LORVEX_API_SPAN_CONVERSION_H_
