/*
 * Runs a table of patterns and names through MatchesWildcard and compares each answer with the
 * expected one. The rows do not depend on each other, so a further case needs just a further row.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <iterator>
#include <string>

namespace lorvex::cli {
namespace {

struct WildcardCase {
  const wchar_t* pattern;
  const wchar_t* name;
  bool matches;
};

// A pattern has to use up the whole name: *a*b*c takes xaxxbxxxc, but with one more x after the c
// nothing is left to match it.
const WildcardCase kWildcardCases[] = {
    {L"*.rtf", L"Quy\u1ebft \u0111\u1ecbnh s\u1ed1 5.rtf", true},
    {L"*.rtf", L"letter.RTF", true},  // Windows names ignore case
    {L"*.rtf", L"letter.rtfx", false},
    {L"*.rtf", L"letter.rtf.bak", false},
    {L"*.rtf", L".rtf", true},
    {L"*", L"anything at all", true},
    {L"*", L"", true},
    {L"?.rtf", L"a.rtf", true},
    {L"?.rtf", L"\u0111.rtf", true},  // one character, not one byte
    {L"?.rtf", L"ab.rtf", false},
    {L"b\u1ea3n*.rtf", L"b\u1ea3n sao 2.rtf", true},
    {L"b\u1ea3n*.rtf", L"B\u1ea2N sao.rtf", false},  // only ASCII letters fold
    {L"*a*b*c", L"xaxxbxxxc", true},
    {L"*a*b*c", L"xaxxbxxxcx", false},
    {L"a**b", L"ab", true},
    {L"*.*", L"noextension", false},
    {L"report-?-*.rtf", L"report-1-draft.rtf", true},
    {L"report-?-*.rtf", L"report--draft.rtf", false},
};

TEST(CommandLineTest, MatchesWildcardsAsWindowsNamesDo) {
  for (size_t i = 0; i < std::size(kWildcardCases); ++i) {
    const WildcardCase& c = kWildcardCases[i];
    // The trace gives the row number and the pattern's length because the wide strings cannot be
    // joined to a narrow one.
    SCOPED_TRACE("row " + std::to_string(i) + " (" + std::to_string(std::wcslen(c.pattern)) +
                 "-unit pattern)");
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches);
  }
}

}  // namespace
}  // namespace lorvex::cli
