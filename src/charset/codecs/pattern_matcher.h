// Knuth-Morris-Pratt matcher of one byte pattern over a stream fed one byte at a time; it
// reports every occurrence, overlapping ones included.
#ifndef LORVEX_CHARSET_CODECS_PATTERN_MATCHER_H_
#define LORVEX_CHARSET_CODECS_PATTERN_MATCHER_H_

#include <cstdint>

namespace lorvex {

class PatternMatcher final {
 public:
  static constexpr int kMaxPatternLength = 40;

  // Requires: pattern is NUL-terminated, 1 to kMaxPatternLength bytes, and outlives the matcher.
  void Build(const char* pattern);
  // 1 when c completes an occurrence of the pattern. Bytes are compared exactly.
  int Step(uint8_t c);

  void Reset() { state_ = 0; }
  int State() const { return state_; }
  void SetState(int state) { state_ = state; }

 private:
  const char* pattern_ = "";
  int failure_[kMaxPatternLength + 1] = {-1};
  int state_ = 0;  // length of the pattern prefix matched so far
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_PATTERN_MATCHER_H_
