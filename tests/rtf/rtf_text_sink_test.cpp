#include "rtf/rtf_text_sink.h"

#include <gtest/gtest.h>

#include <string>

#include "rtf/rtf_writer.h"
#include "writer_test_sink.h"

namespace lorvex {
namespace {

class RtfTextSinkTest : public ::testing::Test {
 protected:
  void SetUp() override { PrepareWriterTables(); }

  // Each member holds on to the one before it, so this order has to stay.
  StringTestSink out;
  RtfWriter writer{out};
  RtfTextSink sink{writer};
};

TEST_F(RtfTextSinkTest, PutUnit16TableOfCases) {
  struct Case {
    int rtfCharset;
    int unit;
    std::string want;
  };
  const Case kCases[] = {
      {163, 0x0102, "\\'c3"},
      {163, 0x20AB, "\\'fe"},
      {163, 0x00EA, "\\'ea"},
      {163, 0x1EA0, "\\u7840\\'3f"},
      {163, 0x0041, "A"},
      {163, 0x007B, "\\{"},
      // Latin-1 units whose Windows-1258 bytes are other characters (Đ, tilde, đ, ₫, C1).
      {163, 0x00D0, "\\u208\\'3f"},
      {163, 0x00DE, "\\u222\\'3f"},
      {163, 0x00F0, "\\u240\\'3f"},
      {163, 0x00FE, "\\u254\\'3f"},
      {163, 0x0080, "\\u128\\'3f"},
      {163, 0x00C3, "\\u195\\'3f"},
      {0, 0x0102, "\\u258\\'3f"},
      {0, 0x00E9, "\\'e9"},
      {0, 0x00D0, "\\'d0"},
      {0, 0x005C, "\\\\"},
      {0, 0xFFFF, "\\u65535\\'3f"},
      {0, 0x10041, "A"},  // low 16 bits only
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.rtfCharset << " " << c.unit);
    RtfToken word;  // "\\b ": a control word and its delimiter
    word.kind = TokenKind::ControlWord;
    word.name[0] = 'b';
    word.nameLength = 1;
    word.spaceDelimited = 1;
    // Leaves the writer's last kind at control word, so the 1 expected below must come from
    // PutUnit16. Clearing the bytes does not reset that state.
    writer.WriteToken(word);
    out.bytes.clear();
    sink.rtfCharset = c.rtfCharset;
    EXPECT_EQ(sink.PutUnit16(c.unit), 1);
    EXPECT_EQ(out.bytes, c.want);
    EXPECT_EQ(writer.lastKind(), 1);
  }
}

TEST_F(RtfTextSinkTest, UnicodeFormClearsSpaceMark) {
  RtfToken word;
  word.kind = TokenKind::ControlWord;
  word.name[0] = 'b';
  word.nameLength = 1;
  word.spaceDelimited = 1;
  writer.WriteToken(word);
  ASSERT_EQ(writer.spaceWritten(), 1);
  sink.PutUnit16(0x1EA0);
  EXPECT_EQ(writer.spaceWritten(), 0);
}

TEST_F(RtfTextSinkTest, PutByteEscapes) {
  EXPECT_EQ(sink.PutByte('}'), 1);
  EXPECT_EQ(sink.PutByte(0xE1), 1);
  EXPECT_EQ(out.bytes, "\\}\\'e1");
}

// Only -1 means "up to the terminator"; other negative lengths write nothing. A count goes past a
// zero byte, which becomes \'00.
TEST_F(RtfTextSinkTest, PutStringByLength) {
  struct Case {
    const char* label;
    const char* text;
    int length;
    std::string want;
  };
  const Case kCases[] = {
      {"terminated", "a{b", -1, "a\\{b"},          {"counted", "a\\b\xe2z", 4, "a\\\\b\\'e2"},
      {"counted_with_zero", "a\0b", 3, "a\\'00b"}, {"zero_length", "abc", 0, ""},
      {"other_negative", "abc", -5, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    out.bytes.clear();
    EXPECT_EQ(sink.PutString(c.text, c.length), 1);
    EXPECT_EQ(out.bytes, c.want);
  }
}

TEST(RtfTextSinkFailureTest, ReportsRefusedOutput) {
  PrepareWriterTables();
  StringTestSink out(3);
  RtfWriter writer(out);
  RtfTextSink sink(writer);
  EXPECT_EQ(sink.PutByte('a'), 1);
  EXPECT_EQ(sink.IsGood(), 1);
  EXPECT_EQ(sink.PutUnit16(0x1EA0), 0);
  EXPECT_EQ(sink.PutByte('b'), 0);
  EXPECT_EQ(sink.PutString("cd", -1), 0);
  EXPECT_EQ(sink.IsGood(), 0);
}

}  // namespace
}  // namespace lorvex
