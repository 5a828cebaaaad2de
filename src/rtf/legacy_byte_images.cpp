// The control words as LibreOffice 7.4 writes them for these bytes (\~, \-), and as older
// writers do for the Windows-1252 punctuation at 0x91-0x97.
#include "rtf/legacy_byte_images.h"

#include <cstring>
#include <string>

#include "rtf/windows_code_pages.h"

namespace lorvex {

namespace {

struct WordImage {
  const char* name;
  int length;
  uint8_t byte;
};

constexpr WordImage kWordImages[] = {
    {"~", 1, 0xA0},  // no-break space
    {"-", 1, 0xAD},  // optional hyphen
    {"lquote", 6, 0x91}, {"rquote", 6, 0x92}, {"ldblquote", 9, 0x93}, {"rdblquote", 9, 0x94},
    {"bullet", 6, 0x95}, {"endash", 6, 0x96}, {"emdash", 6, 0x97},
};

constexpr bool LengthsAreRight() {
  for (const WordImage& image : kWordImages) {
    if (std::char_traits<char>::length(image.name) != static_cast<size_t>(image.length))
      return false;
  }
  return true;
}
static_assert(LengthsAreRight(), "each row gives its name's length");

// A filter of the names' lengths and first bytes, so that most words are told apart without
// a comparison: a set bit may be an image, a clear one is none.
constexpr int FilterBit(int length, uint8_t first) { return (length * 31 + first) & 63; }
constexpr uint64_t ImageFilter() {
  uint64_t filter = 0;
  for (const WordImage& image : kWordImages)
    filter |= uint64_t{1} << FilterBit(image.length, static_cast<uint8_t>(image.name[0]));
  return filter;
}
constexpr uint64_t kImageFilter = ImageFilter();

// Cp1252High marks the bytes that Windows-1252 leaves undefined with "?".
constexpr uint16_t kUndefinedMark = 0x003F;
// A byte is also written as a private-use character: at U+F000 plus the byte as for symbol
// fonts, or at U+F100 plus the byte as LibreOffice writes it (\u61825\'81).
constexpr uint16_t kPrivateUseBases[] = {0xF000, 0xF100};

}  // namespace

int UnicodeImageByte(uint16_t unit) {
  // Writers differ in the fallback they give (the byte, "?", several bytes after \uc2): the
  // character alone says which byte it is.
  if (unit < 0x80) return -1;
  if (unit <= 0xFF) return unit;
  for (uint16_t base : kPrivateUseBases) {
    if (unit >= base && unit <= base + 0xFF) return unit - base;
  }
  if (unit < 0x152 || unit > 0x2122) return -1;  // the range of Windows-1252's 0x80-0x9F
  for (int b = 0; b < 0x20; ++b) {
    if (Cp1252High[b] == unit && unit != kUndefinedMark) return 0x80 + b;
  }
  return -1;
}

int WordImageByte(const char* name, int length) {
  if (length <= 0 || !(kImageFilter >> FilterBit(length, static_cast<uint8_t>(name[0])) & 1)) {
    return -1;
  }
  for (const WordImage& image : kWordImages) {
    if (image.length == length && image.name[0] == name[0] &&
        std::memcmp(image.name, name, static_cast<size_t>(length)) == 0) {
      return image.byte;
    }
  }
  return -1;
}

}  // namespace lorvex
