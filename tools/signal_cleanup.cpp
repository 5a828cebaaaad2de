#include "signal_cleanup.h"

#include <csignal>
#include <initializer_list>

#include "platform/pending_files.h"

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace lorvex::cli {
namespace {

extern "C" void RemoveAndRaise(int signal) {
  RemovePendingFiles();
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

}  // namespace lorvex::cli
