// What the fuzz targets share: a failed check ends the run, so that libFuzzer keeps the input
// (and the replay main reports it), and a guard zone behind every output buffer.
#ifndef LORVEX_FUZZ_FUZZ_CHECKS_H_
#define LORVEX_FUZZ_FUZZ_CHECKS_H_

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace lorvex::fuzz {

constexpr unsigned char kGuard = 0xA5;
constexpr int kGuardBytes = 16;

inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// An output buffer of capacity bytes followed by the guard zone.
inline std::vector<unsigned char> GuardedBuffer(int capacity) {
  return std::vector<unsigned char>(static_cast<size_t>(capacity) + kGuardBytes, kGuard);
}

inline void CheckGuard(const std::vector<unsigned char>& buffer, int capacity) {
  for (size_t i = static_cast<size_t>(capacity); i < buffer.size(); ++i) {
    Check(buffer[i] == kGuard, "written beyond the capacity");
  }
}

// One memory export call: its result, the size it reported and, on success, the output.
struct ExportRun {
  int result;
  int size;
  std::string bytes;  // terminator included
};

}  // namespace lorvex::fuzz

#endif  // LORVEX_FUZZ_FUZZ_CHECKS_H_
