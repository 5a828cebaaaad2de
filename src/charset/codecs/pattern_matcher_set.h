// The guard patterns of the VIQR decoder: several matchers fed the same bytes.
#ifndef LORVEX_CHARSET_CODECS_PATTERN_MATCHER_SET_H_
#define LORVEX_CHARSET_CODECS_PATTERN_MATCHER_SET_H_

#include <array>
#include <cstdint>

#include "charset/codecs/pattern_matcher.h"

namespace lorvex {

class PatternMatcherSet final {
 public:
  // Room for the patterns; fixed so that saving the matchers' states never allocates.
  static constexpr int kCapacity = 8;
  using States = std::array<int, kCapacity>;

  // Replaces the matchers by one per pattern (referenced, not copied). 0, leaving the set
  // empty, when count is negative or above kCapacity.
  int Init(const char* const* patterns, int count);
  // Steps every matcher with c; the index of the last one that completed, or -1.
  int Feed(uint8_t c);
  void ResetAll();

  States SaveStates() const;
  void RestoreStates(const States& states);
  int Count() const { return count_; }

 private:
  std::array<PatternMatcher, kCapacity> matchers_;
  int count_ = 0;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_PATTERN_MATCHER_SET_H_
