// The reader's current token: a fixed-size record, copied whole by Snapshot and Restore.
#ifndef LORVEX_RTF_RTF_TOKEN_H_
#define LORVEX_RTF_RTF_TOKEN_H_

#include <cstdint>

namespace lorvex {

enum class TokenKind : int { None = 0, Text = 1, ControlWord = 2, GroupOpen = 3, GroupClose = 4 };

constexpr int kTokenNameSize = 40;   // at most 39 bytes of name, plus a terminating zero
constexpr int kTokenParamSize = 32;  // at most 31 bytes of parameter text, plus a terminating zero

struct RtfToken {
  TokenKind kind = TokenKind::None;
  int spaceDelimited = 0;  // a control word ended by a space, which belongs to it
  uint16_t unit = 0;       // Text: the character's 16-bit value
  uint8_t byteValue = 0;   // Text: the character as one byte ("?" or the \u fallback above 255)
  int isUnicode = 0;       // Text: unit is UTF-16 (code page table, platform or \u), not raw
  int sourceByte = -1;     // Text: the document's byte (raw or \'hh), -1 for \u and words
  int sourceEscaped = 0;   // Text: sourceByte came as \'hh
  char name[kTokenNameSize] = {};  // ControlWord: letters, or the one character of a symbol
  int nameLength = 0;              // a control symbol may be any byte, zero included
  int hasParam = 0;
  char paramText[kTokenParamSize] = {};  // "-" and the digits as they stood in the input
  int32_t param = 0;
  int keywordIndex = -1;  // row of the control-word table, -1 when not in it
};

}  // namespace lorvex

#endif  // LORVEX_RTF_RTF_TOKEN_H_
