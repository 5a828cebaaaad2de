// The three Windows code pages whose text the library converts: entry i is the UTF-16 unit of
// byte 0x80 + i. Bytes below 0x80 are ASCII in all three.
#ifndef LORVEX_RTF_WINDOWS_CODE_PAGES_H_
#define LORVEX_RTF_WINDOWS_CODE_PAGES_H_

#include <cstdint>

namespace lorvex {

extern const uint16_t Cp1250High[128];
extern const uint16_t Cp1252High[128];
extern const uint16_t Cp1258High[128];

// The code page is one of the three.
inline bool IsConvertedCodePage(int codePage) {
  return codePage == 1250 || codePage == 1252 || codePage == 1258;
}

}  // namespace lorvex

#endif  // LORVEX_RTF_WINDOWS_CODE_PAGES_H_
