#include "detect/document_start.h"

#include <cstdint>
#include <cstring>

namespace lorvex {
namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kRtfStart[] = "{\\rtf";
constexpr size_t kRtfStartLength = sizeof kRtfStart - 1;
// The containers of the office formats: ZIP (OOXML, OpenDocument) and OLE2 (Word 97-2003).
constexpr char kZipStart[] = "PK\x03\x04";
constexpr char kOle2Start[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr size_t kPackageStartLength = sizeof kOle2Start - 1;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Where the first byte that is neither whitespace nor part of a leading byte order mark is.
size_t SkipLeader(const std::string& data) {
  size_t at = 0;
  if (data.compare(0, 3, kByteOrderMark) == 0) at = 3;
  while (at < data.size() && IsSpace(data[at])) ++at;
  return at;
}

bool StartsWith(const std::string& data, const char* prefix, size_t length) {
  return data.size() >= length && std::memcmp(data.data(), prefix, length) == 0;
}

}  // namespace

bool StartsLikeRtf(const std::string& data) {
  const size_t at = SkipLeader(data);
  return at + kRtfStartLength <= kRtfStartLimit &&
         data.compare(at, kRtfStartLength, kRtfStart) == 0;
}

DocumentKind KindOfStart(const std::string& start) {
  if (StartsLikeRtf(start)) return DocumentKind::Rtf;
  if (StartsWith(start, kZipStart, sizeof kZipStart - 1) ||
      StartsWith(start, kOle2Start, kPackageStartLength)) {
    return DocumentKind::OfficePackage;
  }
  return DocumentKind::Other;
}

bool StartIsComplete(const std::string& start) {
  // Once a byte beyond the leader is in, the leader is known and the start needs only its rest.
  return start.size() >= kRtfStartLimit ||
         (start.size() >= SkipLeader(start) + kRtfStartLength &&
          start.size() >= kPackageStartLength);
}

bool ReadDocumentStart(ByteSource& input, std::string& start) {
  start.clear();
  if (input.Mark() == 0) return false;
  uint8_t byte = 0;
  while (!StartIsComplete(start) && input.GetByte(byte) != 0) start.push_back(static_cast<char>(byte));
  return input.Reset() != 0;
}

}  // namespace lorvex
