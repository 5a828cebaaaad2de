/*
 * Converts one byte through the system, writing unit only on success.
 */
#include <windows.h>

#include "platform/code_page.h"

namespace lorvex {

int CodePageByteToUnit(int codePage, uint8_t byte, uint16_t& unit) {
  const char in = static_cast<char>(byte);
  WCHAR out = 0;
  // Page 0 is CP_ACP, which would silently select the system's ANSI page.
  if (codePage <= 0 || MultiByteToWideChar(static_cast<UINT>(codePage), 0, &in, 1, &out, 1) != 1) {
    return 0;
  }
  unit = static_cast<uint16_t>(out);
  return 1;
}

}  // namespace lorvex
