// A test source that passes every read through to another source but cannot mark a position,
// so code that needs lookahead has to do without it.
#ifndef LORVEX_TESTS_TESTING_NO_MARK_SOURCE_H_
#define LORVEX_TESTS_TESTING_NO_MARK_SOURCE_H_

#include <cstdint>

#include "stream/byte_source.h"

namespace lorvex::testing {

class NoMarkSource final : public ByteSource {
 public:
  explicit NoMarkSource(ByteSource& inner) : inner_(inner) {}
  int GetByte(uint8_t& out) override { return inner_.GetByte(out); }
  int PeekByte(uint8_t& out) override { return inner_.PeekByte(out); }
  int UngetByte(int byte) override { return inner_.UngetByte(byte); }
  int GetUnit16(uint16_t& out) override { return inner_.GetUnit16(out); }
  int PeekUnit16(uint16_t& out) override { return inner_.PeekUnit16(out); }
  int Mark() override { return 0; }
  int Reset() override { return 0; }
  int AtEnd() override { return inner_.AtEnd(); }
  int Close() override { return 1; }

 private:
  ByteSource& inner_;
};

}  // namespace lorvex::testing

#endif  // LORVEX_TESTS_TESTING_NO_MARK_SOURCE_H_
