/*
 * Checks where a piece of text may be cut without splitting a character, and which form of text
 * each charset counts as. WholeCharacters gets a text and its form, and TextFormOf gives such a
 * form for a charset number.
 */
#include "console_sink.h"

#include <gtest/gtest.h>

#include <string>

#include "lorvex.h"

namespace lorvex::cli {
namespace {

// The field whole counts bytes, not characters: an a followed by the lone lead byte C3 gives 1.
struct CutCase {
  const char* name;
  std::string text;
  TextForm form;
  size_t whole;
};

// Texts with NUL bytes state their length, since a plain literal would end at the first NUL. The
// bytes 3D D8 are the unit D83D, a high surrogate, which is held back until its low half follows.
const CutCase kCutCases[] = {
    {"ascii", "abc", TextForm::Utf8, 3},
    {"empty", "", TextForm::Utf8, 0},
    {"two_byte_complete", "a\xC3\xA1", TextForm::Utf8, 3},
    {"two_byte_lead_only", "a\xC3", TextForm::Utf8, 1},
    {"three_byte_complete", "\xE1\xBA\xBF", TextForm::Utf8, 3},  // ế
    {"three_byte_one_short", "x\xE1\xBA", TextForm::Utf8, 1},
    {"three_byte_lead_only", "x\xE1", TextForm::Utf8, 1},
    {"four_byte_complete", "\xF0\x9F\x98\x80", TextForm::Utf8, 4},
    {"four_byte_one_short", "ab\xF0\x9F\x98", TextForm::Utf8, 2},
    {"stray_continuations", "\x80\x80", TextForm::Utf8, 2},  // no character to wait for
    {"utf16_whole_units", std::string("a\0b\0", 4), TextForm::Utf16Le, 4},
    {"utf16_odd_byte", std::string("a\0b", 3), TextForm::Utf16Le, 2},
    {"utf16_high_surrogate_last", std::string("a\0\x3D\xD8", 4), TextForm::Utf16Le, 2},
    {"utf16_pair", std::string("\x3D\xD8\x00\xDE", 4), TextForm::Utf16Le, 4},
};

TEST(ConsoleSinkTest, CutsPiecesBetweenCharacters) {
  for (const CutCase& c : kCutCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WholeCharacters(c.text, c.form), c.whole);
  }
}

TEST(ConsoleSinkTest, UnicodeFormsOfTheCharsets) {
  EXPECT_EQ(TextFormOf(LORVEX_UTF8), TextForm::Utf8);
  EXPECT_EQ(TextFormOf(LORVEX_UNICODE), TextForm::Utf16Le);
  EXPECT_EQ(TextFormOf(LORVEX_UNI_COMP), TextForm::Utf16Le);
  for (int charset : {LORVEX_TCVN3, LORVEX_VNI, LORVEX_VIQR, LORVEX_NCR_DEC, LORVEX_WINCP_1258}) {
    EXPECT_EQ(TextFormOf(charset), TextForm::Bytes) << charset;
  }
}

}  // namespace
}  // namespace lorvex::cli
