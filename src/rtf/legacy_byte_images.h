// What word processors that work in Unicode write in place of a byte of text set in a
// Windows-1252 font, so that a legacy Vietnamese font's bytes can be read back from it.
#ifndef LORVEX_RTF_LEGACY_BYTE_IMAGES_H_
#define LORVEX_RTF_LEGACY_BYTE_IMAGES_H_

#include <cstdint>

namespace lorvex {

// The byte that \uN stands for, whatever its fallback: N is the byte's Windows-1252 character
// (or the byte itself), or U+F000 or U+F100 plus the byte. -1 for any other N and for ASCII.
int UnicodeImageByte(uint16_t unit);

// The byte that a control word stands for (\- for 0xAD, \lquote for 0x91, ...), or -1.
int WordImageByte(const char* name, int length);

}  // namespace lorvex

#endif  // LORVEX_RTF_LEGACY_BYTE_IMAGES_H_
