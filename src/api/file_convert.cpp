#include "api/entry_points.h"

namespace lorvex {

int FileConvert(int, int, const char*, const char*, int) { return 2; }
int FileStreamConvert(int, int, FILE*, FILE*, int) { return 2; }

}  // namespace lorvex
