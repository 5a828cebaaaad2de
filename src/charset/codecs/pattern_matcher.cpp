#include "charset/codecs/pattern_matcher.h"

#include <cassert>

namespace lorvex {

void PatternMatcher::Build(const char* pattern) {
  pattern_ = pattern;
  failure_[0] = -1;
  int i = -1;
  for (int j = 0; pattern_[j] != 0; ++j) {
    assert(j < kMaxPatternLength);
    while (i >= 0 && pattern_[j] != pattern_[i]) i = failure_[i];
    ++i;
    failure_[j + 1] = i;
  }
  state_ = 0;
}

int PatternMatcher::Step(uint8_t c) {
  while (state_ >= 0 && c != static_cast<uint8_t>(pattern_[state_])) state_ = failure_[state_];
  ++state_;
  if (pattern_[state_] != 0) return 0;
  // Fall back to the longest border so that an overlapping occurrence is still found.
  state_ = failure_[state_];
  return 1;
}

}  // namespace lorvex
