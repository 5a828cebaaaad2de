/*
 * Turns the operands of a run into a flat list of documents plus a list of skipped names with
 * their reasons. ExpandInputs first collects the canonical path of each directory operand, then
 * goes through the operands in order and hands directories to a Walker, which appends to the same
 * BatchInputs. Problems do not stop the expansion: an unreadable directory becomes a document
 * entry with its error text set. ReadFileList stands apart and reads operand names from a stream.
 */
#include "batch_inputs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace lorvex::cli {
namespace {

namespace fs = std::filesystem;

// Names are UTF-8 strings on every platform (on Windows the narrow encoding is the ANSI code
// page, which lacks most Vietnamese letters).
std::string Name(const fs::path& path) { return path.u8string(); }

// Compares what the paths lead to, not their spelling, so "out" and "./out" match. An empty b, or
// a directory that does not exist yet, matches nothing.
bool SameDirectory(const fs::path& a, const std::string& b) {
  if (b.empty()) return false;
  std::error_code error;
  return fs::equivalent(a, fs::u8path(b), error) && !error;
}

// Whether path lies in (or is) the directory root; both canonical.
bool IsWithin(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  // Compares whole components, not characters: /a/bc is not within /a/b, though its text starts
  // the same.
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

// FILE.~N~, as numbered backups are named.
bool IsNumberedBackup(const std::string& name) {
  if (name.size() < 4 || name.back() != '~') return false;
  const size_t open = name.rfind(".~", name.size() - 2);
  // At least one digit must stand between ".~" and the last "~". For "a.~1~" open is 1 and 4 > 4
  // is false, so it goes on; for "a.~~" 4 > 3 rejects it.
  if (open == std::string::npos || open + 3 > name.size() - 1) return false;
  return name.find_first_not_of("0123456789", open + 2) == name.size() - 1;
}

class Walker final {
 public:
  Walker(const std::vector<fs::path>& roots, const std::string& excluded, bool followLinks,
         const std::string& backupSuffix, BatchInputs& inputs)
      : roots_(roots),
        excluded_(excluded),
        followLinks_(followLinks),
        backupSuffix_(backupSuffix),
        inputs_(inputs) {}

  void Walk(const std::string& root) {
    std::vector<BatchInput> found;
    std::error_code error;
    fs::recursive_directory_iterator it(fs::u8path(root), fs::directory_options::none, error);
    if (error) {
      inputs_.documents.push_back({root, "", error.message()});
      return;
    }
    const fs::recursive_directory_iterator end;
    while (it != end) {
      const fs::directory_entry& entry = *it;
      const std::string relative =
          entry.path().lexically_relative(fs::u8path(root)).generic_u8string();
      std::error_code typeError;
      // The entry's own type, without following a link. The link test has to come first, since a
      // link is neither a directory nor a regular file here.
      const fs::file_status own = entry.symlink_status(typeError);
      if (fs::is_symlink(own)) {
        const std::string reason = LinkReason(entry.path());
        if (reason.empty()) {
          found.push_back({Name(entry.path()), relative, ""});
        } else {
          inputs_.skipped.push_back({Name(entry.path()), reason});
        }
      } else if (fs::is_directory(own)) {
        // The output tree of an earlier run is not taken for input.
        if (SameDirectory(entry.path(), excluded_)) it.disable_recursion_pending();
      } else if (fs::is_regular_file(own) && IsBackup(entry.path().filename().u8string())) {
        inputs_.skipped.push_back({Name(entry.path()), "a backup, kept as it is"});
      } else if (fs::is_regular_file(own)) {
        found.push_back({Name(entry.path()), relative, ""});
      } else {
        inputs_.skipped.push_back({Name(entry.path()), "not a regular file"});
      }
      // The error_code form reports a failure instead of throwing. It must come after
      // disable_recursion_pending, which affects just the next step.
      it.increment(error);
      if (error) {
        // The walk cannot go on: what it did not reach is reported, not silently left out.
        found.push_back({root, "", "cannot be read to the end: " + error.message()});
        break;
      }
    }
    // Directory order is unspecified, so sorting makes runs repeatable. An entry for a broken-off
    // walk has an empty relative path and sorts first.
    std::sort(found.begin(), found.end(),
              [](const BatchInput& a, const BatchInput& b) { return a.relative < b.relative; });
    inputs_.documents.insert(inputs_.documents.end(), found.begin(), found.end());
  }

 private:
  bool IsBackup(const std::string& name) const {
    if (IsNumberedBackup(name)) return true;
    // The strict size test leaves out a file whose whole name is the suffix: with ".bak", "a.bak"
    // is a backup but ".bak" is not.
    return !backupSuffix_.empty() && name.size() > backupSuffix_.size() &&
           name.compare(name.size() - backupSuffix_.size(), backupSuffix_.size(), backupSuffix_) == 0;
  }

  // Why a link found in the walk is not taken; "" to take it as a document.
  std::string LinkReason(const fs::path& link) const {
    std::error_code error;
    const fs::file_status target = fs::status(link, error);
    if (error || !fs::exists(target)) return "a broken symbolic link";
    if (fs::is_directory(target)) return "a symbolic link to a directory, not followed";
    const fs::path canonical = fs::canonical(link, error);
    if (error) return "a symbolic link that cannot be resolved";
    // Tested before followLinks_, so that even when links are followed a file under one of the
    // roots is not also taken through its link.
    for (const fs::path& root : roots_) {
      if (IsWithin(canonical, root)) {
        return "a symbolic link to " + Name(canonical) + ", which the walk converts itself";
      }
    }
    if (!fs::is_regular_file(target)) return "a symbolic link to a file that is not regular";
    if (followLinks_) return std::string();
    return "a symbolic link out of the tree (to " + Name(canonical) +
           "); --follow-symlinks converts it";
  }

  // References, not copies: the roots, both strings and the result must outlive the walker.
  const std::vector<fs::path>& roots_;
  const std::string& excluded_;
  bool followLinks_;
  const std::string& backupSuffix_;
  BatchInputs& inputs_;
};

}  // namespace

BatchInputs ExpandInputs(const std::vector<std::string>& operands, bool recursive,
                         const std::string& excluded, bool followLinks,
                         const std::string& backupSuffix) {
  BatchInputs inputs;
  // Filled for all operands before the first walk, so a link in the first directory to a file in
  // the second is recognized.
  std::vector<fs::path> roots;
  for (const std::string& operand : operands) {
    std::error_code error;
    if (operand != "-" && recursive && fs::is_directory(fs::u8path(operand), error)) {
      const fs::path canonical = fs::canonical(fs::u8path(operand), error);
      if (!error) roots.push_back(canonical);
    }
  }
  Walker walker(roots, excluded, followLinks, backupSuffix, inputs);
  for (const std::string& operand : operands) {
    std::error_code error;
    // A missing path also lands here, without an error, as is_directory is false for it. Operands
    // named like backups are taken as given.
    if (operand == "-" || !fs::is_directory(fs::u8path(operand), error)) {
      inputs.documents.push_back({operand, "", ""});
    } else if (recursive) {
      walker.Walk(operand);
    } else {
      inputs.documents.push_back(
          {operand, "", "is a directory (--recursive converts the documents in it)"});
    }
  }
  return inputs;
}

bool ReadFileList(FILE* list, bool nulSeparated, std::vector<std::string>& names) {
  const int separator = nulSeparated ? 0 : '\n';
  std::string name;
  // An int, so that a byte 0xFF in a name stays distinct from EOF.
  int c;
  while ((c = std::fgetc(list)) != EOF) {
    if (c != separator) {
      name.push_back(static_cast<char>(c));
      continue;
    }
    // Accepts lists with CR LF line ends: "a.rtf\r" becomes "a.rtf", and a line of just "\r"
    // becomes empty and is dropped. In NUL mode a CR is part of the name.
    if (!nulSeparated && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(name);
    name.clear();
  }
  // The last name may lack its separator. Names are appended to what the caller passed, and those
  // read before a failure stay there.
  if (!nulSeparated && !name.empty() && name.back() == '\r') name.pop_back();
  if (!name.empty()) names.push_back(name);
  return std::ferror(list) == 0;
}

}  // namespace lorvex::cli
