// The conversion driver: reads an RTF document token by token and writes the equivalent
// document with its text converted, its fonts mapped and everything else copied.
#ifndef LORVEX_API_CONVERT_RTF_H_
#define LORVEX_API_CONVERT_RTF_H_

#include "stream/byte_sink.h"
#include "stream/byte_source.h"

namespace lorvex {

// Result 0, 2 (a charset without a codec; nothing read or written) or 6 (the output refused a
// write). Writes no terminator. Each call has codecs of its own: calls may run concurrently.
int ConvertRtf(int sourceCharset, int targetCharset, ByteSource& input, ByteSink& output,
               int fontOption);

// The source LORVEX_AUTO: detects the document's charset from its start (over input's
// Mark/Reset), then decodes each run by the charset of its font. Result 7 when the document
// does not show its charset (nothing written), 2 when input cannot look ahead, else as above.
int ConvertRtfByFonts(int targetCharset, ByteSource& input, ByteSink& output, int fontOption);

class PerFontSource;
// Decodes each run by the charset perFont gives its font; perFont's codecs must be made
// (MakeCodecs). Results as ConvertRtf.
int ConvertRtfByFonts(PerFontSource& perFont, int targetCharset, ByteSource& input,
                      ByteSink& output, int fontOption);

// The loop that converts the text runs: the one made for the text source and sink, or the plain
// loop of virtual calls that it must agree with (for tests).
enum class RunLoopKind { Direct, Virtual };
int ConvertRtf(int sourceCharset, int targetCharset, ByteSource& input, ByteSink& output,
               int fontOption, RunLoopKind loop);

}  // namespace lorvex

#endif  // LORVEX_API_CONVERT_RTF_H_
