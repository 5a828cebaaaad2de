#include "rtf/writer_tables.h"

#include <algorithm>

#include "rtf/rtf_writer.h"
#include "rtf/windows_code_pages.h"

namespace lorvex {
namespace {

Cp1258ReverseTable BuildCp1258Reverse() {
  Cp1258ReverseTable table{};
  for (int i = 0; i < 128; ++i) table[i] = {Cp1258High[i], static_cast<uint8_t>(0x80 + i)};
  // Stable, so that of equal units (the undefined positions) the lowest byte comes first.
  std::stable_sort(
      table.begin(), table.end(),
      [](const Cp1258ReversePair& a, const Cp1258ReversePair& b) { return a.unit < b.unit; });
  return table;
}

}  // namespace

const Cp1258ReverseTable& Cp1258Reverse() {
  // Built once, by the first thread to get here; the others wait for it.
  static const Cp1258ReverseTable table = BuildCp1258Reverse();
  return table;
}

void PrepareWriterTables() { Cp1258Reverse(); }

}  // namespace lorvex
