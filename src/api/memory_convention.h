// The memory-buffer convention shared by the two in-memory exports.
#ifndef LORVEX_API_MEMORY_CONVENTION_H_
#define LORVEX_API_MEMORY_CONVENTION_H_

#include <cstdint>
#include <cstring>

#include "lorvex.h"
#include "stream/byte_sink.h"
#include "stream/byte_source.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"

namespace lorvex {

// Checks and adjusts the lengths, builds the memory streams, runs operation(source, sink),
// appends a terminator of terminatorBytes (1 or 2) zero bytes and reports the sizes back.
// Returns -1, the operation's result, or 6 when the output did not fit.
template <typename Operation>
int RunWithMemoryBuffers(const unsigned char* input, unsigned char* output, int* inputLength,
                         int* outputSize, int terminatorBytes, Operation operation) {
  if (*inputLength < -1) return LORVEX_BAD_LENGTH;
  if (*inputLength > 0 && input[*inputLength - 1] == 0) --*inputLength;
  const bool counted = *inputLength != -1;
  // A document ending at its first zero byte is read as the counted bytes before it, so the
  // zero byte never reaches the reader.
  const size_t documentLength = counted ? static_cast<size_t>(*inputLength)
                                        : std::strlen(reinterpret_cast<const char*>(input));
  // Cutting the rest off would report success for a part of the document.
  if (documentLength > static_cast<size_t>(INT32_MAX)) return LORVEX_BAD_LENGTH;
  MemByteSource source(input, static_cast<int>(documentLength));
  MemByteSink sink(output, *outputSize);

  int result = operation(static_cast<ByteSource&>(source), static_cast<ByteSink&>(sink));

  if (terminatorBytes == 2) {
    sink.PutUnit16(0);
  } else {
    sink.PutByte(0);
  }
  if (result == 0 && !sink.IsGood()) result = LORVEX_WRITE_FAILED;
  *outputSize = sink.RequiredSize();
  *inputLength = counted ? source.Remaining() : -1;
  return result;
}

}  // namespace lorvex

#endif  // LORVEX_API_MEMORY_CONVENTION_H_
