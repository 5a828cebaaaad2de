// A ByteSink that appends to a growable string; it never refuses a write.
#ifndef LORVEX_TOOLS_STRING_BYTE_SINK_H_
#define LORVEX_TOOLS_STRING_BYTE_SINK_H_

#include <string>

#include "stream/byte_sink.h"

namespace lorvex::cli {

class StringByteSink final : public ByteSink {
 public:
  int PutByte(int byte) override;
  int PutUnit16(int unit) override;
  int PutString(const char* text, int length) override;
  int IsGood() override { return 1; }
  int Close() override { return 1; }

  const std::string& data() const { return data_; }

 private:
  std::string data_;
};

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_STRING_BYTE_SINK_H_
