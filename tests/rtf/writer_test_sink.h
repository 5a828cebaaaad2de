// A ByteSink into a string for the writer tests, with an optional capacity after which every
// write is refused (stickily, as the library's sinks do).
#ifndef LORVEX_TESTS_RTF_WRITER_TEST_SINK_H_
#define LORVEX_TESTS_RTF_WRITER_TEST_SINK_H_

#include <cstddef>
#include <string>

#include "stream/byte_sink.h"

namespace lorvex {

class StringTestSink final : public ByteSink {
 public:
  explicit StringTestSink(size_t capacity = std::string::npos) : capacity_(capacity) {}

  int PutByte(int byte) override { return Put(static_cast<char>(byte)); }
  int PutUnit16(int unit) override {
    Put(static_cast<char>(unit & 0xFF));
    return Put(static_cast<char>((unit >> 8) & 0xFF));
  }
  int PutString(const char* text, int length) override {
    if (length == -1) {
      for (const char* p = text; *p != '\0'; ++p) Put(*p);
    } else {
      for (int i = 0; i < length; ++i) Put(text[i]);
    }
    return good_;
  }
  int IsGood() override { return good_; }
  int Close() override { return 1; }

  std::string bytes;

 private:
  int Put(char c) {
    if (good_ && bytes.size() < capacity_) {
      bytes.push_back(c);
    } else {
      good_ = 0;
    }
    return good_;
  }

  size_t capacity_;
  int good_ = 1;
};

}  // namespace lorvex

#endif  // LORVEX_TESTS_RTF_WRITER_TEST_SINK_H_
