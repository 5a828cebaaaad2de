#include "backup_copy.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/pending_files.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lorvex::cli {

namespace fs = std::filesystem;

namespace {

// The highest N of the path.~N~ files beside path; 0 when there are none.
unsigned long HighestNumberedBackup(const fs::path& path) {
  const std::string prefix = path.filename().u8string() + ".~";
  fs::path directory = path.parent_path();
  if (directory.empty()) directory = ".";
  unsigned long highest = 0;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().u8string();
    if (name.size() < prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.back() != '~') {
      continue;
    }
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const unsigned long n = std::strtoul(digits.c_str(), nullptr, 10);
    if (n > highest) highest = n;
  }
  return highest;
}

// Gives the copy the original's owner and group, as far as the process may (a backup that
// root makes of another user's file stays that user's).
void CopyOwner(const std::string& from, const std::string& to) {
#if !defined(_WIN32)
  struct stat info;
  if (stat(from.c_str(), &info) == 0 && lchown(to.c_str(), info.st_uid, info.st_gid) != 0) {
    // Not allowed to give the owner: the group alone, where the process is in it.
    (void)lchown(to.c_str(), static_cast<uid_t>(-1), info.st_gid);
  }
#else
  (void)from;
  (void)to;
#endif
}

}  // namespace

bool ParseBackupControl(const std::string& word, BackupControl& control) {
  if (word == "none" || word == "off") {
    control = BackupControl::None;
  } else if (word == "simple" || word == "never") {
    control = BackupControl::Simple;
  } else if (word == "existing" || word == "nil") {
    control = BackupControl::Existing;
  } else if (word == "numbered" || word == "t") {
    control = BackupControl::Numbered;
  } else {
    return false;
  }
  return true;
}

std::string BackupNameFor(const std::string& path, const BackupPolicy& policy) {
  const fs::path file = fs::u8path(path);
  BackupControl control = policy.control;
  unsigned long highest = 0;
  if (control == BackupControl::Numbered || control == BackupControl::Existing) {
    highest = HighestNumberedBackup(file);
    if (control == BackupControl::Existing) {
      control = highest > 0 ? BackupControl::Numbered : BackupControl::Simple;
    }
  }
  if (control == BackupControl::Numbered) return path + ".~" + std::to_string(highest + 1) + "~";
  return path + policy.suffix;
}

BackupCopy::~BackupCopy() {
  if (temporary_.empty()) return;
  std::error_code ignored;
  fs::remove(fs::u8path(temporary_), ignored);
  Forget();
}

void BackupCopy::Forget() {
  ReleasePendingFile(pendingSlot_);
  pendingSlot_ = -1;
  temporary_.clear();
}

bool BackupCopy::Prepare(const std::string& path, const std::string& backupName,
                         std::string& error) {
  std::error_code code;
  backup_ = backupName;
  // Names are UTF-8 on every platform.
  const fs::path target = fs::u8path(backup_);
  if (fs::exists(fs::symlink_status(target, code))) {
    error = "its backup " + backup_ + " exists already; --backup=numbered keeps another";
    return false;
  }
  // A name no other run or file has: copy_file never replaces what is there.
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path candidate =
        target.parent_path() / fs::u8path("." + target.filename().u8string() + "." +
                                          std::to_string(random() % 1000000) + ".lorvex-backup");
    temporary_ = candidate.u8string();
    pendingSlot_ = RegisterPendingFile(temporary_.c_str());
    if (fs::copy_file(fs::u8path(path), candidate, fs::copy_options::none, code)) break;
    ReleasePendingFile(pendingSlot_);
    pendingSlot_ = -1;
    temporary_.clear();
    if (code != std::errc::file_exists) break;
  }
  if (temporary_.empty()) {
    error = "cannot keep a backup as " + backup_ + ": " + code.message();
    return false;
  }
  CopyOwner(path, temporary_);
  const fs::file_time_type modified = fs::last_write_time(fs::u8path(path), code);
  if (!code) fs::last_write_time(fs::u8path(temporary_), modified, code);
  return true;
}

bool BackupCopy::Keep(std::string& error) {
  if (temporary_.empty()) return true;
  std::error_code code;
  // A second name for the copy fails where the backup name is taken: nothing is replaced.
  fs::create_hard_link(fs::u8path(temporary_), fs::u8path(backup_), code);
  if (code && code != std::errc::file_exists) {
    // A file system without hard links: renamed, the name checked just before.
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(fs::u8path(backup_), ignored))) {
      code = std::make_error_code(std::errc::file_exists);
    } else {
      code.clear();
      fs::rename(fs::u8path(temporary_), fs::u8path(backup_), code);
      if (!code) {
        Forget();
        return true;
      }
    }
  }
  if (code) {
    // The copy is the original's only copy now: it stays, under its own name.
    error = "converted, but " + backup_ + " could not be written (" + code.message() +
            "); the original is in " + temporary_;
    Forget();
    return false;
  }
  fs::remove(fs::u8path(temporary_), code);
  Forget();
  return true;
}

}  // namespace lorvex::cli
