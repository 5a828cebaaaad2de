// glibc iconv as an independent reference for the code pages and UTF-8 in tests.
#ifndef LORVEX_TESTS_TESTING_ICONV_CONVERT_H_
#define LORVEX_TESTS_TESTING_ICONV_CONVERT_H_

#include <cstdint>

#include "testing/vector_streams.h"

namespace lorvex::testing {

// Converts the whole input (flushing any character held back); false when iconv does not
// know the encodings or rejects a byte of the input. Windows has no glibc iconv: there only
// UTF-16LE to UTF-8 is served (by the system's converter), and tests that need more skip.
bool IconvConvert(const char* to, const char* from, const Bytes& input, Bytes& output);

// One UTF-16 unit in the given encoding; empty when it has no form there.
Bytes IconvFromUnit(const char* to, uint16_t unit);

}  // namespace lorvex::testing

#endif  // LORVEX_TESTS_TESTING_ICONV_CONVERT_H_
