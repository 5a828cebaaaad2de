/*
 * Feeds hand-built tokens, bytes and Unicode characters to an RtfWriter and compares the exact
 * bytes that arrive in a StringTestSink, together with the writer's own record of the last kind
 * written and of a delimiting space. The round trip instead lets RtfReader produce the tokens, so
 * whole documents are compared as text. The remaining tests check the escape flags and the
 * Windows-1258 lookup directly. PrepareWriterTables runs before any writing or lookup here, and
 * the round trip also calls PrepareKeywordIndex before it reads.
 */
#include "rtf/rtf_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rtf/control_word_table.h"
#include "rtf/rtf_reader.h"
#include "rtf/windows_code_pages.h"
#include "rtf/writer_tables.h"
#include "stream/mem_byte_source.h"
#include "writer_test_sink.h"

namespace lorvex {
namespace {

class RtfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { PrepareWriterTables(); }

  // Members are built in declaration order, so the sink exists when the writer's constructor
  // receives it; keep it first.
  StringTestSink sink;
  RtfWriter writer{sink};
};

// A null paramText leaves the token without a parameter. The name is copied without its
// terminator, so nameLength alone says where it ends; an empty name gives length 0, which is
// written as a lone backslash.
RtfToken ControlWord(const char* name, const char* paramText, int spaceDelimited) {
  RtfToken token;
  token.kind = TokenKind::ControlWord;
  token.nameLength = static_cast<int>(std::strlen(name));
  std::memcpy(token.name, name, token.nameLength);
  if (paramText != nullptr) {
    token.hasParam = 1;
    std::strcpy(token.paramText, paramText);
  }
  token.spaceDelimited = spaceDelimited;
  return token;
}

RtfToken Text(uint16_t unit, uint8_t byteValue, int isUnicode) {
  RtfToken token;
  token.kind = TokenKind::Text;
  token.unit = unit;
  token.byteValue = byteValue;
  token.isUnicode = isUnicode;
  return token;
}

TEST_F(RtfWriterTest, EscapesTextBytesTableOfCases) {
  struct Case {
    uint8_t byte;
    std::string want;
  };
  // Tab, line feed, carriage return and 0x7F pass through as they are. The other control bytes and
  // those from 0x80 up become \'xx with lower-case digits, so 0xAB gives \'ab.
  const Case kCases[] = {
      {0x41, "A"},     {0x7B, "\\{"},   {0x7D, "\\}"},   {0x5C, "\\\\"},  {0x20, " "},
      {0x09, "\t"},    {0x0A, "\n"},    {0x0D, "\r"},    {0x7F, "\x7f"},  {0x00, "\\'00"},
      {0x08, "\\'08"}, {0x0B, "\\'0b"}, {0x0C, "\\'0c"}, {0x0E, "\\'0e"}, {0x1F, "\\'1f"},
      {0x80, "\\'80"}, {0xAB, "\\'ab"}, {0xFF, "\\'ff"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    sink.bytes.clear();
    EXPECT_EQ(writer.WriteTextByte(c.byte), WriteOk);
    EXPECT_EQ(sink.bytes, c.want);
    // The kinds seen in these tests are 1 for text, 2 for a control word or symbol's word form,
    // and 3 for either group brace.
    EXPECT_EQ(writer.lastKind(), 1);
  }
}

TEST_F(RtfWriterTest, WritesUnicodeCharWithHexFallback) {
  // The number is unsigned decimal, so 65535 does not turn into -1. The fallback is written in hex
  // even where the byte would be plain text: 'A' gives \'41.
  writer.WriteUnicodeChar(7855, 0x3F);
  writer.WriteUnicodeChar(65535, 0xFF);
  writer.WriteUnicodeChar(0, 'A');
  EXPECT_EQ(sink.bytes, "\\u7855\\'3f\\u65535\\'ff\\u0\\'41");
  EXPECT_EQ(writer.lastKind(), 1);
  EXPECT_EQ(writer.spaceWritten(), 0);
}

TEST_F(RtfWriterTest, WritesControlWordWithParameterAndDelimitingSpace) {
  EXPECT_EQ(writer.WriteToken(ControlWord("fs", "-24", 1)), WriteOk);
  EXPECT_EQ(sink.bytes, "\\fs-24 ");
  EXPECT_EQ(writer.lastKind(), 2);
  EXPECT_EQ(writer.spaceWritten(), 1);

  sink.bytes.clear();
  writer.WriteToken(ControlWord("b", nullptr, 0));
  EXPECT_EQ(sink.bytes, "\\b");
  EXPECT_EQ(writer.lastKind(), 2);
  EXPECT_EQ(writer.spaceWritten(), 0);
}

TEST_F(RtfWriterTest, WritesControlSymbolsByNameLength) {
  struct Case {
    const char* label;
    RtfToken token;
    std::string want;
  };
  RtfToken zeroSymbol = ControlWord("", nullptr, 0);
  // strlen cannot count a zero byte, so the length is set by hand. With length 0 the same token
  // would mean the final backslash of the next case.
  zeroSymbol.nameLength = 1;  // the symbol is the zero byte
  RtfToken finalBackslash = ControlWord("", nullptr, 0);
  const Case kCases[] = {
      {"tilde", ControlWord("~", nullptr, 0), "\\~"},
      {"star", ControlWord("*", nullptr, 0), "\\*"},
      {"brace", ControlWord("{", nullptr, 0), "\\{"},
      {"zero_byte", zeroSymbol, std::string("\\\0", 2)},
      {"final_backslash", finalBackslash, "\\"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    sink.bytes.clear();
    writer.WriteToken(c.token);
    EXPECT_EQ(sink.bytes, c.want);
  }
}

TEST_F(RtfWriterTest, WritesTextTokensByTheirUnit) {
  struct Case {
    const char* label;
    RtfToken token;
    std::string want;
  };
  const Case kCases[] = {
      {"unicode_above_255", Text(0x0160, '?', 1), "\\u352\\'3f"},
      {"unicode_keeps_fallback", Text(7855, 0xE2, 1), "\\u7855\\'e2"},
      {"unicode_below_256", Text(0x00E2, 0xE2, 1), "\\'e2"},
      {"raw_byte", Text(0xE9, 0xE9, 0), "\\'e9"},
      {"brace_text", Text('{', '{', 0), "\\{"},
      {"closing_brace_text", Text('}', '}', 1), "\\}"},
      {"ascii", Text('x', 'x', 0), "x"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    sink.bytes.clear();
    writer.WriteToken(c.token);
    EXPECT_EQ(sink.bytes, c.want);
  }
}

TEST_F(RtfWriterTest, TracksLastKindAndSpaceAcrossTokens) {
  RtfToken open;
  open.kind = TokenKind::GroupOpen;
  RtfToken close;
  close.kind = TokenKind::GroupClose;

  writer.WriteToken(ControlWord("b", nullptr, 0));
  writer.WriteToken(Text('x', 'x', 0));
  EXPECT_EQ(writer.lastKind(), 1);  // text right after a word without its space: one is written
  EXPECT_EQ(writer.spaceWritten(), 1);

  writer.WriteToken(ControlWord("i", nullptr, 1));
  writer.WriteTextByte('y');  // an unchanged byte keeps the space mark
  EXPECT_EQ(writer.spaceWritten(), 1);
  writer.WriteToken(open);
  EXPECT_EQ(writer.lastKind(), 3);
  EXPECT_EQ(writer.spaceWritten(), 0);

  writer.WriteToken(ControlWord("i", nullptr, 1));
  writer.WriteTextByte(0xE9);  // an escape clears it
  EXPECT_EQ(writer.spaceWritten(), 0);
  writer.WriteToken(close);
  EXPECT_EQ(writer.lastKind(), 3);

  // A token left at its default kind writes nothing, so the expected bytes end with the closing
  // brace.
  RtfToken none;
  EXPECT_EQ(writer.WriteToken(none), WriteOk);
  EXPECT_EQ(sink.bytes, "\\b x\\i y{\\i \\'e9}");
}

TEST_F(RtfWriterTest, ReportsRefusedWrites) {
  // The brace and the letter use up both bytes of capacity. The sink then stays refused, so the
  // later calls of all three write methods must report failure and add nothing.
  StringTestSink full(2);
  RtfWriter limited(full);
  RtfToken open;
  open.kind = TokenKind::GroupOpen;
  EXPECT_EQ(limited.WriteToken(open), WriteOk);
  EXPECT_EQ(limited.WriteTextByte('a'), WriteOk);
  EXPECT_EQ(limited.WriteToken(open), WriteFailed);
  EXPECT_EQ(limited.WriteTextByte('a'), WriteFailed);
  EXPECT_EQ(limited.WriteUnicodeChar(300, '?'), WriteFailed);
  EXPECT_EQ(limited.WriteToken(ControlWord("par", nullptr, 0)), WriteFailed);
  EXPECT_EQ(full.bytes, "{a");
}

// Reads a document in conversion mode and writes every token back.
std::string CopyThroughReader(const std::string& rtf) {
  PrepareKeywordIndex();
  PrepareWriterTables();
  std::vector<uint8_t> input(rtf.begin(), rtf.end());
  MemByteSource source(input.data(), static_cast<int>(input.size()));
  RtfReader reader(source);
  StringTestSink sink;
  RtfWriter writer(sink);
  // The first token is fetched before the loop, and the next one after the current has been
  // written, because token() shows the reader's current token.
  reader.NextToken();
  while (reader.token().kind != TokenKind::None) {
    writer.WriteToken(reader.token());
    reader.NextToken();
  }
  return sink.bytes;
}

TEST(RtfWriterRoundTripTest, WritesReaderTokensBackTableOfCases) {
  struct Case {
    const char* label;
    std::string rtf;
    std::string want;
  };
  const Case kCases[] = {
      {"unchanged", R"({\rtf1\ansi\deff0 {\b bold}\par\fs-24 x\~y\-z})",
       R"({\rtf1\ansi\deff0 {\b bold}\par\fs-24 x\~y\-z})"},
      {"escaped_specials", R"(a\{b\}c\\d)", R"(a\{b\}c\\d)"},
      {"hex_lower_case", R"(\'E9\'e9)", R"(\'e9\'e9)"},
      {"raw_high_byte", "caf\xe9", R"(caf\'e9)"},
      {"unicode_with_fallback", R"(\u7855?\u7843\'e2)", R"(\u7855\'3f\u7843\'e2)"},
      {"line_breaks", "\\b\r\nX\r\nY", "\\b\r\nXY"},
      {"binary_data", R"(\bin3 {\}x)", R"(\bin3 \{\\\}x)"},
      {"final_backslash", "a\\", "a\\"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(CopyThroughReader(c.rtf), c.want);
  }
}

TEST(WriterTablesTest, EscapeOnlyBackslashAndBraces) {
  PrepareWriterTables();
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(EscapeFlags[b], b == '\\' || b == '{' || b == '}');
  }
}

TEST(WriterTablesTest, Cp1258ReverseFindsEveryDefinedByte) {
  PrepareWriterTables();
  for (int i = 0; i < 128; ++i) {
    if (i > 0) {
      // Equal neighbours are allowed, since undefined positions share the value 0x3F.
      EXPECT_LE(Cp1258Reverse()[i - 1].unit, Cp1258Reverse()[i].unit);
    }
    uint16_t unit = Cp1258High[i];
    if (unit == 0x3F) continue;  // undefined position
    SCOPED_TRACE(unit);
    uint8_t byte = 0;
    ASSERT_EQ(UnicodeToCp1258(unit, byte), 1);
    EXPECT_EQ(byte, 0x80 + i);
  }
}

TEST(WriterTablesTest, UnicodeToCp1258BelowAndAbove256) {
  PrepareWriterTables();
  struct Case {
    uint16_t unit;
    int found;
    uint8_t byte;
  };
  // U+0102 maps to byte 0xC3, so the Latin-1 letter U+00C3 has no byte of its own and must be
  // reported as not found.
  const Case kCases[] = {
      {0x0041, 1, 0x41},
      {0x007F, 1, 0x7F},
      {0x00EA, 1, 0xEA},
      {0x00E9, 1, 0xE9},
      {0x0102, 1, 0xC3},
      {0x20AB, 1, 0xFE},
      {0x0110, 1, 0xD0},
      {0x0303, 1, 0xDE},
      // Latin-1 letters whose bytes mean something else in Windows-1258, and C1 controls.
      {0x00D0, 0, 0},
      {0x00DE, 0, 0},
      {0x00F0, 0, 0},
      {0x00FE, 0, 0},
      {0x00C3, 0, 0},
      {0x0080, 0, 0},
      {0x009F, 0, 0},
      {0x1EA0, 0, 0},
      {0xFFFF, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.unit);
    uint8_t byte = 0;
    EXPECT_EQ(UnicodeToCp1258(c.unit, byte), c.found);
    if (c.found) {
      EXPECT_EQ(byte, c.byte);
    }
  }
}

}  // namespace
}  // namespace lorvex
