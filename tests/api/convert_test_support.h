// RtfMemConvert and RtfMemExtractText over strings, for the conversion tests.
#ifndef LORVEX_TESTS_API_CONVERT_TEST_SUPPORT_H_
#define LORVEX_TESTS_API_CONVERT_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lorvex.h"

namespace lorvex::testing {

struct ConvertResult {
  int result;
  std::string output;  // without the terminator
};

// Measures with an empty output first, then converts into a buffer of exactly the size
// reported; both calls must agree on the size, and the terminator must be in place.
inline ConvertResult MemConvert(int source, int target, const std::string& rtf, int fontOption) {
  static const int initialized = InitLorvex();
  (void)initialized;
  std::vector<unsigned char> input(rtf.begin(), rtf.end());
  unsigned char* in = input.empty() ? nullptr : input.data();
  int inputLength = static_cast<int>(input.size());
  int outputSize = 0;
  const int measured =
      RtfMemConvert(source, target, in, nullptr, &inputLength, &outputSize, fontOption);
  if (measured != 6 && measured != 2) {
    return {measured, "<measuring gave " + std::to_string(measured) + ">"};
  }
  std::vector<unsigned char> output(outputSize + 1, 0xAA);
  inputLength = static_cast<int>(input.size());
  int size = outputSize;
  const int result =
      RtfMemConvert(source, target, in, output.data(), &inputLength, &size, fontOption);
  EXPECT_EQ(size, outputSize) << "required size changed between calls";
  EXPECT_EQ(output[outputSize], 0xAA) << "written beyond the output size";
  if (outputSize < 1 || output[outputSize - 1] != 0) {
    ADD_FAILURE() << "no terminator";
  }
  if (result == 0) {
    EXPECT_EQ(inputLength, 0) << "input not consumed";
  }
  const int textSize = outputSize > 0 ? outputSize - 1 : 0;
  return {result, std::string(output.begin(), output.begin() + textSize)};
}

// The document's text extracted as 16-bit units, without the terminator.
inline std::u16string ExtractUnits(const std::string& rtf) {
  std::vector<unsigned char> input(rtf.begin(), rtf.end());
  std::vector<unsigned char> output(4 * rtf.size() + 16);
  int inputLength = static_cast<int>(input.size());
  int outputSize = static_cast<int>(output.size());
  EXPECT_EQ(RtfMemExtractText(input.data(), output.data(), &inputLength, &outputSize, 1), 0);
  std::u16string text;
  for (int i = 0; i + 3 < outputSize; i += 2) {
    text += static_cast<char16_t>(output[i] | (output[i + 1] << 8));
  }
  return text;
}

}  // namespace lorvex::testing

#endif  // LORVEX_TESTS_API_CONVERT_TEST_SUPPORT_H_
