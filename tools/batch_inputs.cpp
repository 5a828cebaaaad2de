#include "batch_inputs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "office_formats.h"

namespace lorvex::cli {
namespace {

namespace fs = std::filesystem;

// Names are UTF-8 strings on every platform (on Windows the narrow encoding is the ANSI code
// page, which lacks most Vietnamese letters).
std::string Name(const fs::path& path) { return path.u8string(); }

bool SameDirectory(const fs::path& a, const std::string& b) {
  if (b.empty()) return false;
  std::error_code error;
  return fs::equivalent(a, fs::u8path(b), error) && !error;
}

void Walk(const std::string& root, const std::string& excluded, BatchInputs& inputs) {
  std::vector<BatchInput> found;
  std::error_code error;
  fs::recursive_directory_iterator it(fs::u8path(root), fs::directory_options::none, error);
  if (error) {
    inputs.documents.push_back({root, "", error.message()});
    return;
  }
  const fs::recursive_directory_iterator end;
  while (it != end) {
    const fs::directory_entry& entry = *it;
    std::error_code typeError;
    if (entry.is_directory(typeError) && !entry.is_symlink(typeError)) {
      // The output tree of an earlier run is not taken for input.
      if (SameDirectory(entry.path(), excluded)) it.disable_recursion_pending();
    } else if (entry.is_regular_file(typeError) && FormatOfPath(Name(entry.path())) != nullptr) {
      found.push_back({Name(entry.path()),
                       entry.path().lexically_relative(fs::u8path(root)).generic_u8string(), ""});
    } else {
      inputs.skipped.push_back(Name(entry.path()));  // links to directories too
    }
    it.increment(error);
    if (error) {
      // The walk cannot go on: what it did not reach is reported, not silently left out.
      found.push_back({root, "", "cannot be read to the end: " + error.message()});
      break;
    }
  }
  std::sort(found.begin(), found.end(),
            [](const BatchInput& a, const BatchInput& b) { return a.relative < b.relative; });
  inputs.documents.insert(inputs.documents.end(), found.begin(), found.end());
}

}  // namespace

BatchInputs ExpandInputs(const std::vector<std::string>& operands, bool recursive,
                         const std::string& excluded) {
  BatchInputs inputs;
  for (const std::string& operand : operands) {
    std::error_code error;
    if (operand == "-" || !fs::is_directory(fs::u8path(operand), error)) {
      inputs.documents.push_back({operand, "", ""});
    } else if (recursive) {
      Walk(operand, excluded, inputs);
    } else {
      inputs.documents.push_back(
          {operand, "", "is a directory (--recursive converts the documents in it)"});
    }
  }
  return inputs;
}

}  // namespace lorvex::cli
