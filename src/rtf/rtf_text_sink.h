// A ByteSink whose writes go through the writer's escaping, so that an encoder that knows
// nothing of RTF produces RTF text.
#ifndef LORVEX_RTF_RTF_TEXT_SINK_H_
#define LORVEX_RTF_RTF_TEXT_SINK_H_

#include <cstdint>

#include "rtf/rtf_writer.h"
#include "stream/byte_sink.h"

namespace lorvex {

class RtfTextSink final : public ByteSink {
 public:
  explicit RtfTextSink(RtfWriter& writer) : writer(writer) {}

  // Inline, for the run loop made for this class.
  int PutByte(int byte) override {
    return writer.WriteTextByte(static_cast<uint8_t>(byte)) == WriteOk ? 1 : 0;
  }
  int PutUnit16(int unit) override {
    if (IsOwnByte(rtfCharset, static_cast<uint16_t>(unit))) return PutByte(unit);
    return PutWideUnit(static_cast<uint16_t>(unit));
  }
  int PutString(const char* text, int length) override;
  int IsGood() override;
  int Close() override { return 1; }

  RtfWriter& writer;
  int rtfCharset = kCp1252TextCharset;  // how the output reads a byte: see TextCharsetOf

 private:
  // A unit that is no byte of the target: a Windows-1258 byte, or \uN with a fallback.
  int PutWideUnit(uint16_t value);
};

}  // namespace lorvex

#endif  // LORVEX_RTF_RTF_TEXT_SINK_H_
