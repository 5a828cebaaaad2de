// Fuzz target: conversion of arbitrary bytes; the first two bytes choose the charsets.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "charset/charset_table.h"
#include "lorvex.h"

using lorvex::kCharsetCount;
using lorvex::kCharsetTable;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = InitLorvex();
  (void)initialized;
  if (size < 2) return 0;
  int source = kCharsetTable[data[0] % kCharsetCount].id;
  int target = kCharsetTable[data[1] % kCharsetCount].id;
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
