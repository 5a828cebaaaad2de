// A run of text bytes read in bulk: the bytes consecutive text tokens stand for, and where each
// token ends in the input, so that a caller can pass exactly the tokens it has converted.
#ifndef LORVEX_RTF_TEXT_SPAN_H_
#define LORVEX_RTF_TEXT_SPAN_H_

#include <cstdint>

namespace lorvex {

struct TextSpan {
  static constexpr int kCapacity = 4096;
  int count = 0;
  uint8_t bytes[kCapacity];
  // Input bytes from the end of the first token to the end of token i (ends[0] is 0).
  uint32_t ends[kCapacity];
};

}  // namespace lorvex

#endif  // LORVEX_RTF_TEXT_SPAN_H_
