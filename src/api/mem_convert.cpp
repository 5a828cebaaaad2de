/*
 * Runs ConvertRtf over the caller's buffers through the shared memory convention.
 */
#include "api/convert_rtf.h"
#include "api/entry_points.h"
#include "api/memory_convention.h"

namespace lorvex {

int MemConvert(int sourceCharset, int targetCharset, const unsigned char* input,
               unsigned char* output, int* inputLength, int* outputSize, int fontOption) {
  // The terminator is one zero byte whatever targetCharset is, and a nonzero result of ConvertRtf
  // outranks a full output.
  return RunWithMemoryBuffers(
      input, output, inputLength, outputSize, 1, [&](auto& source, auto& sink) {
        return ConvertRtf(sourceCharset, targetCharset, source, sink, fontOption);
      });
}

}  // namespace lorvex
