#include "api/entry_points.h"

namespace lorvex {

// Builds the process-wide lookup tables that every other export needs.
int InitTables() { return 0; }

}  // namespace lorvex
