#include "rtf/writer_tables.h"

#include <algorithm>
#include <iterator>

#include "rtf/rtf_writer.h"
#include "rtf/windows_code_pages.h"

namespace lorvex {

bool EscapeFlags[256];
Cp1258ReversePair Cp1258Reverse[128];

namespace {

constexpr uint8_t kEscapedBytes[] = {'\\', '{', '}'};

}  // namespace

void PrepareWriterTables() {
  std::fill(std::begin(EscapeFlags), std::end(EscapeFlags), false);
  for (uint8_t b : kEscapedBytes) EscapeFlags[b] = true;

  for (int i = 0; i < 128; ++i) {
    Cp1258Reverse[i] = {Cp1258High[i], static_cast<uint8_t>(0x80 + i)};
  }
  // Stable, so that of equal units (the undefined positions) the lowest byte comes first.
  std::stable_sort(
      std::begin(Cp1258Reverse), std::end(Cp1258Reverse),
      [](const Cp1258ReversePair& a, const Cp1258ReversePair& b) { return a.unit < b.unit; });
}

}  // namespace lorvex
