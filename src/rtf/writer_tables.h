// Lookup tables of the writer: constant from the start, or built on first use and constant
// afterwards, so that writers on several threads only read them.
#ifndef LORVEX_RTF_WRITER_TABLES_H_
#define LORVEX_RTF_WRITER_TABLES_H_

#include <array>
#include <cstdint>

namespace lorvex {

// Set for the bytes that RTF text needs a backslash before: "\", "{" and "}".
constexpr std::array<bool, 256> EscapeFlags = [] {
  std::array<bool, 256> flags{};
  flags['\\'] = flags['{'] = flags['}'] = true;
  return flags;
}();

struct Cp1258ReversePair {
  uint16_t unit;
  uint8_t byte;
};
using Cp1258ReverseTable = std::array<Cp1258ReversePair, 128>;

// The upper half of Windows-1258 as (unit, byte) pairs, sorted by unit; built on the first call.
const Cp1258ReverseTable& Cp1258Reverse();

}  // namespace lorvex

#endif  // LORVEX_RTF_WRITER_TABLES_H_
