// The copy of a file that --backup keeps beside it, named as GNU cp and mv name theirs
// (--backup=simple: FILE+SUFFIX; numbered: FILE.~N~; existing: numbered when the file has
// numbered backups already, else simple). The name is chosen when the batch is planned; the
// copy is made before the file is replaced and put under that name only once the replacement
// succeeded, and never over a file already there, so no backup is ever lost.
#ifndef LORVEX_TOOLS_BACKUP_COPY_H_
#define LORVEX_TOOLS_BACKUP_COPY_H_

#include <string>

namespace lorvex::cli {

enum class BackupControl { None, Simple, Existing, Numbered };

struct BackupPolicy {
  BackupControl control = BackupControl::None;
  std::string suffix = ".bak";
};

// The control a --backup value names (GNU's words: none/off, simple/never, existing/nil,
// numbered/t); false for another word.
bool ParseBackupControl(const std::string& word, BackupControl& control);

// The name path's next backup takes under policy. A simple name may exist already: the caller
// refuses the file then.
std::string BackupNameFor(const std::string& path, const BackupPolicy& policy);

class BackupCopy final {
 public:
  BackupCopy() = default;
  // A copy not kept is removed.
  ~BackupCopy();
  BackupCopy(const BackupCopy&) = delete;
  BackupCopy& operator=(const BackupCopy&) = delete;

  // Copies path beside backupName, under a name of its own that nothing else uses, with the
  // original's permissions, owner and group (where allowed) and modification time; false with
  // error set when it cannot be copied, or when backupName is taken already.
  bool Prepare(const std::string& path, const std::string& backupName, std::string& error);
  // Puts the copy in place as backupName, never replacing a file there; false with error set
  // when it cannot be (the copy then stays, and error names it).
  bool Keep(std::string& error);

 private:
  void Forget();

  std::string temporary_;  // empty when there is no copy to keep
  std::string backup_;
  int pendingSlot_ = -1;   // the copy's slot in the files a signal removes
};

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_BACKUP_COPY_H_
