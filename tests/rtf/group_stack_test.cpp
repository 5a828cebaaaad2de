#include "rtf/group_stack.h"

#include <gtest/gtest.h>

#include <vector>

namespace lorvex {
namespace {

std::vector<int> PopAll(GroupStack<int>& stack) {
  std::vector<int> popped;
  for (int value = 0; stack.Pop(value);) popped.push_back(value);
  return popped;
}

TEST(GroupStackTest, PopsInReverseOrderAcrossBlocksAndRefusesWhenEmpty) {
  GroupStack<int> stack;
  int value = -1;
  EXPECT_FALSE(stack.Pop(value));
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(stack.Push(i));
  EXPECT_EQ(stack.Depth(), 10000u);
  const std::vector<int> popped = PopAll(stack);
  ASSERT_EQ(popped.size(), 10000u);
  for (int i = 0; i < 10000; ++i) EXPECT_EQ(popped[i], 9999 - i) << i;
  EXPECT_EQ(value, -1);
  EXPECT_EQ(stack.Depth(), 0u);
}

// Whatever a lookahead pops and pushes after Freeze, Thaw gives back the elements as they were,
// also when the lookahead goes below the frozen top more than once and across a block's end.
TEST(GroupStackTest, ThawGivesBackWhatALookaheadPoppedAndOverwrote) {
  struct Case {
    int depth;
    std::vector<int> moves;  // n > 0: push n values; n < 0: pop -n
  };
  const Case kCases[] = {
      {5, {-3, 2, -2, -1, 1}},          {5, {-5, 3}}, {5, {4, -6, 2}}, {0, {3, -3}},
      {4100, {-4099, 5000, -5001, 10}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.depth);
    GroupStack<int> stack;
    for (int i = 0; i < c.depth; ++i) ASSERT_TRUE(stack.Push(i));
    stack.Freeze();
    int next = 1000000;
    for (int move : c.moves) {
      for (int k = 0; k < move; ++k) ASSERT_TRUE(stack.Push(next++));
      int value = 0;
      for (int k = 0; k < -move; ++k) ASSERT_TRUE(stack.Pop(value));
    }
    stack.Thaw();
    EXPECT_EQ(stack.Depth(), static_cast<size_t>(c.depth));
    const std::vector<int> popped = PopAll(stack);
    ASSERT_EQ(popped.size(), static_cast<size_t>(c.depth));
    for (int i = 0; i < c.depth; ++i) ASSERT_EQ(popped[i], c.depth - 1 - i) << i;
    // Unfrozen again, the stack is an ordinary stack.
    ASSERT_TRUE(stack.Push(7));
    EXPECT_EQ(PopAll(stack), std::vector<int>{7});
  }
}

}  // namespace
}  // namespace lorvex
