// Plain-text extraction: the text of an RTF document's body, as bytes or UTF-16 units.
#ifndef LORVEX_API_EXTRACT_TEXT_H_
#define LORVEX_API_EXTRACT_TEXT_H_

#include "stream/byte_sink.h"
#include "stream/byte_source.h"

namespace lorvex {

// Writes the text of the document (paragraph ends as CR LF) as 8-bit bytes, or as 16-bit
// units when wideOutput is non-zero. Writes no terminator. Malformed RTF never fails: the
// result is 6 when the sink refused a write, else 0.
int ExtractText(ByteSource& input, ByteSink& output, int wideOutput);

}  // namespace lorvex

#endif  // LORVEX_API_EXTRACT_TEXT_H_
