// Without Windows, the generated tables stand in for MultiByteToWideChar.
#include "platform/code_page.h"
#include "platform/code_page_tables.h"

namespace lorvex {

int CodePageByteToUnit(int codePage, uint8_t byte, uint16_t& unit) {
  return TableByteToUnit(codePage, byte, unit);
}

}  // namespace lorvex
