// The documents of a batch: the operands as given (or read from a list), and under
// --recursive every file found in the directories among them; what a document is, is then
// told by its content.
#ifndef LORVEX_TOOLS_BATCH_INPUTS_H_
#define LORVEX_TOOLS_BATCH_INPUTS_H_

#include <cstdio>
#include <string>
#include <vector>

namespace lorvex::cli {

struct BatchInput {
  std::string path;
  // The path below the directory it was found in ("2001/a.rtf"); empty for an operand.
  std::string relative;
  std::string error;  // why it cannot be converted (a directory without --recursive, a walk
                      // that failed); empty for a document to convert
};

// A name found in a walk that is not taken, and why ("a link to a file in the walk").
struct SkippedInput {
  std::string path;
  std::string reason;
};

struct BatchInputs {
  std::vector<BatchInput> documents;  // operands in order, each directory's files sorted
  std::vector<SkippedInput> skipped;  // links and special files found in the directories
};

// Expands operands. A directory is walked when recursive (except the directory excluded,
// where the output goes), else it is an error. In a walk, a symbolic link is not followed: a
// link to a file inside the walk is left to that file, and a link to a directory, out of the
// tree or to nothing is skipped with its reason; with followLinks a link to a file out of the
// tree is taken as a document. A backup found in a walk (FILE.~N~, or FILE+backupSuffix when
// that is not empty) is skipped: converting it would lose the original it keeps.
BatchInputs ExpandInputs(const std::vector<std::string>& operands, bool recursive,
                         const std::string& excluded, bool followLinks,
                         const std::string& backupSuffix);

// Reads a list of file names, one a line (or each ending in a NUL byte), from list; empty
// names are left out. False when reading failed.
bool ReadFileList(FILE* list, bool nulSeparated, std::vector<std::string>& names);

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_BATCH_INPUTS_H_
