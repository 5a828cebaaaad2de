// Lookup tables of the writer, built once by PrepareWriterTables() and constant afterwards.
#ifndef LORVEX_RTF_WRITER_TABLES_H_
#define LORVEX_RTF_WRITER_TABLES_H_

#include <cstdint>

namespace lorvex {

// Set for the bytes that RTF text needs a backslash before: "\", "{" and "}".
extern bool EscapeFlags[256];

struct Cp1258ReversePair {
  uint16_t unit;
  uint8_t byte;
};

// The upper half of Windows-1258 as (unit, byte) pairs, sorted by unit.
extern Cp1258ReversePair Cp1258Reverse[128];

}  // namespace lorvex

#endif  // LORVEX_RTF_WRITER_TABLES_H_
