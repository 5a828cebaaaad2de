#include "api/entry_points.h"
#include "rtf/control_word_table.h"
#include "rtf/rtf_writer.h"

namespace lorvex {

// Builds the process-wide lookup tables that every other export needs.
int InitTables() {
  PrepareWriterTables();
  PrepareKeywordIndex();
  return 0;
}

}  // namespace lorvex
