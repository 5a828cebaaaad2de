// The extraction's text, bytes or 16-bit units, written with the chosen line ends: units
// through a plain-text output (which encodes and may compose them), bytes as they are.
#ifndef LORVEX_API_EXTRACTED_TEXT_SINK_H_
#define LORVEX_API_EXTRACTED_TEXT_SINK_H_

#include "charset/codecs/ucs2_codec.h"
#include "charset/plain_text.h"
#include "stream/byte_sink.h"

namespace lorvex {

class ExtractedTextSink final : public ByteSink {
 public:
  // units null: the extraction gives bytes, written to bytes as they are; else units writes
  // to bytes. Both stay the caller's.
  ExtractedTextSink(ByteSink& bytes, TextOutput* units, bool crlf);

  int PutByte(int byte) override { return Take(byte & 0xFF); }
  int PutUnit16(int unit) override { return Take(unit & 0xFFFF); }
  int PutString(const char* text, int length) override;
  int IsGood() override { return bytes_.IsGood(); }
  // Writes what is held back; the sink's status after it.
  int Close() override;

 private:
  int Take(int value);
  int Write(int value);

  ByteSink& bytes_;
  TextOutput* units_;
  bool crlf_;
  bool heldReturn_ = false;
  Ucs2Codec lookUp_;  // the repertoire code of a unit, which composition works on
};

}  // namespace lorvex

#endif  // LORVEX_API_EXTRACTED_TEXT_SINK_H_
