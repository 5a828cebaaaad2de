#include "testing/iconv_convert.h"

#include <iconv.h>

namespace lorvex::testing {

bool IconvConvert(const char* to, const char* from, const Bytes& input, Bytes& output) {
  output.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  Bytes in = input;
  char buffer[64];
  char* inPtr = reinterpret_cast<char*>(in.data());
  size_t inLeft = in.size();
  bool ok = true;
  while (ok) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const bool flushing = inLeft == 0;
    const size_t result = flushing ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                   : iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    output.insert(output.end(), buffer, outPtr);
    if (result == static_cast<size_t>(-1) && outPtr == buffer) ok = false;
    if (flushing && ok) break;
  }
  iconv_close(cd);
  return ok;
}

Bytes IconvFromUnit(const char* to, uint16_t unit) {
  Bytes out;
  if (!IconvConvert(to, "UTF-16LE", UnitBytes({unit}), out)) out.clear();
  return out;
}

}  // namespace lorvex::testing
