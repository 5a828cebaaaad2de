// Fuzz target: plain-text extraction of arbitrary bytes, in both modes. Checked: nothing is
// written beyond the capacity; a result 6 reports a size with which the same call succeeds
// with the same bytes; two calls give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "lorvex.h"

namespace {

using lorvex::fuzz::Check;
using lorvex::fuzz::ExportRun;
using lorvex::fuzz::RunMemExport;

ExportRun Extract(const std::vector<unsigned char>& input, int wide, int capacity) {
  return RunMemExport(input, capacity,
                      [&](const unsigned char* in, unsigned char* out, int* length, int* size) {
                        return RtfMemExtractText(in, out, length, size, wide);
                      });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = InitLorvex();
  (void)initialized;
  if (size < 1) return 0;
  const int capacity = data[0] >> 1;
  std::vector<unsigned char> input(data + 1, data + size);
  for (int wide = 0; wide <= 1; ++wide) {
    const ExportRun small = Extract(input, wide, capacity);
    const ExportRun measured = Extract(input, wide, 0);
    Check(measured.result == LORVEX_WRITE_FAILED || measured.result == LORVEX_NO_MEMORY,
          "an empty output buffer did not give 6");
    if (measured.result != LORVEX_WRITE_FAILED) continue;
    const ExportRun full = Extract(input, wide, measured.size);
    Check(full.result == LORVEX_OK, "the reported size does not suffice");
    Check(full.size == measured.size, "the reported size is not the size needed");
    Check(Extract(input, wide, measured.size).bytes == full.bytes, "two calls differ");
    if (small.result == LORVEX_OK) Check(small.bytes == full.bytes, "capacity changed the bytes");
  }
  return 0;
}
