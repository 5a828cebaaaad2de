// Output stream interface of the writer and encoders.
//
// Writes return 1 when written, 0 when refused. A refused write is sticky: every later write
// is refused too and IsGood() returns 0; callers test IsGood() once, at the end. 16-bit units
// are written as two bytes, low byte first.
#ifndef LORVEX_STREAM_BYTE_SINK_H_
#define LORVEX_STREAM_BYTE_SINK_H_

#include <cstdint>

namespace lorvex {

class ByteSink {
 public:
  virtual int PutByte(int byte) = 0;    // low 8 bits used
  virtual int PutUnit16(int unit) = 0;  // low 16 bits used
  // length -1: up to the text's terminating zero byte (not written).
  virtual int PutString(const char* text, int length) = 0;
  virtual int IsGood() = 0;
  virtual int Close() = 0;

 protected:
  ~ByteSink() = default;
};

}  // namespace lorvex

#endif  // LORVEX_STREAM_BYTE_SINK_H_
