/*
 * Extracts a document's text into the caller's buffer by running ExtractText under the shared
 * memory convention.
 */
#include "api/entry_points.h"
#include "api/extract_text.h"
#include "api/memory_convention.h"

namespace lorvex {

int MemExtractText(const unsigned char* input, unsigned char* output, int* inputLength,
                   int* outputSize, int wideOutput) {
  // Any nonzero wideOutput, say 5, gives a two-byte terminator; 0 gives a single byte.
  return RunWithMemoryBuffers(input, output, inputLength, outputSize, wideOutput ? 2 : 1,
                              [wideOutput](ByteSource& source, ByteSink& sink) {
                                return ExtractText(source, sink, wideOutput);
                              });
}

}  // namespace lorvex
