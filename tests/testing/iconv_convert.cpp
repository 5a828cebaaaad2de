/*
 * Converts bytes between encodings with the platform's own converter, giving tests a result that
 * does not come from the library. Windows uses WideCharToMultiByte, other systems iconv; both
 * replace the output and return false on failure.
 */
#include "testing/iconv_convert.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <string>
#else
#include <iconv.h>
#endif

namespace lorvex::testing {

#ifdef _WIN32

bool IconvConvert(const char* to, const char* from, const Bytes& input, Bytes& output) {
  output.clear();
  // This variant handles only UTF-16LE to UTF-8, and only whole units.
  if (std::strcmp(from, "UTF-16LE") != 0 || std::strcmp(to, "UTF-8") != 0 || input.size() % 2)
    return false;
  std::wstring units;
  for (size_t i = 0; i < input.size(); i += 2) {
    units += static_cast<wchar_t>(input[i] | input[i + 1] << 8);
  }
  // WideCharToMultiByte reports a zero length as an error, so empty input succeeds here.
  if (units.empty()) return true;
  const int count = static_cast<int>(units.size());
  // The first call only measures. WC_ERR_INVALID_CHARS makes an unpaired surrogate fail instead of
  // becoming a replacement character.
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units.data(), count,
                                         nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  std::string buffer(static_cast<size_t>(length), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units.data(), count, buffer.data(), length,
                          nullptr, nullptr) != length) {
    return false;
  }
  output.assign(buffer.begin(), buffer.end());
  return true;
}

#else

bool IconvConvert(const char* to, const char* from, const Bytes& input, Bytes& output) {
  output.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // iconv takes a pointer to non-const input, hence the copy.
  Bytes in = input;
  char buffer[64];
  char* inPtr = reinterpret_cast<char*>(in.data());
  size_t inLeft = in.size();
  bool ok = true;
  while (ok) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    // Once the input is used up, a call without input writes any closing shift sequence of a
    // stateful encoding.
    const bool flushing = inLeft == 0;
    const size_t result = flushing ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                   : iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    output.insert(output.end(), buffer, outPtr);
    // An error after some output may just mean the 64 bytes are full, so the loop goes on with an
    // emptied buffer. An error without output means no progress and ends it.
    if (result == static_cast<size_t>(-1) && outPtr == buffer) ok = false;
    if (flushing && ok) break;
  }
  iconv_close(cd);
  return ok;
}

#endif

Bytes IconvFromUnit(const char* to, uint16_t unit) {
  Bytes out;
  // A failed conversion can leave partial output; clearing it makes an empty result mean failure.
  if (!IconvConvert(to, "UTF-16LE", UnitBytes({unit}), out)) out.clear();
  return out;
}

}  // namespace lorvex::testing
