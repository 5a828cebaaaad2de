// The text source: values of text tokens as a byte or unit stream, run ends, and the join
// lookahead on the reader.
#include "api/rtf_text_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/codec_set.h"
#include "lorvex.h"
#include "rtf/rtf_reader.h"
#include "stream/mem_byte_source.h"
#include "testing/no_mark_source.h"

namespace lorvex {
namespace {

// A reader over an RTF text, standing at its first token, and a text source over it.
class TextSourceFixture {
 public:
  // Reads from the given source if there is one, and rtf then plays no part; otherwise from the
  // fixture's own copy of rtf. A given source must outlive the fixture.
  explicit TextSourceFixture(const std::string& rtf, ByteSource* source = nullptr)
      : bytes_(rtf.begin(), rtf.end()),
        memory_(bytes_.data(), static_cast<int>(bytes_.size())),
        reader(source != nullptr ? *source : memory_),
        text(reader) {
    // The static makes InitLorvex run once, with the first fixture, before the first NextToken.
    static const int initialized = InitLorvex();
    (void)initialized;
    reader.NextToken();
  }

  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  // Members are initialised in the order they are declared: memory_ is built on bytes_, reader on
  // memory_ and text on reader. Moving the public ones up would give the reader a source not yet
  // built.
  std::vector<uint8_t> bytes_;
  MemByteSource memory_;

 public:
  RtfReader reader;
  RtfTextSource text;
};

// The set is built on the first call, which in each test comes after a fixture has run InitLorvex,
// and it lives on, so the tests share its codecs and own none.
CharsetCodec* Codec(CharsetId id) {
  static CodecSet codecs;
  return codecs.GetCodec(id);
}

TEST(RtfTextSourceTest, ByteRunDeliversTheUnitOfUnicodeCharactersBelow256) {
  TextSourceFixture f(R"(\u233?\u233\'41)");
  f.text.BeginRun(0, 0, LORVEX_TCVN3, Codec(LORVEX_TCVN3));
  uint8_t b = 0;
  ASSERT_EQ(f.text.GetByte(b), 1);
  EXPECT_EQ(b, 0xE9) << "the character, not its fallback";
  ASSERT_EQ(f.text.PeekByte(b), 1);
  EXPECT_EQ(b, 0xE9);
  ASSERT_EQ(f.text.PeekByte(b), 1) << "a second peek sees the same unit";
  EXPECT_EQ(b, 0xE9);
  ASSERT_EQ(f.text.GetByte(b), 1);
  EXPECT_EQ(b, 0xE9);
  // Only two bytes come from the text: the fallbacks ? and \'41 go with their characters and are
  // not text of their own.
  EXPECT_EQ(f.text.GetByte(b), 0);
  EXPECT_NE(f.text.AtEnd(), 0);
}

TEST(RtfTextSourceTest, RawWindows1252ByteAsUnitAndAsByte) {
  TextSourceFixture units(R"(\'80)");
  // With 1, 1 a raw byte is read as a unit, here through Windows-1252; the run begun with 0, 1 in
  // the next test stops at one.
  units.text.BeginRun(1, 1, LORVEX_UNI_COMP, Codec(LORVEX_UNI_COMP));
  uint16_t u = 0;
  ASSERT_EQ(units.text.GetUnit16(u), 1);
  EXPECT_EQ(u, 0x20AC);

  TextSourceFixture bytes(R"(\'80)");
  bytes.text.BeginRun(0, 0, LORVEX_TCVN3, Codec(LORVEX_TCVN3));
  uint8_t b = 0;
  ASSERT_EQ(bytes.text.GetByte(b), 1);
  EXPECT_EQ(b, 0x80);
}

TEST(RtfTextSourceTest, ByteRunEndsAtControlWordAndAtWideCharacter) {
  TextSourceFixture f(R"(ab\u7843?c{\b d})");
  f.text.BeginRun(0, 0, LORVEX_TCVN3, Codec(LORVEX_TCVN3));
  uint8_t b = 0;
  ASSERT_EQ(f.text.GetByte(b), 1);
  ASSERT_EQ(f.text.GetByte(b), 1);
  // 7843 does not fit a byte, so the run ends before it and the reader stays on that token.
  EXPECT_EQ(f.text.GetByte(b), 0);
  EXPECT_EQ(b, 'b') << "a refused get leaves the output alone";
  EXPECT_EQ(f.reader.token().unit, 7843);

  // A new run starts at the token that ended the last one, so the refused character is not lost.
  f.text.BeginRun(0, 1, LORVEX_UNI_COMP, Codec(LORVEX_UNI_COMP));
  uint16_t u = 0;
  ASSERT_EQ(f.text.GetUnit16(u), 1);
  EXPECT_EQ(u, 7843);
  EXPECT_NE(f.text.AtEnd(), 0) << "the raw byte after it belongs to a byte run";
  EXPECT_EQ(f.reader.token().unit, 'c');
}

TEST(RtfTextSourceTest, MarkAndResetRefusedUngetGivesBack) {
  TextSourceFixture f("ab");
  f.text.BeginRun(0, 0, LORVEX_TCVN3, Codec(LORVEX_TCVN3));
  EXPECT_EQ(f.text.Mark(), 0);
  EXPECT_EQ(f.text.Reset(), 0);
  EXPECT_EQ(f.text.Close(), 1);
  uint8_t b = 0;
  ASSERT_EQ(f.text.GetByte(b), 1);
  // The byte given back need not be the one read: z comes out in place of a, and then b follows as
  // if nothing had happened.
  EXPECT_EQ(f.text.UngetByte('z'), 1);
  ASSERT_EQ(f.text.GetByte(b), 1);
  EXPECT_EQ(b, 'z');
  ASSERT_EQ(f.text.GetByte(b), 1);
  EXPECT_EQ(b, 'b');
}

TEST(RtfTextSourceTest, JoinsMarkBeyondGroupAndRecognisesItsToken) {
  // The line break after {\b is a text token of its own in conversion mode; only the mark
  // behind it is the joined token.
  TextSourceFixture f("a{\\b\n\\u769?}");
  f.text.BeginRun(1, 1, LORVEX_UNI_COMP, Codec(LORVEX_UNI_COMP));
  uint16_t u = 0;
  ASSERT_EQ(f.text.GetUnit16(u), 1);
  ASSERT_EQ(f.text.PeekUnit16(u), 1);
  EXPECT_EQ(u, 0x0301);
  EXPECT_EQ(f.reader.token().kind, TokenKind::GroupOpen) << "the reader is back where it was";
  // Takes the mark from the lookahead and leaves the reader at the open brace, so the reader will
  // still meet \b, the line break and the mark itself.
  ASSERT_EQ(f.text.GetUnit16(u), 1);
  EXPECT_NE(f.text.AtEnd(), 0) << "the mark joins nothing more";

  f.reader.NextToken();  // \b
  f.reader.NextToken();  // the line break
  ASSERT_EQ(f.reader.token().kind, TokenKind::Text);
  EXPECT_EQ(f.reader.token().unit, '\n');
  EXPECT_EQ(f.text.AtJoinedToken(), 0);
  f.reader.NextToken();
  EXPECT_EQ(f.reader.token().unit, 0x0301);
  // The mark was already delivered in the run; this is how its token is told from text still to be
  // read.
  EXPECT_EQ(f.text.AtJoinedToken(), 1);
}

// In VNI the byte F9 is an accent that would join the a, but \tab puts a character between them.
TEST(RtfTextSourceTest, NoJoinAcrossCharacterControlWord) {
  TextSourceFixture f(R"(a\tab \'f9)");
  f.text.BeginRun(0, 0, LORVEX_VNI, Codec(LORVEX_VNI));
  uint8_t b = 0;
  ASSERT_EQ(f.text.GetByte(b), 1);
  EXPECT_NE(f.text.AtEnd(), 0);
  EXPECT_EQ(f.text.hasJoined, 0);
}

TEST(RtfTextSourceTest, NoJoinWhenTheReaderCannotLookAhead) {
  std::string rtf = R"(a{\b \u769?})";
  std::vector<uint8_t> bytes(rtf.begin(), rtf.end());
  MemByteSource memory(bytes.data(), static_cast<int>(bytes.size()));
  testing::NoMarkSource noMark(memory);
  // The empty text is unused: the reader takes its bytes from noMark, declared before f so that it
  // is destroyed after it.
  TextSourceFixture f("", &noMark);
  f.text.BeginRun(1, 1, LORVEX_UNI_COMP, Codec(LORVEX_UNI_COMP));
  uint16_t u = 0;
  ASSERT_EQ(f.text.GetUnit16(u), 1);
  EXPECT_NE(f.text.AtEnd(), 0);
  EXPECT_EQ(f.reader.token().kind, TokenKind::GroupOpen);
  f.reader.NextToken();
  EXPECT_EQ(f.reader.token().kind, TokenKind::ControlWord) << "the reader was not moved";
}

}  // namespace
}  // namespace lorvex
