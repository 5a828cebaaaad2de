// Fuzz target: plain-text extraction of arbitrary bytes, into buffers of several sizes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lorvex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = InitLorvex();
  (void)initialized;
  std::vector<unsigned char> input(data, data + size);
  for (int wide = 0; wide <= 1; ++wide) {
    for (int capacity : {0, 7, 4096}) {
      std::vector<unsigned char> output(capacity);
      int inputLength = static_cast<int>(input.size());
      int outputSize = capacity;
      RtfMemExtractText(input.empty() ? nullptr : input.data(),
                        output.empty() ? nullptr : output.data(), &inputLength, &outputSize, wide);
    }
  }
  return 0;
}
