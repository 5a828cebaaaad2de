// The typed-in upper halves of Windows 1250, 1252 and 1258 against glibc iconv, byte by byte.
#include "rtf/windows_code_pages.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "testing/iconv_convert.h"

namespace lorvex {
namespace {

// The table covers the upper half only: entry i belongs to byte 0x80 + i.
struct Page {
  const char* iconvName;
  const uint16_t* high;
};

TEST(WindowsCodePagesTest, EveryByteMapsAsIconvMapsItAndUndefinedBytesToQuestionMark) {
#ifdef _WIN32
  GTEST_SKIP() << "glibc iconv is not part of the Windows C runtime";
#endif
  const Page kPages[] = {{"CP1250", Cp1250High}, {"CP1252", Cp1252High}, {"CP1258", Cp1258High}};
  for (const Page& page : kPages) {
    for (int i = 0; i < 128; ++i) {
      SCOPED_TRACE(::testing::Message() << page.iconvName << " byte 0x" << std::hex << 0x80 + i);
      testing::Bytes units;
      // A failed conversion is how iconv reports an undefined byte, and the table must then hold a
      // question mark.
      if (!testing::IconvConvert("UTF-16LE", page.iconvName,
                                 testing::Bytes{static_cast<uint8_t>(0x80 + i)}, units)) {
        EXPECT_EQ(page.high[i], 0x003F) << "a byte iconv does not define";
        continue;
      }
      ASSERT_EQ(units.size(), 2u);
      // UTF-16LE puts the low byte first. Byte 0x80 of CP1252 comes back as AC 20, which joins to
      // 0x20AC, the euro sign.
      EXPECT_EQ(page.high[i], units[0] | (units[1] << 8));
    }
  }
}

}  // namespace
}  // namespace lorvex
