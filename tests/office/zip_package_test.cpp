/*
 * Reads, inflates and rewrites zip packages that libzip wrote, then checks the results against the
 * source entries, against libzip's own reading and byte for byte. Damaged packages come from
 * editing the bytes of good ones. ReadZipPackage fills a ZipPackage from raw bytes; InflateEntry
 * and WriteZipPackage then work from it, so a test must read before it inflates or writes.
 */
#include "office/zip_package.h"

#include <gtest/gtest.h>

#include "zip_fixture.h"

namespace lorvex {
namespace {

using testing::FixtureEntry;
using testing::MakeZip;
using testing::Patched;
using testing::ReadZip;

const std::vector<FixtureEntry> kEntries = {
    {"mimetype", "application/vnd.oasis.opendocument.text", true},
    {"content.xml", "<doc>" + std::string(5000, 'x') + "</doc>"},
    {"Pictures/p.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x07')},
    {"styles.xml", "<styles/>"},
};

TEST(ZipPackageTest, RewritesOnlyTheReplacedEntry) {
  const std::string bytes = MakeZip(kEntries);
  ZipPackage package;
  std::string error;
  ASSERT_TRUE(ReadZipPackage(bytes, package, error)) << error;
  ASSERT_EQ(package.entries.size(), kEntries.size());
  for (size_t i = 0; i < kEntries.size(); ++i) {
    std::string data;
    ASSERT_TRUE(InflateEntry(package, package.entries[i], data, error)) << error;
    EXPECT_EQ(data, kEntries[i].data);
  }

  const int content = package.IndexOf("content.xml");
  std::string out;
  ASSERT_TRUE(WriteZipPackage(package, {{static_cast<size_t>(content), "<doc>changed</doc>"}}, out));
  const auto read = ReadZip(out);
  ASSERT_EQ(read.size(), kEntries.size());
  // ReadZip gives only names and data, so the output is read here as well to get offsets and
  // methods.
  ZipPackage rewritten;
  ASSERT_TRUE(ReadZipPackage(out, rewritten, error)) << error;
  for (size_t i = 0; i < kEntries.size(); ++i) {
    SCOPED_TRACE(kEntries[i].name);
    EXPECT_EQ(read[i].first, kEntries[i].name);
    if (static_cast<int>(i) == content) {
      EXPECT_EQ(read[i].second, "<doc>changed</doc>");
      continue;
    }
    EXPECT_EQ(read[i].second, kEntries[i].data);
    // Local header and stored data copied byte for byte.
    const ZipEntry& before = package.entries[i];
    // Each side uses its own offsets, because the replaced entry can change size and shift those
    // after it.
    const ZipEntry& after = rewritten.entries[i];
    EXPECT_EQ(out.substr(after.localOffset, after.spanEnd - after.localOffset),
              bytes.substr(before.localOffset, before.spanEnd - before.localOffset));
    EXPECT_EQ(after.method, before.method);
  }
  EXPECT_EQ(rewritten.entries[0].method, 0);  // the mimetype stays stored and first

  std::string same;
  ASSERT_TRUE(WriteZipPackage(package, {}, same));
  EXPECT_EQ(same, bytes);
}

TEST(ZipPackageTest, RefusesDamagedAndHostilePackages) {
  const std::string good = MakeZip({{"a.xml", "<a/>"}, {"b.xml", "<b/>"}});
  std::string encrypted = good;
  encrypted[6] = '\x01';  // the first local header's flags
  // Flag bit 0 marks an entry as encrypted and stands in both headers: at offset 6 of the local
  // one, at offset 8 of the central one. Only a.xml is marked, which is enough to refuse the
  // package.
  const size_t central = good.find("PK\x01\x02");
  encrypted[central + 8] = '\x01';
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // The end record is 22 bytes, so cutting 30 also takes the directory's last 8, while cutting 10
  // leaves 12 bytes of the record. The duplicate row turns b.xml into A.xml, which collides with
  // a.xml only when case is ignored.
  const Case cases[] = {
      {"plain_text", "hello, this is not a zip", "not a zip package"},
      {"ole_file", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'),
       "not a zip package"},
      {"empty", "", "not a zip package"},
      {"cut_directory", good.substr(0, good.size() - 30), "central directory"},
      {"cut_end", good.substr(0, good.size() - 10), "central directory"},
      {"duplicate", Patched(good, "b.xml", "A.xml"), "duplicate entry name"},
      {"parent", MakeZip({{"../evil.xml", "<a/>"}}), "points outside"},
      {"inner_parent", MakeZip({{"word/../../evil.xml", "<a/>"}}), "points outside"},
      {"absolute", MakeZip({{"/etc/evil", "<a/>"}}), "points outside"},
      {"drive", MakeZip({{"C:evil", "<a/>"}}), "points outside"},
      {"backslash", MakeZip({{"a\\..\\..\\evil", "<a/>"}}), "points outside"},
      {"encrypted", encrypted, "encrypted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZipPackage package;
    std::string error;
    EXPECT_FALSE(ReadZipPackage(c.bytes, package, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Patches the central and local sizes of the only entry of a package.
std::string WithStatedSize(std::string bytes, uint32_t size) {
  // The uncompressed size is at offset 22 of a local header, which here starts the package, and at
  // offset 24 of a central one. Both get the same value so that they agree.
  for (size_t at : {size_t{22}, bytes.find("PK\x01\x02") + 24}) {
    // Little-endian: 100 becomes the bytes 64 00 00 00 in hex.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  }
  return bytes;
}

TEST(ZipPackageTest, BoundsWhatAnEntryInflatesTo) {
  const std::string zeros(4 << 20, '\0');
  const std::string bomb = MakeZip({{"a.xml", zeros}});
  ZipPackage package;
  std::string error;
  ASSERT_TRUE(ReadZipPackage(bomb, package, error)) << error;
  std::string data;
  // Four MiB of zeros deflate by more than a thousand times.
  EXPECT_FALSE(InflateEntry(package, package.entries[0], data, error));
  EXPECT_NE(error.find("zip bomb"), std::string::npos) << error;

  // A header that understates the size: inflation stops at the stated size.
  const std::string liar = WithStatedSize(MakeZip({{"a.xml", std::string(5000, 'a')}}), 100);
  ASSERT_TRUE(ReadZipPackage(liar, package, error)) << error;
  EXPECT_FALSE(InflateEntry(package, package.entries[0], data, error));
  // A failed call may leave data behind, but no more than the stated 100 bytes.
  EXPECT_LE(data.size(), 100u);

  std::string damaged = MakeZip({{"a.xml", "<a>some text that deflates</a>"}});
  // The package still describes the previous archive, but its data offset holds here too: both
  // have one entry of the same name, so their local headers are equally long. The changed byte
  // lies in the compressed data, so only inflating notices it.
  damaged[package.entries[0].dataOffset + 2] ^= 0x55;
  ASSERT_TRUE(ReadZipPackage(damaged, package, error)) << error;
  EXPECT_FALSE(InflateEntry(package, package.entries[0], data, error));
}

}  // namespace
}  // namespace lorvex
