#include "signal_cleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include "platform/pending_files.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace lorvex::cli {
namespace {

// The registered directory, read by the handler: written while gDirectorySet is 0, published
// by setting it.
constexpr size_t kDirectoryBytes = 4096;
char gDirectory[kDirectoryBytes];
std::atomic<int> gDirectorySet{0};
static_assert(std::atomic<int>::is_always_lock_free);

#if defined(__linux__)
// LibreOffice's profile is a few levels deep; a deeper tree is removed as far as this goes.
constexpr int kRemoveDepth = 24;

struct LinuxDirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[1];
};

// Removes name in the directory parent, and all it holds, with system calls only (a signal
// handler may make no others). false when something was left.
bool RemoveTreeAt(int parent, const char* name, int depth) {
  if (unlinkat(parent, name, 0) == 0) return true;
  if ((errno != EISDIR && errno != EPERM) || depth == 0) return false;
  const int directory = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (directory < 0) return false;
  alignas(8) char entries[1024];
  // Read from the start again after each batch that removed something, since removing moves
  // what is left.
  for (bool removed = true; removed;) {
    removed = false;
    lseek(directory, 0, SEEK_SET);
    const long got = syscall(SYS_getdents64, directory, entries, sizeof entries);
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(entries + at);
      at += entry->d_reclen;
      const char* entryName = entry->d_name;
      if (std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0) continue;
      removed |= RemoveTreeAt(directory, entryName, depth - 1);
    }
  }
  close(directory);
  return unlinkat(parent, name, AT_REMOVEDIR) == 0;
}
#endif

void RemovePrivateDirectory() {
#if defined(__linux__)
  if (gDirectorySet.load() != 0) RemoveTreeAt(AT_FDCWD, gDirectory, kRemoveDepth);
#endif
}

extern "C" void RemoveAndRaise(int signal) {
  const int savedErrno = errno;  // the interrupted code may yet read it
  RemovePendingFiles();
  RemovePrivateDirectory();
  errno = savedErrno;
  // The handler was reset on entry: the signal, blocked until the handler returns, then ends
  // the process with its usual status.
  std::raise(signal);
}

}  // namespace

void InstallSignalCleanup() {
#if defined(_WIN32)
  std::signal(SIGINT, RemoveAndRaise);
  std::signal(SIGTERM, RemoveAndRaise);
#else
  struct sigaction action = {};
  action.sa_handler = RemoveAndRaise;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous;
    // A signal ignored by whoever started the command (nohup) stays ignored.
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool RegisterPrivateDirectory(const char* path) {
  const size_t length = std::strlen(path);
  if (length >= kDirectoryBytes || path[0] != '/') return false;
  gDirectorySet.store(0);
  std::memcpy(gDirectory, path, length + 1);
  gDirectorySet.store(1);
  return true;
}

void ReleasePrivateDirectory() { gDirectorySet.store(0); }

}  // namespace lorvex::cli
