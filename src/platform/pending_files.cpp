/*
 * Copies file paths into a fixed table whose slots go from Free through Filling to Ready and back,
 * so that removal only reads what is already stored.
 */
#include "platform/pending_files.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#define LORVEX_UNLINK _unlink
#else
#include <unistd.h>
#define LORVEX_UNLINK unlink
#endif

namespace lorvex {
namespace {

constexpr int kSlots = 32;
constexpr int kPathSize = 4096;

enum SlotState : int { Free = 0, Filling = 1, Ready = 2 };

struct Slot {
  std::atomic<int> state{Free};
  char path[kPathSize];
};

Slot slots[kSlots];

}  // namespace

int RegisterPendingFile(const char* path) {
  const size_t length = std::strlen(path);
  // The terminating zero needs a byte too: 4095 is the longest length that fits.
  if (length >= static_cast<size_t>(kPathSize)) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = Free;
    // Filling claims the slot for one caller and keeps RemovePendingFiles off a half-copied path.
    if (!slots[i].state.compare_exchange_strong(expected, Filling)) continue;
    std::memcpy(slots[i].path, path, length + 1);
    slots[i].state.store(Ready);
    return i;
  }
  return -1;
}

void ReleasePendingFile(int slot) {
  // A slot of -1 fails the range test, so releasing it does nothing.
  if (slot >= 0 && slot < kSlots) slots[slot].state.store(Free);
}

void RemovePendingFiles() {
  for (Slot& slot : slots) {
    if (slot.state.load() == Ready) LORVEX_UNLINK(slot.path);
  }
}

}  // namespace lorvex
