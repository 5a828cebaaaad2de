// The documents of a batch: the operands as given, and under --recursive the documents found
// in the directories among them (.rtf, and the word processor formats LibreOffice reads).
#ifndef LORVEX_TOOLS_BATCH_INPUTS_H_
#define LORVEX_TOOLS_BATCH_INPUTS_H_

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

struct BatchInputs {
  std::vector<BatchInput> documents;  // operands in order, each directory's files sorted
  std::vector<std::string> skipped;   // files in the directories that are not documents
};

// Expands operands. A directory is walked when recursive (except the directory excluded,
// where the output goes), else it is an error; symbolic links to directories are not followed.
BatchInputs ExpandInputs(const std::vector<std::string>& operands, bool recursive,
                         const std::string& excluded);

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_BATCH_INPUTS_H_
