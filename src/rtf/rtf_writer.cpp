/*
 * Turns bytes, UTF-16 units, control words and whole tokens into RTF and hands them to the
 * writer's sink. Whole tokens enter through WriteToken, or through WriteSourceText when the
 * document's own byte form is to be kept, and both end in the same text and word writers. Those
 * writers share lastKind_, spaceWritten_ and lastWordHasLetters_, which tell the next write
 * whether a delimiting space is still due after a control word. The free functions choose how a
 * character can be represented and keep no state of the writer.
 */
#include "rtf/rtf_writer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "rtf/windows_code_pages.h"
#include "rtf/writer_tables.h"

namespace lorvex {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// A refused write is sticky, so the last write's result is the sink's state after it.
int ResultOfLastWrite(int accepted) { return accepted ? WriteOk : WriteFailed; }

// Writes "\u" and the unit in decimal into text; returns the length.
int FormatUnicodeControlWord(char* text, uint16_t unit) {
  char digits[5];
  int count = 0;
  unsigned value = unit;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  text[0] = '\\';
  text[1] = 'u';
  for (int i = 0; i < count; ++i) text[2 + i] = digits[count - 1 - i];
  return 2 + count;
}

bool IsPlainTextByte(uint8_t byte) {
  return byte == 0x09 || byte == 0x0A || byte == 0x0D || (byte >= 0x20 && byte <= 0x7F);
}

}  // namespace

int UnicodeToCp1258(uint16_t unit, uint8_t& byte) {
  if (unit < 0x100) {
    // Below 256 a byte only stands for itself where Windows-1258 agrees with Latin-1.
    if (unit < 0x80 || Cp1258High[unit - 0x80] == unit) {
      byte = static_cast<uint8_t>(unit);
      return 1;
    }
    return 0;
  }
  const Cp1258ReverseTable& reverse = Cp1258Reverse();
  const Cp1258ReversePair* begin = reverse.data();
  const Cp1258ReversePair* end = begin + reverse.size();
  // The search needs the table sorted by unit. It stops at the first pair not below the unit,
  // which may be a larger one or the end, hence the check that follows.
  const Cp1258ReversePair* it = std::lower_bound(
      begin, end, unit, [](const Cp1258ReversePair& p, uint16_t u) { return p.unit < u; });
  if (it == end || it->unit != unit) return 0;
  byte = it->byte;
  return 1;
}

int TextCharsetOf(int writtenCharset, int documentCodePage) {
  // Charsets 0 and 163 override the document's code page, while 1 and negative values keep it. Any
  // other charset gives ASCII, so 238 does so even in a 1252 document.
  int codePage = documentCodePage;
  if (writtenCharset == 0) codePage = 1252;
  if (writtenCharset == 163) codePage = 1258;
  if (writtenCharset > 0 && writtenCharset != 1 && writtenCharset != 163) return kAsciiTextCharset;
  if (codePage == 1252) return kCp1252TextCharset;
  return codePage == 1258 ? kCp1258TextCharset : kAsciiTextCharset;
}

void WriteUnicodeControlWord(ByteSink& sink, uint16_t unit) {
  char text[8];
  sink.PutString(text, FormatUnicodeControlWord(text, unit));
}

int RtfWriter::PutHexEscape(uint8_t byte) {
  Put('\\');
  Put('\'');
  Put(kHexDigits[byte >> 4]);
  return Put(kHexDigits[byte & 0x0F]);
}

int RtfWriter::WriteTextByte(uint8_t byte) {
  // Must come before lastKind_ changes, because DelimitControlWord acts only while the last item
  // is a control word.
  if (ContinuesControlWord(byte)) DelimitControlWord();
  lastKind_ = 1;
  if (IsPlainTextByte(byte)) {
    if (EscapeFlags[byte]) Put('\\');
    return ResultOfLastWrite(Put(byte));
  }
  spaceWritten_ = 0;
  return ResultOfLastWrite(PutHexEscape(byte));
}

int RtfWriter::WriteUnicodeChar(uint16_t unit, uint8_t fallback) {
  // One write for the word and its fallback: \u, five digits at most, \'hh.
  char text[12];
  int length = FormatUnicodeControlWord(text, unit);
  text[length++] = '\\';
  text[length++] = '\'';
  text[length++] = kHexDigits[fallback >> 4];
  text[length++] = kHexDigits[fallback & 0x0F];
  lastKind_ = 1;
  spaceWritten_ = 0;
  return ResultOfLastWrite(PutText(text, length));
}

int RtfWriter::WriteEscapedText(const char* text, int length, int clearsSpace) {
  // Empty text leaves the state alone, so a space due after a control word stays due.
  if (length <= 0) return ResultOfLastWrite(sink_.IsGood());
  if (lastKind_ != 1) {
    // Text that starts with a byte as itself: the byte that WriteTextByte would test.
    if (ContinuesControlWord(static_cast<uint8_t>(text[0]))) DelimitControlWord();
    lastKind_ = 1;
  }
  if (clearsSpace) spaceWritten_ = 0;
  return ResultOfLastWrite(PutText(text, length));
}

int RtfWriter::WriteSourceText(const RtfToken& token) {
  // A \uN character stays one, with its fallback, whatever code page would read a byte.
  if (token.kind == TokenKind::Text && token.sourceByte < 0 && token.isUnicode) {
    return WriteUnicodeChar(token.unit, token.byteValue);
  }
  if (token.kind != TokenKind::Text || token.sourceByte < 0) return WriteToken(token);
  const auto byte = static_cast<uint8_t>(token.sourceByte);
  // A raw byte of 0x80 or above is still hex-escaped by WriteTextByte. A letter that came as \'41
  // stays \'41 instead of becoming a bare "A".
  if (!token.sourceEscaped && byte != '\\' && byte != '{' && byte != '}') {
    return WriteTextByte(byte);
  }
  lastKind_ = 1;
  spaceWritten_ = 0;
  return ResultOfLastWrite(PutHexEscape(byte));
}

int RtfWriter::WriteControlWord(const char* name, int nameLength, const char* paramText) {
  return WriteWord(name, nameLength, paramText, false);
}

int RtfWriter::WriteWord(const char* name, int nameLength, const char* paramText, bool delimited) {
  // One write for the backslash, the name, the parameter and the delimiting space.
  char text[1 + kTokenNameSize + kTokenParamSize + 1];
  int length = 0;
  text[length++] = '\\';
  // The clamp here and the bounded length below keep the copies inside the buffer, even for a
  // parameter with no terminating zero.
  const int nameBytes = std::clamp(nameLength, 0, kTokenNameSize);
  std::memcpy(text + length, name, static_cast<size_t>(nameBytes));
  length += nameBytes;
  if (paramText != nullptr) {
    const size_t paramBytes = strnlen(paramText, kTokenParamSize);
    std::memcpy(text + length, paramText, paramBytes);
    length += static_cast<int>(paramBytes);
  }
  if (delimited) text[length++] = ' ';
  const int accepted = PutText(text, length);
  lastKind_ = 2;
  spaceWritten_ = delimited ? 1 : 0;
  // After a symbol such as \~ a letter cannot join the word, so no space will be due.
  lastWordHasLetters_ = nameLength > 0 && IsAsciiLetter(static_cast<uint8_t>(name[0]));
  return ResultOfLastWrite(accepted);
}

int RtfWriter::WriteToken(const RtfToken& token) {
  int result = WriteOk;
  switch (token.kind) {
    case TokenKind::Text:
      if (token.isUnicode && token.unit > 0xFF) {
        result = WriteUnicodeChar(token.unit, token.byteValue);
      } else {
        result = WriteTextByte(static_cast<uint8_t>(token.unit & 0xFF));
      }
      break;
    case TokenKind::ControlWord: {
      int nameLength = std::clamp(token.nameLength, 0, kTokenNameSize - 1);
      // Returns at once because WriteWord writes the delimiting space itself; going on to the code
      // after the switch would write a second one.
      return WriteWord(token.name, nameLength, token.hasParam ? token.paramText : nullptr,
                       token.spaceDelimited != 0);
    }
    case TokenKind::GroupOpen:
    case TokenKind::GroupClose:
      lastKind_ = 3;
      spaceWritten_ = 0;
      result = ResultOfLastWrite(Put(token.kind == TokenKind::GroupOpen ? '{' : '}'));
      break;
    case TokenKind::None:
      break;
  }
  if (token.spaceDelimited) {
    spaceWritten_ = 1;
    Put(' ');
  }
  return result;
}

}  // namespace lorvex
