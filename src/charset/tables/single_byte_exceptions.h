// Exceptions to the one-byte-per-letter tables, kept as data beside them: bytes that rows
// which are not neighbours share, and the stand-in bytes for rows a charset has no byte for.
#ifndef LORVEX_CHARSET_TABLES_SINGLE_BYTE_EXCEPTIONS_H_
#define LORVEX_CHARSET_TABLES_SINGLE_BYTE_EXCEPTIONS_H_

#include <cstdint>
#include <iterator>

#include "charset/tables/code_tables.h"

namespace lorvex {

// A byte of one charset given to two or more rows that are not neighbours, and the row it
// decodes to: the first of them, which is the letter wherever one row is a Windows-1252 sign.
struct SharedByte {
  uint8_t byte;
  uint8_t row;
};

struct SharedByteList {
  const SharedByte* entries;
  int count;
};

// clang-format off
inline constexpr SharedByte kVpsSharedBytes[] = {
    {0x8E, 28},   // Ằ, Ž
    {0x9E, 124},  // Ờ, ž
};
inline constexpr SharedByte kVisciiSharedBytes[] = {
    {0x80, 10},   // Ạ, €
    {0x8E, 66},   // Ệ, Ž
    {0x9E, 152},  // Ụ, ž
};
inline constexpr SharedByte kBkhcm1SharedBytes[] = {
    {0x80, 2},    // Á, €
    {0x8E, 84},   // Ị, Ỵ, Ž
    {0x98, 34},   // Ặ, Ụ
};
// clang-format on

// The shared bytes of each single-byte charset, in table order (ids 20-24).
inline constexpr SharedByteList kSingleByteSharedBytes[kSingleByteCharsets] = {
    {nullptr, 0},  // TCVN3
    {kVpsSharedBytes, static_cast<int>(std::size(kVpsSharedBytes))},
    {kVisciiSharedBytes, static_cast<int>(std::size(kVisciiSharedBytes))},
    {kBkhcm1SharedBytes, static_cast<int>(std::size(kBkhcm1SharedBytes))},
    {nullptr, 0},  // VIETWARE-F
};

// Capitals that the charsets' standards put at bytes the tables leave empty (below 0x20, and
// VISCII's Õ at 0xA0 as glibc has it): decoded, never encoded. VPS as GNU recode 3.6 has it,
// VISCII as glibc iconv has it.
// clang-format off
inline constexpr SharedByte kVpsDecodeOnlyBytes[] = {
    {0x02, 10},   // Ạ
    {0x03, 22},   // Ậ
    {0x04, 34},   // Ặ
    {0x05, 54},   // Ẹ
    {0x06, 66},   // Ệ
    {0x10, 84},   // Ị
    {0x11, 106},  // Ọ
    {0x12, 118},  // Ộ
    {0x13, 130},  // Ợ
    {0x14, 152},  // Ụ
    {0x15, 164},  // Ự
    {0x19, 182},  // Ỵ
    {0x1C, 20},   // Ẫ
    {0x1D, 162},  // Ữ
};
inline constexpr SharedByte kVisciiDecodeOnlyBytes[] = {
    {0x02, 30},   // Ẳ
    {0x05, 32},   // Ẵ
    {0x06, 20},   // Ẫ
    {0x14, 178},  // Ỷ
    {0x19, 180},  // Ỹ
    {0x1E, 182},  // Ỵ
    {0xA0, 104},  // Õ
};
// clang-format on

// The decode-only bytes of each single-byte charset, in table order (ids 20-24).
inline constexpr SharedByteList kSingleByteDecodeOnlyBytes[kSingleByteCharsets] = {
    {nullptr, 0},  // TCVN3
    {kVpsDecodeOnlyBytes, static_cast<int>(std::size(kVpsDecodeOnlyBytes))},
    {kVisciiDecodeOnlyBytes, static_cast<int>(std::size(kVisciiDecodeOnlyBytes))},
    {nullptr, 0},  // BKHCM1
    {nullptr, 0},  // VIETWARE-F
};

// What a single-byte charset writes for a row it has no byte for, where that is not "#".
struct StandInByte {
  uint8_t row;
  uint8_t byte;
};

// clang-format off
inline constexpr StandInByte kSingleByteStandIns[] = {
    {190, 0x2E},  // … as "."
    {201, 0x22},  // “ as the quotation mark
    {202, 0x22},  // ” as the quotation mark
};
// clang-format on

inline constexpr uint8_t kNoByteStandIn = 0x23;  // "#"

}  // namespace lorvex

#endif  // LORVEX_CHARSET_TABLES_SINGLE_BYTE_EXCEPTIONS_H_
