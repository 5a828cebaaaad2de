// A zip package (a Word or OpenDocument file) read from memory and written back with the
// entries in their order: an entry that did not change keeps its bytes exactly (local header,
// compressed data, data descriptor and central record), a replaced entry is compressed again
// as it was before (deflated or stored). Nothing is ever extracted to disk.
//
// Reading checks the whole container before anything is used: the end record and central
// directory are complete, every entry's local header agrees with its central record and lies
// inside the file, entries do not overlap, names are relative without "..", no two names are
// equal (ASCII case ignored, as package part names compare), no entry is encrypted. An entry's
// data is inflated only on request, with a bound against decompression bombs.
//
// Usage:
//   ZipPackage package;
//   std::string error;
//   if (!ReadZipPackage(bytes, package, error)) report(error);
//   const ZipEntry* entry = package.Find("word/document.xml");
//   std::string xml;
//   if (!InflateEntry(package, *entry, xml, error)) report(error);
//   std::vector<ZipReplacement> changes = {{entryIndex, newXml}};
//   std::string out;
//   WriteZipPackage(package, changes, out);
#ifndef LORVEX_OFFICE_ZIP_PACKAGE_H_
#define LORVEX_OFFICE_ZIP_PACKAGE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lorvex {

// An entry inflates to at most this many bytes, and to at most kMaxInflateRatio times its
// compressed size (or kInflateFloor, for small entries), whatever its header says.
constexpr uint64_t kMaxEntryBytes = uint64_t{1} << 30;
constexpr uint64_t kMaxInflateRatio = 1000;
constexpr uint64_t kInflateFloor = uint64_t{1} << 20;

struct ZipEntry {
  std::string name;  // as stored (UTF-8 or CP437 bytes)
  uint16_t flags = 0;
  uint16_t method = 0;  // 0 stored, 8 deflated
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t size = 0;
  // Where its bytes are in the package: the local header, the compressed data, and the end of
  // what belongs to it (data descriptor and any gap up to the next entry or the directory).
  size_t localOffset = 0;
  size_t dataOffset = 0;
  size_t spanEnd = 0;
  // Its central directory record, name, extra field and comment included.
  size_t centralOffset = 0;
  size_t centralLength = 0;
};

struct ZipPackage {
  std::string_view bytes;        // the whole package; not owned, must outlive the package
  std::vector<ZipEntry> entries;  // in central directory order
  std::vector<size_t> fileOrder;  // entry indexes in the order their data lies in the file
  size_t prefixEnd = 0;           // bytes before the first entry (normally none), kept
  size_t centralOffset = 0;       // the central directory
  size_t endRecordOffset = 0;     // the end of central directory record, comment included

  // The entry of that name (exact bytes), or null.
  const ZipEntry* Find(std::string_view name) const;
  int IndexOf(std::string_view name) const;  // -1 when absent
};

// Reads the container's directory; false with a reason ("not a zip package", "truncated central
// directory", "entry name \"../x\" leaves the package", ...) for anything that fails the checks.
bool ReadZipPackage(std::string_view bytes, ZipPackage& package, std::string& error);

// The entry's uncompressed bytes, checked against its size and CRC; false with a reason for an
// unknown compression method, damaged data or an entry past the inflation bound.
bool InflateEntry(const ZipPackage& package, const ZipEntry& entry, std::string& out,
                  std::string& error);

struct ZipReplacement {
  size_t entry;      // index into entries
  std::string data;  // the entry's new uncompressed bytes
};

// Writes the package with the replaced entries' new data into out (cleared first); false only
// when compression fails or the result would need ZIP64.
bool WriteZipPackage(const ZipPackage& package, const std::vector<ZipReplacement>& replacements,
                     std::string& out);

}  // namespace lorvex

#endif  // LORVEX_OFFICE_ZIP_PACKAGE_H_
