/*
 * Reads a zip package held in memory, inflates single entries and writes the package back with
 * some entries' data replaced. ReadZipPackage finds the end record, walks the central directory
 * and checks each local header; InflateEntry and WriteZipPackage rely on the offsets, spans and
 * file order it works out, so it must have succeeded first. Untouched entries are copied byte for
 * byte, while a replaced one keeps its name and method and gets a new CRC and new sizes.
 */
#include "office/zip_package.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace lorvex {

namespace {

// Signatures as Read32 yields them, lowest byte first: 0x04034b50 stands in the file as 50 4b 03
// 04.
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndRecordSize = 22;
constexpr uint16_t kEncryptedFlags = 0x0001 | 0x0040;  // traditional and strong encryption
// With this flag set, the CRC and sizes follow the data in a descriptor instead of standing in the
// local header.
constexpr uint16_t kDescriptorFlag = 0x0008;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
// A changed part is deflated fast: a few per cent larger than the default level, several times quicker.
constexpr int kDeflateLevel = Z_BEST_SPEED;

// The caller must have checked that at + 1 is within bytes. The uint8_t cast matters where char is
// signed, as a byte of 0x80 or more would otherwise spread its sign over the upper bits.
uint16_t Read16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                               (static_cast<uint8_t>(bytes[at + 1]) << 8));
}
uint32_t Read32(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(Read16(bytes, at)) | (static_cast<uint32_t>(Read16(bytes, at + 2)) << 16);
}
void Put16(std::string& out, size_t at, uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, size_t at, uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}

std::string Quoted(std::string_view name) {
  std::string text = "\"";
  for (char c : name.substr(0, 80)) text += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return text + (name.size() > 80 ? "...\"" : "\"");
}

// A name that could point outside a folder it were extracted to, or that no part can have.
bool IsUnsafeName(std::string_view name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
  if (name.size() >= 2 && name[1] == ':') return true;  // a drive letter
  if (name.find('\0') != std::string_view::npos) return true;
  size_t start = 0;
  // Splits at both kinds of slash and compares whole components: "a/../b" is refused, "a..b" is
  // not.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// Folds ASCII letters only; ReadZipPackage uses it to find names that differ just by case, such as
// "A.xml" and "a.xml".
std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return folded;
}

bool Fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

// The end of central directory record: the last signature that leaves room for its comment.
bool FindEndRecord(std::string_view bytes, size_t& at) {
  if (bytes.size() < kEndRecordSize) return false;
  // The comment length has 16 bits, so the record starts at most 22 + 65535 bytes before the end;
  // in a package of 100000 bytes the search goes down to 34443.
  const size_t lowest = bytes.size() > kEndRecordSize + 0xFFFF ? bytes.size() - kEndRecordSize - 0xFFFF : 0;
  // Starting one above the last candidate and decrementing inside the test lets i reach lowest,
  // even 0, without wrapping.
  for (size_t i = bytes.size() - kEndRecordSize + 1; i-- > lowest;) {
    // The comment has to end exactly where the package does, which passes over a signature inside
    // the comment whose own length field does not fit.
    if (Read32(bytes, i) == kEndSignature && i + kEndRecordSize + Read16(bytes, i + 20) == bytes.size()) {
      at = i;
      return true;
    }
  }
  // A record whose comment length does not fit: the package was cut or padded.
  for (size_t i = bytes.size() - kEndRecordSize + 1; i-- > lowest;) {
    if (Read32(bytes, i) == kEndSignature) {
      at = i;
      return true;
    }
  }
  return false;
}

bool ReadCentralRecord(std::string_view bytes, size_t& at, size_t directoryEnd, ZipEntry& entry,
                       std::string& error) {
  if (at + kCentralHeaderSize > directoryEnd || Read32(bytes, at) != kCentralSignature) {
    return Fail(error, "truncated or damaged central directory");
  }
  const size_t nameLength = Read16(bytes, at + 28);
  const size_t extraLength = Read16(bytes, at + 30);
  const size_t commentLength = Read16(bytes, at + 32);
  const size_t length = kCentralHeaderSize + nameLength + extraLength + commentLength;
  if (at + length > directoryEnd) return Fail(error, "truncated or damaged central directory");
  entry.flags = Read16(bytes, at + 8);
  entry.method = Read16(bytes, at + 10);
  entry.crc = Read32(bytes, at + 16);
  entry.compressedSize = Read32(bytes, at + 20);
  entry.size = Read32(bytes, at + 24);
  entry.localOffset = Read32(bytes, at + 42);
  entry.name.assign(bytes.substr(at + kCentralHeaderSize, nameLength));
  entry.centralOffset = at;
  entry.centralLength = length;
  if (Read16(bytes, at + 34) != 0) return Fail(error, "a package split over several disks");
  if (entry.compressedSize == 0xFFFFFFFF || entry.size == 0xFFFFFFFF ||
      entry.localOffset == 0xFFFFFFFF) {
    return Fail(error, "a ZIP64 package (entries over 4 GiB) is not supported");
  }
  at += length;
  return true;
}

bool CheckLocalHeader(std::string_view bytes, size_t directoryStart, ZipEntry& entry,
                      std::string& error) {
  const size_t at = entry.localOffset;
  if (at + kLocalHeaderSize > directoryStart || Read32(bytes, at) != kLocalSignature) {
    return Fail(error, "entry " + Quoted(entry.name) + " has no local header where the directory says");
  }
  const size_t nameLength = Read16(bytes, at + 26);
  const size_t extraLength = Read16(bytes, at + 28);
  // The range test above keeps the start of substr within bytes. If the names could differ, a
  // reader going by local headers would see another part than one going by the directory.
  if (bytes.substr(at + kLocalHeaderSize, nameLength) != entry.name) {
    return Fail(error, "entry " + Quoted(entry.name) + " is named otherwise in its local header");
  }
  // The local extra field may differ in length from the central one, so the start of the data
  // follows from the local lengths.
  entry.dataOffset = at + kLocalHeaderSize + nameLength + extraLength;
  if (entry.dataOffset > directoryStart || directoryStart - entry.dataOffset < entry.compressedSize) {
    return Fail(error, "entry " + Quoted(entry.name) + " runs past the end of the data");
  }
  // Encryption marked in either header counts; ReadZipPackage tests entry.flags after this.
  if ((Read16(bytes, at + 6) & kEncryptedFlags) != 0) entry.flags |= Read16(bytes, at + 6);
  return true;
}

}  // namespace

const ZipEntry* ZipPackage::Find(std::string_view name) const {
  const int index = IndexOf(name);
  return index < 0 ? nullptr : &entries[static_cast<size_t>(index)];
}

int ZipPackage::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool ReadZipPackage(std::string_view bytes, ZipPackage& package, std::string& error) {
  package = ZipPackage();
  package.bytes = bytes;
  size_t end = 0;
  if (!FindEndRecord(bytes, end)) {
    if (bytes.size() >= 4 && Read32(bytes, 0) == kLocalSignature) {
      return Fail(error, "truncated zip package (no central directory)");
    }
    return Fail(error, "not a zip package");
  }
  // The ZIP64 locator is 20 bytes long and stands right before the end record.
  if (end >= 20 && Read32(bytes, end - 20) == kZip64LocatorSignature) {
    return Fail(error, "a ZIP64 package (entries over 4 GiB) is not supported");
  }
  if (Read16(bytes, end + 4) != 0 || Read16(bytes, end + 6) != 0 ||
      Read16(bytes, end + 8) != Read16(bytes, end + 10)) {
    return Fail(error, "a package split over several disks");
  }
  const size_t count = Read16(bytes, end + 10);
  const size_t directorySize = Read32(bytes, end + 12);
  const size_t directoryStart = Read32(bytes, end + 16);
  if (directoryStart > end || end - directoryStart < directorySize) {
    return Fail(error, "truncated central directory");
  }
  package.centralOffset = directoryStart;
  package.endRecordOffset = end;
  const size_t directoryEnd = directoryStart + directorySize;

  package.entries.resize(count);
  size_t at = directoryStart;
  for (ZipEntry& entry : package.entries) {
    if (!ReadCentralRecord(bytes, at, directoryEnd, entry, error)) return false;
  }
  // The stated number of records must use up the stated directory size exactly; bytes left over
  // mean that the two disagree.
  if (at != directoryEnd) return Fail(error, "truncated or damaged central directory");
  // The steps below need at least one entry, as they read fileOrder[0].
  if (count == 0) return Fail(error, "an empty zip package");

  std::vector<std::string> folded;
  folded.reserve(count);
  for (ZipEntry& entry : package.entries) {
    if (IsUnsafeName(entry.name)) {
      return Fail(error, "entry name " + Quoted(entry.name) + " points outside the package");
    }
    folded.push_back(FoldedName(entry.name));
    // Must come before the encryption test, since it merges the local header's flags into
    // entry.flags.
    if (!CheckLocalHeader(bytes, directoryStart, entry, error)) return false;
    if ((entry.flags & kEncryptedFlags) != 0) {
      return Fail(error, "encrypted (password-protected) entry " + Quoted(entry.name));
    }
  }
  std::sort(folded.begin(), folded.end());
  const auto repeated = std::adjacent_find(folded.begin(), folded.end());
  if (repeated != folded.end()) return Fail(error, "duplicate entry name " + Quoted(*repeated));

  package.fileOrder.resize(count);
  for (size_t i = 0; i < count; ++i) package.fileOrder[i] = i;
  // The entries stay in directory order; fileOrder lists their indexes by place in the file.
  std::sort(package.fileOrder.begin(), package.fileOrder.end(), [&](size_t a, size_t b) {
    return package.entries[a].localOffset < package.entries[b].localOffset;
  });
  package.prefixEnd = package.entries[package.fileOrder[0]].localOffset;
  for (size_t i = 0; i < count; ++i) {
    ZipEntry& entry = package.entries[package.fileOrder[i]];
    // A span reaches to the next local header, so it takes in a descriptor or padding after the
    // data: entries at 0 and 500 with the directory at 900 span [0, 500) and [500, 900). Of two
    // records with the same offset, the first gets an empty span and fails the test below.
    entry.spanEnd = i + 1 < count ? package.entries[package.fileOrder[i + 1]].localOffset
                                  : directoryStart;
    // Two records sharing data would inflate one compressed stream many times over.
    if (entry.dataOffset + entry.compressedSize > entry.spanEnd) {
      return Fail(error, "entry " + Quoted(entry.name) + " overlaps another");
    }
  }
  return true;
}

bool InflateEntry(const ZipPackage& package, const ZipEntry& entry, std::string& out,
                  std::string& error) {
  out.clear();
  const std::string_view data = package.bytes.substr(entry.dataOffset, entry.compressedSize);
  // The bound grows with the compressed size, with a floor for small entries and kMaxEntryBytes as
  // the cap. It is tested before out is resized, so a size claimed in the header cannot by itself
  // cause a huge allocation.
  const uint64_t bound = std::min<uint64_t>(
      kMaxEntryBytes, std::max<uint64_t>(kInflateFloor, kMaxInflateRatio * entry.compressedSize));
  if (entry.size > bound) {
    return Fail(error, "entry " + Quoted(entry.name) + " would inflate past the size bound (zip bomb?)");
  }
  if (entry.method == kStored) {
    if (entry.compressedSize != entry.size) {
      return Fail(error, "stored entry " + Quoted(entry.name) + " has two sizes");
    }
    out.assign(data);
  } else if (entry.method == kDeflated) {
    z_stream stream{};
    // Negative window bits mean raw deflate data without zlib's header and checksum, as zip
    // entries hold it; the CRC check below takes the checksum's place.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return Fail(error, "out of memory");
    out.resize(entry.size);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // out already has the full stated size, so a single Z_FINISH call has to reach the end of the
    // stream. A stream that ends with fewer bytes is refused as well.
    int result = inflate(&stream, Z_FINISH);
    // A stream that has more to give than the header said is cut off at the header's size.
    const bool whole = result == Z_STREAM_END && stream.total_out == entry.size;
    inflateEnd(&stream);
    if (!whole) {
      return Fail(error, "entry " + Quoted(entry.name) +
                             (result == Z_BUF_ERROR || result == Z_OK
                                  ? " inflates to more than its stated size (zip bomb?)"
                                  : " has damaged compressed data"));
    }
  } else {
    return Fail(error, "entry " + Quoted(entry.name) + " uses an unsupported compression method");
  }
  // Taken over the inflated bytes for both methods. When this function returns false, out may hold
  // partial or wrong data and must not be used.
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size())));
  if (crc != entry.crc) return Fail(error, "entry " + Quoted(entry.name) + " fails its CRC check");
  return true;
}

namespace {

bool Deflate(std::string_view data, std::string& out) {
  z_stream stream{};
  if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return false;
  }
  // deflateBound gives room for the whole output, so one Z_FINISH call can end the stream; the
  // string is then cut to the bytes written.
  out.resize(deflateBound(&stream, static_cast<uLong>(data.size())));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END;
}

}  // namespace

// Each replacement's entry is used as an index into package.entries without a range check, so the
// caller must sort out a -1 from IndexOf; of two replacements for one entry the last wins. out is
// cleared first and so must not be the string that holds the package's bytes. On false, out is
// left unfinished.
bool WriteZipPackage(const ZipPackage& package, const std::vector<ZipReplacement>& replacements,
                     std::string& out) {
  const std::string_view bytes = package.bytes;
  std::vector<const std::string*> newData(package.entries.size(), nullptr);
  for (const ZipReplacement& replacement : replacements) newData[replacement.entry] = &replacement.data;

  out.clear();
  out.reserve(bytes.size() + bytes.size() / 8);
  out.append(bytes.substr(0, package.prefixEnd));
  // Per entry, its new local offset, and the new CRC and sizes of a replaced one.
  struct Written {
    size_t offset;
    uint32_t crc, compressedSize, size;
  };
  std::vector<Written> written(package.entries.size());
  std::string compressed;
  for (size_t index : package.fileOrder) {
    const ZipEntry& entry = package.entries[index];
    Written& place = written[index];
    place.offset = out.size();
    if (newData[index] == nullptr) {
      out.append(bytes.substr(entry.localOffset, entry.spanEnd - entry.localOffset));
      continue;
    }
    const std::string& data = *newData[index];
    if (data.size() >= 0xFFFFFFFF) return false;
    place.size = static_cast<uint32_t>(data.size());
    place.crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    // A null view marks a failed Deflate; data() of a std::string is never null, so empty content
    // is not mistaken for a failure.
    const std::string_view payload =
        entry.method == kStored ? std::string_view(data)
                                : (Deflate(data, compressed) ? std::string_view(compressed)
                                                             : std::string_view());
    if (entry.method != kStored && payload.data() == nullptr) return false;
    if (entry.method != kStored && entry.method != kDeflated) return false;
    place.compressedSize = static_cast<uint32_t>(payload.size());
    // The old local header, with sizes in it and no data descriptor after the data.
    const size_t header = out.size();
    out.append(bytes.substr(entry.localOffset, entry.dataOffset - entry.localOffset));
    // Only the descriptor bit goes: 0x0808 becomes 0x0800. The sizes must then stand in this
    // header, as the old descriptor is not copied.
    Put16(out, header + 6, Read16(bytes, entry.localOffset + 6) & ~kDescriptorFlag);
    Put32(out, header + 14, place.crc);
    Put32(out, header + 18, place.compressedSize);
    Put32(out, header + 22, place.size);
    out.append(payload);
  }
  const size_t directoryStart = out.size();
  // Records go out in directory order, not file order, so the new offsets are looked up by index.
  for (size_t index = 0; index < package.entries.size(); ++index) {
    const ZipEntry& entry = package.entries[index];
    const size_t record = out.size();
    out.append(bytes.substr(entry.centralOffset, entry.centralLength));
    if (newData[index] != nullptr) {
      Put16(out, record + 8, entry.flags & ~kDescriptorFlag);
      Put32(out, record + 16, written[index].crc);
      Put32(out, record + 20, written[index].compressedSize);
      Put32(out, record + 24, written[index].size);
    }
    if (written[index].offset >= 0xFFFFFFFF) return false;
    // Unchanged entries need this too: when an earlier entry shrinks by 100 bytes, one that
    // started at 500 moves to 400.
    Put32(out, record + 42, static_cast<uint32_t>(written[index].offset));
  }
  const size_t directorySize = out.size() - directoryStart;
  const size_t end = out.size();
  // Copies the end record with its comment; the entry counts in it stay right because entries are
  // neither added nor removed, so only the directory's size and offset are patched.
  out.append(bytes.substr(package.endRecordOffset));
  if (directoryStart >= 0xFFFFFFFF) return false;
  Put32(out, end + 12, static_cast<uint32_t>(directorySize));
  Put32(out, end + 16, static_cast<uint32_t>(directoryStart));
  return true;
}

}  // namespace lorvex
