/*
 * Feeds text byte by byte to ViqrEvidence and checks both the number of marks and the verdict
 * drawn from them.
 */
#include "detect/viqr_evidence.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvex {
namespace {

struct TextCase {
  const char* text;
  bool viqr;
  int marks;
};

const TextCase kTextCases[] = {
    {"Vie^.t Nam", true, 2},
    {"ddu+o+`ng", true, 4},  // dd, u+, o+, the tone before n
    {"Nguye^~n Va(n Ba'y", true, 4},
    {"Ho^` Chi' Minh", false, 1},  // a tone at the word's end joins nothing
    {"You're right, isn't it? Yes.", false, 1},
    {"e.g. www.example.com", false, 2},  // tone-like dots alone never decide
    {"C++ and x^2 (a)", false, 0},
    {"", false, 0},
};

TEST(ViqrEvidenceTest, CountsMarksAndTellsVietnameseFromEnglish) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.text);
    // Marks add up over the Feed calls, so each case starts with a new object.
    ViqrEvidence evidence;
    for (const char* p = c.text; *p != 0; ++p) evidence.Feed(static_cast<uint8_t>(*p));
    EXPECT_EQ(evidence.SaysViqr(), c.viqr);
    EXPECT_EQ(evidence.Marks(), c.marks);
  }
}

// Expecting more than 0 marks proves that the text does hold one, as in "cafe^"; 500 rounds of 23
// plain characters must then outweigh it.
TEST(ViqrEvidenceTest, FewMarksInALongEnglishTextDoNotDecide) {
  ViqrEvidence evidence;
  const std::string text = "Caf^e or the cafe^ menu: ";
  for (char c : text) evidence.Feed(static_cast<uint8_t>(c));
  for (int i = 0; i < 500; ++i) {
    // A std::string leaves out the final 0 that a loop over the bare literal would feed as well.
    for (char c : std::string("plain words of English ")) evidence.Feed(static_cast<uint8_t>(c));
  }
  EXPECT_GT(evidence.Marks(), 0);
  EXPECT_FALSE(evidence.SaysViqr());
}

}  // namespace
}  // namespace lorvex
