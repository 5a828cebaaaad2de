// The memory-buffer convention shared by the two in-memory exports.
#ifndef LORVEX_API_MEMORY_CONVENTION_H_
#define LORVEX_API_MEMORY_CONVENTION_H_

#include "stream/byte_sink.h"
#include "stream/byte_source.h"

namespace lorvex {

// Checks and adjusts the lengths, builds the memory streams, runs operation(source, sink),
// appends a terminator of terminatorBytes (1 or 2) zero bytes and reports the sizes back.
// Returns -1, the operation's result, or 6 when the output did not fit.
template <typename Operation>
int RunWithMemoryBuffers(unsigned char* input, unsigned char* output, int* inputLength,
                         int* outputSize, int terminatorBytes, Operation operation);

}  // namespace lorvex

#endif  // LORVEX_API_MEMORY_CONVENTION_H_
