/*
 * Prepare copies the file to a temporary name, Keep renames that copy to the backup name, and the
 * destructor deletes a copy that was not kept. A non-empty temporary_ marks a pending copy, so
 * every way out of Keep clears it.
 */
#include "backup_copy.h"

#include <filesystem>
#include <system_error>

namespace lorvex::cli {

namespace fs = std::filesystem;

BackupCopy::~BackupCopy() {
  if (temporary_.empty()) return;
  std::error_code ignored;
  fs::remove(fs::u8path(temporary_), ignored);
}

bool BackupCopy::Prepare(const std::string& path, const std::string& suffix, std::string& error) {
  std::error_code code;
  // Names are UTF-8 on every platform.
  if (!fs::exists(fs::u8path(path), code)) return true;  // nothing to keep
  backup_ = NameFor(path, suffix);
  const fs::path target = fs::u8path(backup_);
  // For d/a.rtf and .bak this is d/.a.rtf.bak.lorvex-backup. Being in the same directory lets Keep
  // finish with a rename instead of a second copy.
  temporary_ =
      (target.parent_path() / fs::u8path("." + target.filename().u8string() + ".lorvex-backup"))
          .u8string();
  if (!fs::copy_file(fs::u8path(path), fs::u8path(temporary_), fs::copy_options::overwrite_existing,
                     code)) {
    error = "cannot keep a backup as " + backup_ + ": " + code.message();
    fs::remove(fs::u8path(temporary_), code);
    temporary_.clear();
    return false;
  }
  return true;
}

bool BackupCopy::Keep(std::string& error) {
  if (temporary_.empty()) return true;
  std::error_code code;
  fs::rename(fs::u8path(temporary_), fs::u8path(backup_), code);
  if (code) {
    // The copy is the original's only copy now: it stays, under its temporary name.
    error = "converted, but " + backup_ + " could not be written (" + code.message() +
            "); the original is in " + temporary_;
    // Cleared so that the destructor does not delete it.
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  return true;
}

}  // namespace lorvex::cli
