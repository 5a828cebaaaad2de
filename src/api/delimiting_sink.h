// The sink of a run of text: the RTF text sink, preceded by the delimiting space that a control
// word written just before needs when the run's first byte would otherwise continue it (an
// input ⟨\b\'b8⟩ converted to VNI must not come out as ⟨\ba\'f9⟩).
#ifndef LORVEX_API_DELIMITING_SINK_H_
#define LORVEX_API_DELIMITING_SINK_H_

#include "rtf/rtf_text_sink.h"
#include "rtf/rtf_writer.h"
#include "stream/byte_sink.h"

namespace lorvex {

// A byte that, written right after a control word, would be read as part of it (a letter, a
// digit, the sign of a parameter) or as its delimiter (a space).
int ContinuesControlWord(int byte);

// Writes the space that ends the writer's last control word when the next text byte needs
// it. Requires: the last thing written was a control word that has letters and no delimiter.
void DelimitControlWord(RtfWriter& writer, int nextByte);

class DelimitingSink final : public ByteSink {
 public:
  explicit DelimitingSink(RtfTextSink& text) : text_(text) {}

  // armed: the run follows a control word that has letters and was written without its space.
  void Arm(int armed) { armed_ = armed; }

  int PutByte(int byte) override {
    if (armed_) Delimit(byte & 0xFF);
    return text_.PutByte(byte);
  }
  int PutUnit16(int unit) override {
    // Only units below 0x80 can come out as a plain byte.
    if (armed_) Delimit((unit & 0xFFFF) < 0x80 ? unit & 0x7F : 0x80);
    return text_.PutUnit16(unit);
  }
  int PutString(const char* text, int length) override;
  int IsGood() override { return text_.IsGood(); }
  int Close() override { return 1; }

 private:
  void Delimit(int firstByte) {
    armed_ = 0;
    DelimitControlWord(text_.writer, firstByte);
  }

  RtfTextSink& text_;
  int armed_ = 0;
};

}  // namespace lorvex

#endif  // LORVEX_API_DELIMITING_SINK_H_
