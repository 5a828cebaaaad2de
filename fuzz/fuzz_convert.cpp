// Fuzz target: conversion of arbitrary bytes. The first bytes choose the charsets (0xFF: the
// source read from the fonts), the font option and an output capacity. Checked: nothing is
// written beyond the capacity; a result 6 reports a size with which the same call succeeds with
// the same bytes; two calls give the same bytes; the memory export and the stream export over
// memory streams give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "charset/charset_table.h"
#include "fuzz_checks.h"
#include "lorvex.h"

using lorvex::kCharsetCount;
using lorvex::kCharsetTable;

namespace {

using lorvex::fuzz::Check;
using lorvex::fuzz::ExportRun;
using lorvex::fuzz::RunMemExport;

ExportRun Convert(int source, int target, int fontOption, const std::vector<unsigned char>& input,
                  int capacity) {
  return RunMemExport(input, capacity,
                      [&](const unsigned char* in, unsigned char* out, int* length, int* size) {
                        return RtfMemConvert(source, target, in, out, length, size, fontOption);
                      });
}

#if defined(__linux__)
std::string StreamConvert(int source, int target, int fontOption,
                          const std::vector<unsigned char>& input, int& result) {
  std::vector<unsigned char> copy = input;
  copy.push_back(0);  // fmemopen needs a buffer even for an empty document
  FILE* in = fmemopen(copy.data(), input.size(), "rb");
  char* outBuffer = nullptr;
  size_t outSize = 0;
  FILE* out = open_memstream(&outBuffer, &outSize);
  if (in == nullptr || out == nullptr) std::abort();
  result = RtfFileStreamConvert(source, target, input.empty() ? nullptr : in, out, fontOption);
  if (input.empty()) result = LORVEX_OK;
  std::fclose(in);
  std::fclose(out);
  std::string bytes(outBuffer, outSize);
  std::free(outBuffer);
  return bytes;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = InitLorvex();
  (void)initialized;
  if (size < 3) return 0;
  // 0xFF: the source read from the document's fonts.
  const int source = data[0] == 0xFF ? LORVEX_AUTO : kCharsetTable[data[0] % kCharsetCount].id;
  const int target = kCharsetTable[data[1] % kCharsetCount].id;
  const int fontOption = data[2] & 1;
  const int capacity = data[2] >> 1;
  const std::vector<unsigned char> input(data + 3, data + size);

  const ExportRun small = Convert(source, target, fontOption, input, capacity);
  const ExportRun measured = Convert(source, target, fontOption, input, 0);
  Check(measured.result == LORVEX_WRITE_FAILED || measured.result == LORVEX_BAD_CHARSET ||
            measured.result == LORVEX_NO_MEMORY || measured.result == LORVEX_NOT_RECOGNISED,
        "an empty output buffer did not give 6");
  if (measured.result != LORVEX_WRITE_FAILED) return 0;
  Check(small.result == LORVEX_OK || small.size == measured.size, "sizes differ between calls");
  const ExportRun full = Convert(source, target, fontOption, input, measured.size);
  Check(full.result == LORVEX_OK, "the reported size does not suffice");
  Check(full.size == measured.size, "the reported size is not the size needed");
  const ExportRun again = Convert(source, target, fontOption, input, measured.size);
  Check(again.bytes == full.bytes, "two calls gave different bytes");
  if (small.result == LORVEX_OK) Check(small.bytes == full.bytes, "capacity changed the bytes");
#if defined(__linux__)
  // A counted document's one trailing zero byte is not part of it; a stream would read it.
  std::vector<unsigned char> document = input;
  if (!document.empty() && document.back() == 0) document.pop_back();
  int streamResult = 0;
  const std::string streamed = StreamConvert(source, target, fontOption, document, streamResult);
  Check(streamResult == LORVEX_OK, "the stream export failed where the memory export did not");
  Check(streamed == full.bytes.substr(0, full.bytes.size() - 1),
        "the stream export gave other bytes than the memory export");
#endif
  return 0;
}
