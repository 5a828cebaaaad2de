#include "platform/code_page.h"

namespace lorvex {

// Placeholder until the generated tables exist.
int CodePageByteToUnit(int, uint8_t, uint16_t&) { return 0; }

}  // namespace lorvex
