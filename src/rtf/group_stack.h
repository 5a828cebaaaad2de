// The stack of the reader's group states: one element per open group, stored in blocks so that
// a deep nesting costs the size of its elements and growing never copies them. A lookahead
// freezes the stack: until it thaws, the elements below the frozen top are left as they are,
// whatever the lookahead pops and pushes.
#ifndef LORVEX_RTF_GROUP_STACK_H_
#define LORVEX_RTF_GROUP_STACK_H_

#include <cstddef>
#include <cstdint>
#include <new>

namespace lorvex {

template <class State>
class GroupStack final {
 public:
  GroupStack() = default;
  ~GroupStack() {
    for (size_t b = 0; b < blockCount_; ++b) delete[] blocks_[b];
    delete[] blocks_;
  }
  GroupStack(const GroupStack&) = delete;
  GroupStack& operator=(const GroupStack&) = delete;

  // False, with nothing pushed, when memory cannot be had.
  bool Push(const State& state) {
    State* slot = SlotAt(Place(depth_), true);
    if (slot == nullptr) return false;
    *slot = state;
    ++depth_;
    return true;
  }

  // False when the stack is empty.
  bool Pop(State& state) {
    if (depth_ == 0) return false;
    const size_t top = depth_ - 1;
    state = *SlotAt(Place(top), false);
    if (top < floor_) floor_ = top;
    depth_ = top;
    return true;
  }

  size_t Depth() const { return depth_; }

  // Requires: not frozen.
  void Freeze() { frozenDepth_ = floor_ = depth_; }
  // The stack as it was at Freeze.
  void Thaw() {
    depth_ = frozenDepth_;
    frozenDepth_ = floor_ = 0;
  }

 private:
  static constexpr size_t kBlockSize = 4096;

  // Where element i lives: elements a frozen lookahead pushes go above the frozen top, so
  // that the ones it popped stay in place for Thaw. Unfrozen, every element is at its index.
  size_t Place(size_t i) const { return i < floor_ ? i : frozenDepth_ + (i - floor_); }

  // Null when the block of place is missing and cannot (or need not) be made.
  State* SlotAt(size_t place, bool make) {
    const size_t block = place / kBlockSize;
    if (block >= blockCount_) {
      if (!make || !AddBlock()) return nullptr;
    }
    return &blocks_[block][place % kBlockSize];
  }

  bool AddBlock() {
    if (blockCount_ == blockCapacity_) {
      const size_t capacity = blockCapacity_ == 0 ? 16 : 2 * blockCapacity_;
      State** grown = new (std::nothrow) State*[capacity];
      if (grown == nullptr) return false;
      for (size_t b = 0; b < blockCount_; ++b) grown[b] = blocks_[b];
      delete[] blocks_;
      blocks_ = grown;
      blockCapacity_ = capacity;
    }
    State* block = new (std::nothrow) State[kBlockSize];
    if (block == nullptr) return false;
    blocks_[blockCount_++] = block;
    return true;
  }

  State** blocks_ = nullptr;
  size_t blockCount_ = 0;
  size_t blockCapacity_ = 0;
  size_t depth_ = 0;
  size_t frozenDepth_ = 0;
  size_t floor_ = 0;  // the lowest depth reached since Freeze
};

}  // namespace lorvex

#endif  // LORVEX_RTF_GROUP_STACK_H_
