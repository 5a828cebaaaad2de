// The temporary file that becomes an output file only once it is complete.
//
// The temporary file is created exclusively (never through a name that another process could
// have linked elsewhere) in the output's own directory, so that moving it into place never
// crosses file systems. The output path is untouched until Commit, and after a failed Commit
// it still holds its old content (on POSIX the rename replaces it atomically). On Linux the
// temporary file has no name until Commit (O_TMPFILE), so a process killed while writing
// leaves nothing behind; elsewhere its name is registered for removal by a signal handler
// (pending_files.h), as is the name it takes for the moment before the rename.
#ifndef LORVEX_PLATFORM_OUTPUT_FILE_H_
#define LORVEX_PLATFORM_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdio>
#include <string>

namespace lorvex {

class OutputFile final {
 public:
  OutputFile() = default;
  // An uncommitted temporary file is closed and removed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file for outputPath. 1 on success; 0 (errno set) when it cannot be
  // created. A symbolic link is followed, so the file it names is replaced and the link stays;
  // an output that is not a regular file (a device, a pipe) is written directly, since it
  // cannot be replaced.
  int Create(const char* outputPath);
  // The temporary file's stream, open for binary writing; null before Create.
  FILE* stream() const { return file_; }
  // Flushes, syncs to disk and closes the temporary file and puts it in the output's place,
  // with the permission bits (set-user-id and set-group-id excepted), owner and group (where
  // the process may give them) of the file it replaces. 0 on success; 6 when flushing or closing
  // failed (the temporary file is removed); 4 when it cannot take the output's place. On
  // failure errno tells why.
  int Commit();
  // Closes and removes the temporary file; the output path is untouched.
  void Discard();
  // Starts writing to disk what the stream has written so far, without waiting for it, so that
  // the sync of Commit has less to wait for; nothing where the system has no such call.
  static void StartWriteBack(FILE* stream);
  // How much of the file a writer writes between two StartWriteBack calls.
  static constexpr size_t kWriteBackEvery = 1024 * 1024;

  // The part of path up to and including its last directory separator ("" for none).
  static std::string DirectoryPrefix(const std::string& path);
  // A candidate name for the temporary file, different at each call.
  static std::string CandidateName(const std::string& directoryPrefix);

 private:
  std::string target_;
  std::string temporary_;
#if defined(_WIN32)
  // The two names as the system takes them, made in Create: Commit and Discard allocate
  // nothing, so that running out of memory cannot strike between removing the old output and
  // moving the new one into its place.
  std::wstring wideTarget_;
  std::wstring wideTemporary_;
#endif
  FILE* file_ = nullptr;
  int created_ = 0;  // temporary_ names a file of ours that is not committed
  int direct_ = 0;   // the output is a device or a pipe: written where it stands
  int unnamed_ = 0;  // an O_TMPFILE file: it gets temporary_ as its name only in Commit
  int pendingSlot_ = -1;
};

}  // namespace lorvex

#endif  // LORVEX_PLATFORM_OUTPUT_FILE_H_
