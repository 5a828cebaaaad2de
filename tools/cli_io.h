// File input and output of the command line tool.
#ifndef LORVEX_TOOLS_CLI_IO_H_
#define LORVEX_TOOLS_CLI_IO_H_

#include <string>

namespace lorvex::cli {

// Reads a whole file, or standard input for "-" or an empty path. On failure returns false
// and sets error to one line naming the file and the reason.
bool ReadAll(const std::string& path, std::string& data, std::string& error);

// Writes data whole to path, or to standard output for "-" or an empty path. A file is
// written to a temporary file in its directory and renamed over the path only when complete,
// so a failure leaves no partial output behind.
bool WriteAll(const std::string& path, const std::string& data, std::string& error);

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_CLI_IO_H_
