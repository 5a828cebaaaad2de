// Composition of Vietnamese letters written with combining marks — decomposed as NFD writes
// them (a, U+0302, U+0301), or a precomposed letter followed by its tone mark (â, U+0301) —
// into the precomposed letters of the repertoire.
#ifndef LORVEX_CHARSET_COMPOSITION_H_
#define LORVEX_CHARSET_COMPOSITION_H_

#include "charset/charset_codec.h"

namespace lorvex {

// The repertoire letter that letter followed by the combining mark makes, or NoChar when
// they do not compose (either is no letter or no mark of the alphabet, or the letter already
// has a mark of that kind). Marks may come in any order: ạ with U+0302 gives ậ.
RepCode ComposeLetter(RepCode letter, RepCode mark);

// Whether code is a combining mark that ComposeLetter may take.
bool IsComposingMark(RepCode code);

}  // namespace lorvex

#endif  // LORVEX_CHARSET_COMPOSITION_H_
