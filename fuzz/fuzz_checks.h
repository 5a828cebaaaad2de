// What the fuzz targets share: a failed check ends the run, so that libFuzzer keeps the input
// (and the replay main reports it), and a guard zone behind every output buffer.
#ifndef LORVEX_FUZZ_FUZZ_CHECKS_H_
#define LORVEX_FUZZ_FUZZ_CHECKS_H_

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lorvex.h"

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

// Calls a memory export, call(input, output, &inputLength, &outputSize), with an output of
// capacity bytes: checks the guard zone, and on success that the output fits the capacity.
template <class Call>
ExportRun RunMemExport(const std::vector<unsigned char>& input, int capacity, Call call) {
  std::vector<unsigned char> output = GuardedBuffer(capacity);
  int inputLength = static_cast<int>(input.size());
  int outputSize = capacity;
  ExportRun run;
  run.result =
      call(input.empty() ? nullptr : input.data(), output.data(), &inputLength, &outputSize);
  CheckGuard(output, capacity);
  run.size = outputSize;
  if (run.result == LORVEX_OK) {
    Check(outputSize <= capacity, "success with a size beyond the capacity");
    run.bytes.assign(reinterpret_cast<char*>(output.data()), outputSize);
  }
  return run;
}

}  // namespace lorvex::fuzz

#endif  // LORVEX_FUZZ_FUZZ_CHECKS_H_
