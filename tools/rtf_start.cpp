/*
 * Reads just enough of an input to tell whether it is RTF, and tells whether a path can be opened
 * again afterwards.
 */
#include "rtf_start.h"

#include <filesystem>
#include <system_error>

#include "detect/document_start.h"

namespace lorvex::cli {

// The qualified name reaches the library's function; unqualified, this would call itself.
bool StartsLikeRtf(const std::string& data) { return lorvex::StartsLikeRtf(data); }

bool ReadRtfStart(FILE* in, std::string& start) {
  start.clear();
  while (!StartIsComplete(start)) {
    const int c = std::fgetc(in);
    if (c == EOF) break;
    start.push_back(static_cast<char>(c));
  }
  // Input that ends early still succeeds, with a shorter start.
  return std::ferror(in) == 0;
}

bool ReadRtfStart(ByteSource& in, std::string& start) { return ReadDocumentStart(in, start); }

bool CanReadStartTwice(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status =
      std::filesystem::status(std::filesystem::u8path(path), error);
  return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

}  // namespace lorvex::cli
