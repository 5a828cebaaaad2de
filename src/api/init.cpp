#include "api/entry_points.h"
#include "rtf/control_word_table.h"
#include "rtf/rtf_writer.h"

namespace lorvex {

// Builds the lookup tables now; every export also builds them on first use, once per process.
int InitTables() {
  PrepareWriterTables();
  PrepareKeywordIndex();
  return 0;
}

}  // namespace lorvex
