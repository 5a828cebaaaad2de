// The control words as LibreOffice 7.4 writes them for these bytes (\~, \-), and as older
// writers do for the Windows-1252 punctuation at 0x91-0x97.
#include "rtf/legacy_byte_images.h"

#include <cstring>

#include "rtf/windows_code_pages.h"

namespace lorvex {

namespace {

struct WordImage {
  const char* name;
  uint8_t byte;
};

constexpr WordImage kWordImages[] = {
    {"~", 0xA0},  // no-break space
    {"-", 0xAD},  // optional hyphen
    {"lquote", 0x91}, {"rquote", 0x92}, {"ldblquote", 0x93}, {"rdblquote", 0x94},
    {"bullet", 0x95}, {"endash", 0x96}, {"emdash", 0x97},
};

// Cp1252High marks the bytes that Windows-1252 leaves undefined with "?".
constexpr uint16_t kUndefinedMark = 0x003F;
// Such a byte is written as a private-use character: at U+F000 plus the byte as for symbol
// fonts, or at U+F100 plus the byte as LibreOffice 7.4 writes it (\u61825\'81).
constexpr uint16_t kPrivateUseBases[] = {0xF000, 0xF100};

}  // namespace

int UnicodeImageByte(uint16_t unit, uint8_t fallback) {
  if (fallback < 0x80 || fallback > 0x9F) return -1;
  const uint16_t character = Cp1252High[fallback - 0x80];
  if (character != kUndefinedMark) return unit == character ? fallback : -1;
  for (uint16_t base : kPrivateUseBases) {
    if (unit == base + fallback) return fallback;
  }
  return -1;
}

int WordImageByte(const char* name, int length) {
  for (const WordImage& image : kWordImages) {
    if (static_cast<int>(std::strlen(image.name)) == length &&
        std::memcmp(image.name, name, static_cast<size_t>(length)) == 0) {
      return image.byte;
    }
  }
  return -1;
}

}  // namespace lorvex
