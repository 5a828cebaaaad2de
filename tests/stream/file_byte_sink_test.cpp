#include "stream/file_byte_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace lorvex {
namespace {

std::string Contents(FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  int c;
  while ((c = std::fgetc(file)) != EOF) text += static_cast<char>(c);
  return text;
}

TEST(FileByteSinkTest, WritesBytesUnitsLowByteFirstAndStrings) {
  FILE* file = std::tmpfile();
  FileByteSink sink;
  sink.Attach(file);
  EXPECT_EQ(sink.PutByte(0x141), 1);
  EXPECT_EQ(sink.PutUnit16(0x1EA3), 1);
  EXPECT_EQ(sink.PutString("bc", -1), 1);
  EXPECT_EQ(sink.PutString("d\0e!", 3), 1);
  EXPECT_EQ(sink.PutString("", 0), 1);
  EXPECT_EQ(sink.IsGood(), 1);
  EXPECT_EQ(sink.Flush(), 1);
  EXPECT_EQ(Contents(file), std::string("A\xA3\x1E"
                                        "bcd\0e",
                                        8));
  std::fclose(file);
}

TEST(FileByteSinkTest, RefusedFlushIsStickyAndWithoutStreamEverythingIsRefused) {
  FileByteSink unattached;
  EXPECT_EQ(unattached.PutByte('a'), 0);
  EXPECT_EQ(unattached.PutString("a", 1), 0);
  EXPECT_EQ(unattached.Room(), 0);
  EXPECT_EQ(unattached.Flush(), 0);
  EXPECT_EQ(unattached.IsGood(), 0);

#if defined(__linux__)
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);
  FileByteSink sink;
  sink.Attach(full);
  // The byte waits in the sink's buffer: the device refuses it only at the flush.
  EXPECT_EQ(sink.PutByte('a'), 1);
  EXPECT_EQ(sink.IsGood(), 1);
  EXPECT_EQ(sink.Flush(), 0);
  EXPECT_EQ(sink.WriteErrno(), ENOSPC);
  EXPECT_EQ(sink.IsGood(), 0);
  EXPECT_EQ(sink.Room(), 0);
  EXPECT_EQ(sink.PutByte('a'), 0);
  EXPECT_EQ(sink.PutString("bc", -1), 0);
  EXPECT_EQ(sink.PutString("bc", 2), 0);
  EXPECT_EQ(sink.PutUnit16(0x41), 0);
  EXPECT_EQ(sink.Flush(), 0);
  EXPECT_EQ(sink.IsGood(), 0);
  EXPECT_EQ(sink.Close(), 0);
#endif
}

}  // namespace
}  // namespace lorvex
