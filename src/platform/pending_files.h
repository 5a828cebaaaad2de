// The names of temporary files that a signal ending the process must not leave behind.
//
// This is the library's one piece of process-wide mutable state, because a signal handler has
// no other way to find the files: a fixed table of slots, taken and released with atomic
// operations, read by RemovePendingFiles, which only calls unlink and so is safe in a handler.
#ifndef LORVEX_PLATFORM_PENDING_FILES_H_
#define LORVEX_PLATFORM_PENDING_FILES_H_

namespace lorvex {

// The slot that now holds path, or -1 when every slot is taken or the path is too long (the
// file is then not removed by a signal).
int RegisterPendingFile(const char* path);
// Requires: slot from RegisterPendingFile, or -1.
void ReleasePendingFile(int slot);
// Removes every registered file. Async-signal-safe.
void RemovePendingFiles();

}  // namespace lorvex

#endif  // LORVEX_PLATFORM_PENDING_FILES_H_
