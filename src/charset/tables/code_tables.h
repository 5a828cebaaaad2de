// The constant code tables of the charsets, indexed by repertoire index (0-212). Each table
// lives in its own file under tables/, one row per repertoire character.
#ifndef LORVEX_CHARSET_TABLES_CODE_TABLES_H_
#define LORVEX_CHARSET_TABLES_CODE_TABLES_H_

#include <array>
#include <cstdint>

namespace lorvex {

constexpr int kRepertoireSize = 213;
constexpr int kSingleByteCharsets = 5;  // ids 20-24, in id order
constexpr int kDoubleByteCharsets = 3;  // ids 40-42, in id order

// A two-byte form: first byte of the stream in the low 8 bits, second in the high 8 bits.
constexpr uint16_t Pair(uint8_t first, uint8_t second) {
  return static_cast<uint16_t>(first | (second << 8));
}

// UTF-16 unit of each repertoire character.
extern const uint16_t (&Repertoire)[kRepertoireSize];
// Byte of each character per one-byte charset; table of id k starts at (k - 20) * 213. 0 = none.
extern const std::array<uint8_t, kSingleByteCharsets * kRepertoireSize> SingleByteTables;
// One-byte form (< 0x100) or Pair() form per letter-plus-mark charset; id k at (k - 40) * 213.
extern const std::array<uint16_t, kDoubleByteCharsets * kRepertoireSize> DoubleByteTables;
// Windows-1258: the form written, and the forms also read (equal to Cp1258Table in most rows).
extern const std::array<uint16_t, kRepertoireSize> Cp1258Table;
extern const std::array<uint16_t, kRepertoireSize> Cp1258AltTable;
// First unit in the low 16 bits, combining tone mark (or 0) in the high 16 bits.
extern const uint32_t (&UniCompTable)[kRepertoireSize];
// VIQR spelling, one to three bytes, low byte first, zero-terminated.
extern const uint32_t (&ViqrTable)[kRepertoireSize];
// Repertoire index of the unaccented letter of the same case.
extern const int32_t (&AccentStripTable)[kRepertoireSize];

}  // namespace lorvex

#endif  // LORVEX_CHARSET_TABLES_CODE_TABLES_H_
