#include "rtf/rtf_text_sink.h"

#include <cstdint>

namespace lorvex {

int RtfTextSink::PutWideUnit(uint16_t value) {
  uint8_t byte = 0;
  if (rtfCharset == kCp1258TextCharset && UnicodeToCp1258(value, byte)) return PutByte(byte);
  // "?" as the fallback: the character has no byte in the text's code page.
  return writer.WriteUnicodeChar(value, '?') == WriteOk ? 1 : 0;
}

int RtfTextSink::PutString(const char* text, int length) {
  if (length == -1) {
    for (const char* p = text; *p != '\0'; ++p) writer.WriteTextByte(static_cast<uint8_t>(*p));
  } else {
    for (int i = 0; i < length; ++i) writer.WriteTextByte(static_cast<uint8_t>(text[i]));
  }
  return writer.sink().IsGood();
}

int RtfTextSink::IsGood() { return writer.sink().IsGood(); }

}  // namespace lorvex
