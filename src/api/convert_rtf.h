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

}  // namespace lorvex

#endif  // LORVEX_API_CONVERT_RTF_H_
