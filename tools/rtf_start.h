// Whether a file's content is an RTF document, told from its first bytes, so that the commands
// leave other files alone instead of converting them into garbage.
#ifndef LORVEX_TOOLS_RTF_START_H_
#define LORVEX_TOOLS_RTF_START_H_

#include <cstdio>
#include <string>

#include "stream/byte_source.h"

namespace lorvex::cli {

// The reason a command gives for a file that is not RTF.
constexpr const char kNotRtf[] = "not an RTF document";

// True when data starts with "{\rtf" after optional whitespace and a UTF-8 byte order mark.
bool StartsLikeRtf(const std::string& data);

// Reads from `in` just the bytes that StartsLikeRtf needs into `start` (at most a few KiB).
// False when reading failed.
bool ReadRtfStart(FILE* in, std::string& start);
// The same from a stream, which is then put back where it was (through its Mark and Reset).
bool ReadRtfStart(ByteSource& in, std::string& start);

// False for a named pipe or device: its first bytes, once read to tell what it holds, would be
// gone for the conversion. A regular file or a missing name (reported later) can be looked at.
bool CanReadStartTwice(const std::string& path);

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_RTF_START_H_
