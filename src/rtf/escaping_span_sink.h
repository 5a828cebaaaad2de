// Text written straight into a buffer in the forms RtfWriter gives it, for an encoder that
// converts a span of text at a time: the bytes and units an RtfTextSink would take one by one.
#ifndef LORVEX_RTF_ESCAPING_SPAN_SINK_H_
#define LORVEX_RTF_ESCAPING_SPAN_SINK_H_

#include <array>
#include <cstdint>
#include <cstring>

#include "rtf/rtf_writer.h"
#include "rtf/writer_tables.h"

namespace lorvex {

// How a byte stands in RTF text: itself, a backslash and itself, or \'hh (which, like \u,
// means the last control word's delimiting space is no longer the last thing written).
struct ByteForm {
  char text[4];
  uint8_t length;
  uint8_t clearsSpace;
};

constexpr std::array<ByteForm, 256> ByteForms = [] {
  constexpr char kHex[] = "0123456789abcdef";
  std::array<ByteForm, 256> forms{};
  for (int b = 0; b < 256; ++b) {
    ByteForm& form = forms[b];
    const bool plain = b == 0x09 || b == 0x0A || b == 0x0D || (b >= 0x20 && b <= 0x7F);
    if (plain && EscapeFlags[b]) {
      form = {{'\\', static_cast<char>(b), 0, 0}, 2, 0};
    } else if (plain) {
      form = {{static_cast<char>(b), 0, 0, 0}, 1, 0};
    } else {
      form = {{'\\', '\'', kHex[b >> 4], kHex[b & 0x0F]}, 4, 1};
    }
  }
  return forms;
}();

struct EscapingSpanSink {
  // The most a character's writes take: three units as \u65535\'3f.
  static constexpr int kCharacterMargin = 48;

  char* cursor;
  int rtfCharset;       // how the output's reader reads a byte of the text: see TextCharset
  int clearsSpace = 0;  // something was written as \'hh or \u

  int PutByte(int byte) {
    const ByteForm& form = ByteForms[static_cast<uint8_t>(byte)];
    std::memcpy(cursor, form.text, 4);
    cursor += form.length;
    clearsSpace |= form.clearsSpace;
    return 1;
  }
  int PutUnit16(int unit) {
    const auto value = static_cast<uint16_t>(unit);
    if (IsOwnByte(rtfCharset, value)) return PutByte(value);
    uint8_t byte = 0;
    if (rtfCharset == kCp1258TextCharset && UnicodeToCp1258(value, byte)) return PutByte(byte);
    // "?" as the fallback: the character has no byte in the text's code page.
    cursor[0] = '\\';
    cursor[1] = 'u';
    cursor = PutDecimal(cursor + 2, value);
    std::memcpy(cursor, "\\'3f", 4);
    cursor += 4;
    clearsSpace = 1;
    return 1;
  }

 private:
  static char* PutDecimal(char* out, unsigned value) {
    char digits[5];
    int count = 0;
    do {
      digits[4 - count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    for (int i = 0; i < count; ++i) out[i] = digits[5 - count + i];
    return out + count;
  }
};

}  // namespace lorvex

#endif  // LORVEX_RTF_ESCAPING_SPAN_SINK_H_
