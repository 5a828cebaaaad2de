// A ByteSink whose writes go through the writer's escaping, so that an encoder that knows
// nothing of RTF produces RTF text.
#ifndef LORVEX_RTF_RTF_TEXT_SINK_H_
#define LORVEX_RTF_RTF_TEXT_SINK_H_

#include "rtf/rtf_writer.h"
#include "stream/byte_sink.h"

namespace lorvex {

class RtfTextSink final : public ByteSink {
 public:
  explicit RtfTextSink(RtfWriter& writer) : writer(writer) {}

  int PutByte(int byte) override;
  int PutUnit16(int unit) override;
  int PutString(const char* text, int length) override;
  int IsGood() override;
  int Close() override { return 1; }

  RtfWriter& writer;
  int rtfCharset = 0;  // 163: write 16-bit values as Windows-1258 bytes where it has them
};

}  // namespace lorvex

#endif  // LORVEX_RTF_RTF_TEXT_SINK_H_
