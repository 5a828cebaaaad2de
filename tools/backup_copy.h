// The copy of a file that --backup keeps beside it: made before the file is replaced, put in
// place under FILE+SUFFIX only once the replacement succeeded, so that a failed conversion
// leaves an older backup as it was.
#ifndef LORVEX_TOOLS_BACKUP_COPY_H_
#define LORVEX_TOOLS_BACKUP_COPY_H_

#include <string>

namespace lorvex::cli {

class BackupCopy final {
 public:
  BackupCopy() = default;
  // A copy not kept is removed.
  ~BackupCopy();
  BackupCopy(const BackupCopy&) = delete;
  BackupCopy& operator=(const BackupCopy&) = delete;

  // Copies path, when it exists, beside it; false with error set when it cannot be copied.
  bool Prepare(const std::string& path, const std::string& suffix, std::string& error);
  // Puts the copy in place as path+suffix; false with error set when it cannot be.
  bool Keep(std::string& error);

  // The name a backup of path gets.
  static std::string NameFor(const std::string& path, const std::string& suffix) {
    return path + suffix;
  }

 private:
  std::string temporary_;  // empty when there is no copy to keep
  std::string backup_;
};

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_BACKUP_COPY_H_
