// Input stream interface of the readers and decoders.
//
// Reads return 1 when a byte or unit was delivered, 0 when none was (the output argument is
// then left unchanged). "End" shows in two ways that callers must both test: the result of a
// read, and AtEnd() (a counted memory source reports its end with the read that delivers the
// last byte, a file source only after a read found nothing). Mark() returning 0 means no
// lookahead is possible. 16-bit units are two bytes, low byte first.
#ifndef LORVEX_STREAM_BYTE_SOURCE_H_
#define LORVEX_STREAM_BYTE_SOURCE_H_

#include <cstdint>

namespace lorvex {

class ByteSource {
 public:
  virtual int GetByte(uint8_t& out) = 0;
  virtual int PeekByte(uint8_t& out) = 0;
  // Gives back the byte just read (low 8 bits used); only one byte of push-back is guaranteed.
  virtual int UngetByte(int byte) = 0;
  virtual int GetUnit16(uint16_t& out) = 0;
  virtual int PeekUnit16(uint16_t& out) = 0;
  virtual int Mark() = 0;
  // Returns to the last Mark(); the mark stays valid. 0 when there is no mark to return to.
  virtual int Reset() = 0;
  virtual int AtEnd() = 0;
  virtual int Close() = 0;

 protected:
  // Streams are created and destroyed by code that knows their concrete type.
  ~ByteSource() = default;
};

}  // namespace lorvex

#endif  // LORVEX_STREAM_BYTE_SOURCE_H_
