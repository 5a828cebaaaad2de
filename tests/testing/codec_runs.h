// Test helpers that drive a codec over a whole input or a whole list of codes.
#ifndef LORVEX_TESTS_TESTING_CODEC_RUNS_H_
#define LORVEX_TESTS_TESTING_CODEC_RUNS_H_

#include <string>
#include <vector>

#include "charset/charset_codec.h"
#include "testing/vector_streams.h"

namespace lorvex::testing {

struct Decoded {
  std::vector<RepCode> codes;  // one per DecodeChar that returned 1, NoChar included
  std::vector<int> consumed;   // the consumed count of each
  bool cutOff = false;         // the last DecodeChar returned 0
};

// BeginDecode, then DecodeChar until the source is at its end or a call returns 0.
Decoded DecodeAll(CharsetCodec& codec, const Bytes& input);

// BeginEncode, then EncodeChar for each code; the written counts are summed into written.
Bytes EncodeAll(CharsetCodec& codec, const std::vector<RepCode>& codes, int* written = nullptr);

// DecodeAll and EncodeAll with the bytes given, or returned, as a string.
Decoded DecodeRun(CharsetCodec& codec, const std::string& bytes);
std::string EncodeRun(CharsetCodec& codec, const std::vector<RepCode>& codes);

// Decoded characters as UTF-8 (BMP only); a code outside the repertoire is taken as a code point.
std::string Utf8Text(const std::vector<RepCode>& codes);

}  // namespace lorvex::testing

#endif  // LORVEX_TESTS_TESTING_CODEC_RUNS_H_
