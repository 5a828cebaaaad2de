// Conversion of one byte of a Windows code page to one UTF-16 unit, as Windows'
// MultiByteToWideChar gives it (flags 0, one byte in, room for one unit).
#ifndef LORVEX_PLATFORM_CODE_PAGE_H_
#define LORVEX_PLATFORM_CODE_PAGE_H_

#include <cstdint>

namespace lorvex {

// 1 and the unit when the code page converts the byte; 0 (unit unchanged) when it does not,
// or when the code page is unknown here.
int CodePageByteToUnit(int codePage, uint8_t byte, uint16_t& unit);

}  // namespace lorvex

#endif  // LORVEX_PLATFORM_CODE_PAGE_H_
