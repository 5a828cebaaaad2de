#include "rtf_start.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace lorvex::cli {
namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kRtfStart[] = "{\\rtf";
// Leading whitespace beyond this is not what a word processor writes: such a file is not taken.
constexpr size_t kStartLimit = 4096;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Where the first byte that is neither whitespace nor part of a leading byte order mark is.
size_t SkipLeader(const std::string& data) {
  size_t at = 0;
  if (data.compare(0, 3, kByteOrderMark) == 0) at = 3;
  while (at < data.size() && IsSpace(data[at])) ++at;
  return at;
}

}  // namespace

bool StartsLikeRtf(const std::string& data) {
  const size_t at = SkipLeader(data);
  return at + std::strlen(kRtfStart) <= kStartLimit &&
         data.compare(at, std::strlen(kRtfStart), kRtfStart) == 0;
}

bool ReadRtfStart(FILE* in, std::string& start) {
  start.clear();
  // Once a byte beyond the leader is in, the leader is known and the start needs only its rest.
  while (start.size() < kStartLimit && start.size() < SkipLeader(start) + std::strlen(kRtfStart)) {
    const int c = std::fgetc(in);
    if (c == EOF) break;
    start.push_back(static_cast<char>(c));
  }
  return std::ferror(in) == 0;
}

bool ReadRtfStart(ByteSource& in, std::string& start) {
  start.clear();
  if (in.Mark() == 0) return false;
  uint8_t byte = 0;
  while (start.size() < kStartLimit && start.size() < SkipLeader(start) + std::strlen(kRtfStart) &&
         in.GetByte(byte) != 0) {
    start.push_back(static_cast<char>(byte));
  }
  return in.Reset() != 0;
}

bool CanReadStartTwice(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status =
      std::filesystem::status(std::filesystem::u8path(path), error);
  return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

}  // namespace lorvex::cli
