// Font families made for Unicode text that the font tables do not list: text in them is not in a
// legacy Vietnamese encoding, and a Unicode target keeps their names.
#ifndef LORVEX_FONT_UNICODE_FONTS_H_
#define LORVEX_FONT_UNICODE_FONTS_H_

#include <string_view>

namespace lorvex {

// True when `name` (outer spaces ignored, ASCII letters compared without case) is one of the
// families or a face of one, such as "Calibri Light" or "DejaVu Sans Mono".
bool IsWellKnownUnicodeFont(std::string_view name);

}  // namespace lorvex

#endif  // LORVEX_FONT_UNICODE_FONTS_H_
