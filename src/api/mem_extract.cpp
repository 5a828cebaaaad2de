#include "api/entry_points.h"

namespace lorvex {

int MemExtractText(unsigned char*, unsigned char*, int*, int*, int) { return 0; }

}  // namespace lorvex
