#include "api/extract_text.h"

#include "lorvex.h"
#include "platform/code_page.h"
#include "rtf/rtf_reader.h"
#include "rtf/windows_code_pages.h"

namespace lorvex {
namespace {

constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
// Symbol fonts put their glyphs in the private use area, as Windows does for code page 42.
constexpr uint16_t kSymbolPrivateBase = 0xF000;

// Requires: byte >= 0x80, a raw byte of the given code page.
uint16_t HighByteToUnit(int codePage, uint8_t byte) {
  switch (codePage) {
    case 1250:
      return Cp1250High[byte - 0x80];
    case 1252:
      return Cp1252High[byte - 0x80];
    case 1258:
      return Cp1258High[byte - 0x80];
    case kSymbolCodePage:
      return static_cast<uint16_t>(kSymbolPrivateBase + byte);
    default: {
      uint16_t unit = byte;
      CodePageByteToUnit(codePage, byte, unit);
      return unit;
    }
  }
}

}  // namespace

int ExtractText(ByteSource& input, ByteSink& output, int wideOutput) {
  RtfReader reader(input);
  reader.SetPlainTextMode(1);
  reader.SetSymbolFontCodePage(kSymbolCodePage);
  // A first token read with a complaint counts as any later one: the text after it is still
  // extracted.
  for (reader.NextToken(); reader.token().kind != TokenKind::None && !reader.AllocationFailed();
       reader.NextToken()) {
    const RtfToken& token = reader.token();
    if (token.kind != TokenKind::Text || reader.destination() != RtfDestination::Normal ||
        reader.inBinary()) {
      continue;
    }
    int value;
    if (wideOutput) {
      value = (token.isUnicode || token.unit < 0x80)
                  ? token.unit
                  : HighByteToUnit(reader.codePage(), static_cast<uint8_t>(token.unit));
      output.PutUnit16(value);
      if (value == kCarriageReturn) output.PutUnit16(kLineFeed);
    } else {
      value = (token.isUnicode && token.unit >= 256) ? token.byteValue : (token.unit & 0xFF);
      output.PutByte(value);
      if (value == kCarriageReturn) output.PutByte(kLineFeed);
    }
  }
  if (reader.AllocationFailed()) return LORVEX_NO_MEMORY;
  return output.IsGood() ? LORVEX_OK : LORVEX_WRITE_FAILED;
}

}  // namespace lorvex
