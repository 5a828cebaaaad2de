/*
 * Runs several pattern matchers in step over one byte stream. Their states can be saved and put
 * back, which lets a caller return to an earlier point in the stream; the patterns must be the
 * same at both calls.
 */
#include "charset/codecs/pattern_matcher_set.h"

namespace lorvex {

int PatternMatcherSet::Init(const char* const* patterns, int count) {
  count_ = 0;
  if (count < 0 || count > kCapacity) return 0;
  for (int k = 0; k < count; ++k) matchers_[k].Build(patterns[k]);
  count_ = count;
  return 1;
}

int PatternMatcherSet::Feed(uint8_t c) {
  int last = -1;
  for (int k = 0; k < count_; ++k) {
    // No early exit: a matcher that missed a byte would lose its place in the stream.
    if (matchers_[k].Step(c)) last = k;
  }
  return last;
}

void PatternMatcherSet::ResetAll() {
  for (int k = 0; k < count_; ++k) matchers_[k].Reset();
}

PatternMatcherSet::States PatternMatcherSet::SaveStates() const {
  States states{};
  for (int k = 0; k < count_; ++k) states[k] = matchers_[k].State();
  return states;
}

void PatternMatcherSet::RestoreStates(const States& states) {
  for (int k = 0; k < count_; ++k) matchers_[k].SetState(states[k]);
}

}  // namespace lorvex
