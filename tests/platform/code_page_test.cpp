#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/code_page_tables.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

using lorvex::CodePageByteToUnit;
using lorvex::kCodePageTableCount;
using lorvex::kCodePageTables;

TEST(CodePageTablesTest, AreOrderedByCodePageEachOnce) {
  for (size_t i = 1; i < kCodePageTableCount; ++i) {
    EXPECT_LT(kCodePageTables[i - 1].codePage, kCodePageTables[i].codePage) << "table " << i;
  }
}

TEST(CodePageTablesTest, CoverThePagesThatDocumentsName) {
  for (int page : {437, 850, 852, 866, 874, 932, 936, 949, 950, 1251, 1253, 1254, 1255, 1256, 1257,
                   1361, 10000}) {
    EXPECT_NE(lorvex::FindCodePageTable(page), nullptr) << page;
  }
  EXPECT_EQ(lorvex::FindCodePageTable(0), nullptr);
  EXPECT_EQ(lorvex::FindCodePageTable(65001), nullptr);
}

// The contract of the platform conversion, on either side: the tables here, Windows there.
TEST(CodePageByteToUnitTest, ConvertsOneByteAndLeavesUnitAloneWhenItCannot) {
  struct Case {
    int codePage;
    uint8_t byte;
    uint16_t want;
  };
  const Case kCases[] = {
      {1251, 0xC0, 0x0410},   // Cyrillic A
      {1253, 0xE1, 0x03B1},   // Greek alpha
      {1255, 0xE0, 0x05D0},   // Hebrew alef: not held back as the base of a composition
      {874, 0xA1, 0x0E01},    // Thai ko kai
      {866, 0x80, 0x0410},    // DOS Cyrillic A
      {437, 0x80, 0x00C7},    // C cedilla
      {10000, 0x80, 0x00C4},  // Mac Roman A diaeresis
      {932, 0x41, 0x0041},    // ASCII in a double-byte page
      {932, 0xB1, 0xFF71},    // half-width katakana, a single-byte character of 932
      // Bytes that glibc iconv rejects but Windows converts.
      {1255, 0xCA, 0x05BA},  // Hebrew holam haser
      {1258, 0xD2, 0x0309},  // a combining mark stands alone
      {1251, 0x98, 0x0098},  // unassigned: passed through as a C1 control
      {1253, 0xAA, 0xF8F9},  // unassigned: private use
      {932, 0x81, 0x30FB},   // a lone lead byte gives the page's default character
      {936, 0x81, 0x003F},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " byte 0x" << std::hex << int(c.byte));
    uint16_t unit = 0x1234;
    EXPECT_EQ(CodePageByteToUnit(c.codePage, c.byte, unit), 1);
    EXPECT_EQ(unit, c.want);
  }
  for (int unknown : {0, -1, 12345, 1 << 30}) {
    SCOPED_TRACE(unknown);
    uint16_t unit = 0x1234;
    EXPECT_EQ(CodePageByteToUnit(unknown, 0xC0, unit), 0);
    EXPECT_EQ(unit, 0x1234);
  }
}

#ifdef _WIN32

// The generated tables must be what this Windows gives, byte for byte.
TEST(CodePageTablesTest, MatchMultiByteToWideCharForEveryByte) {
  for (size_t i = 0; i < kCodePageTableCount; ++i) {
    const lorvex::CodePageTable& table = kCodePageTables[i];
    SCOPED_TRACE(table.codePage);
    ASSERT_TRUE(IsValidCodePage(static_cast<UINT>(table.codePage)));
    for (int b = 0; b < 256; ++b) {
      const char in = static_cast<char>(b);
      WCHAR out = 0;
      const int result = MultiByteToWideChar(static_cast<UINT>(table.codePage), 0, &in, 1, &out, 1);
      if (result == 1) {
        EXPECT_EQ(table.units[b], out) << "byte 0x" << std::hex << b;
      } else {
        EXPECT_EQ(table.units[b], lorvex::kNoUnit) << "byte 0x" << std::hex << b;
      }
    }
  }
}

TEST(CodePageTablesTest, MatchIconvWhereItMapsTheByte) {
  GTEST_SKIP() << "glibc iconv is not part of the Windows C runtime";
}

#else

// The unit that glibc iconv gives for one byte (flushing a letter that it holds back for a
// composition), or -1 when it does not map the byte to exactly one unit.
long IconvUnit(iconv_t cd, uint8_t byte) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[1] = {static_cast<char>(byte)};
  char out[16];
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1;
  size_t outLeft = sizeof out;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return -1;
  if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return -1;
  if (outPtr - out != 2) return -1;
  return static_cast<uint8_t>(out[0]) | static_cast<uint8_t>(out[1]) << 8;
}

struct IconvName {
  int codePage;
  const char* name;
};
// Pages without a glibc counterpart (708 is not ISO-8859-6, 720 is absent) are not compared.
const IconvName kIconvNames[] = {
    {437, "CP437"},       {737, "CP737"},   {775, "CP775"},   {850, "CP850"},   {852, "CP852"},
    {855, "CP855"},       {857, "CP857"},   {860, "CP860"},   {861, "CP861"},   {862, "CP862"},
    {863, "CP863"},       {864, "CP864"},   {865, "CP865"},   {866, "CP866"},   {869, "CP869"},
    {874, "WINDOWS-874"}, {932, "CP932"},   {936, "CP936"},   {949, "CP949"},   {950, "CP950"},
    {1250, "CP1250"},     {1251, "CP1251"}, {1252, "CP1252"}, {1253, "CP1253"}, {1254, "CP1254"},
    {1255, "CP1255"},     {1256, "CP1256"}, {1257, "CP1257"}, {1258, "CP1258"}, {1361, "JOHAB"},
    {10000, "MACINTOSH"},
};

// Bytes that iconv maps, but not to the unit that Windows gives.
struct KnownDifference {
  int codePage;
  uint8_t byte;
  uint16_t windows;
  uint16_t iconv;
};
const KnownDifference kKnownDifferences[] = {
    {864, 0x25, 0x0025, 0x066A},    // percent sign, Arabic percent sign in iconv
    {1361, 0x5C, 0x005C, 0x20A9},   // backslash, won sign in iconv
    {10000, 0xBD, 0x2126, 0x03A9},  // ohm sign, Greek omega in iconv
    {10000, 0xC6, 0x2206, 0x0394},  // increment, Greek delta in iconv
    {10000, 0xF0, 0xF8FF, 0xE01E},  // the Apple logo: private use, at another point in iconv
};

TEST(CodePageTablesTest, MatchIconvWhereItMapsTheByte) {
  for (const IconvName& page : kIconvNames) {
    SCOPED_TRACE(page.name);
    const lorvex::CodePageTable* table = lorvex::FindCodePageTable(page.codePage);
    ASSERT_NE(table, nullptr);
    iconv_t cd = iconv_open("UTF-16LE", page.name);
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
      const long unit = IconvUnit(cd, static_cast<uint8_t>(b));
      if (unit < 0) continue;
      ++compared;
      uint16_t iconvUnit = static_cast<uint16_t>(unit);
      for (const KnownDifference& d : kKnownDifferences) {
        if (d.codePage == page.codePage && d.byte == b) {
          EXPECT_EQ(iconvUnit, d.iconv) << "byte 0x" << std::hex << b << ": iconv changed";
          iconvUnit = d.windows;
        }
      }
      EXPECT_EQ(table->units[b], iconvUnit) << "byte 0x" << std::hex << b;
    }
    iconv_close(cd);
    EXPECT_GE(compared, 128);  // at least ASCII: the page is really compared
  }
}

#endif

}  // namespace
