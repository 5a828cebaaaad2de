#include "api/convert_rtf.h"

namespace lorvex {

// Placeholder until the driver exists: no charset has a codec yet.
int ConvertRtf(int, int, ByteSource&, ByteSink&, int) { return 2; }

}  // namespace lorvex
