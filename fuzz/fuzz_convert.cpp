// Fuzz target: conversion of arbitrary bytes; the first two bytes choose the charsets.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lorvex.h"

namespace {
const int kCharsets[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 20, 21, 22, 23, 24, 40, 41, 42};
constexpr size_t kCharsetCount = sizeof kCharsets / sizeof kCharsets[0];
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = InitLorvex();
  (void)initialized;
  if (size < 2) return 0;
  int source = kCharsets[data[0] % kCharsetCount];
  int target = kCharsets[data[1] % kCharsetCount];
  int fontOption = data[0] >> 7;
  std::vector<unsigned char> input(data + 2, data + size);
  for (int capacity : {0, 5, 1 << 16}) {
    std::vector<unsigned char> output(capacity);
    int inputLength = static_cast<int>(input.size());
    int outputSize = capacity;
    RtfMemConvert(source, target, input.empty() ? nullptr : input.data(),
                  output.empty() ? nullptr : output.data(), &inputLength, &outputSize, fontOption);
  }
  return 0;
}
