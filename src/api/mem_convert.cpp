#include "api/entry_points.h"

namespace lorvex {

// Until the driver exists no charset can be converted.
int MemConvert(int, int, unsigned char*, unsigned char*, int*, int*, int) { return 2; }

}  // namespace lorvex
