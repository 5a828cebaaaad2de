/*
 * Runs a program in a process group of its own and kills that group when the run is over. Start
 * builds null-terminated argument and environment vectors and spawns the child; Wait polls for its
 * exit, for a terminating signal and for lack of progress, and kills the group whichever comes
 * first. pid_ holds the group leader between the two and is -1 otherwise, so Wait needs a Start
 * that returned true, and the destructor kills only what was never waited for. On Windows, Start
 * just reports an error.
 */
#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace lorvex::cli {

#if defined(_WIN32)

ChildProcess::~ChildProcess() = default;

bool ChildProcess::Start(const std::vector<std::string>&, const std::vector<std::string>&,
                         const std::string&, std::string& error) {
  error = "this build cannot run other programs";
  return false;
}

ChildProcess::End ChildProcess::Wait(int, const std::function<size_t()>&) { return End::Exited; }

void ChildProcess::KillGroup() {}

void RaiseAgain(int) {}

#else

namespace {

constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr long kPollNanoseconds = 100 * 1000 * 1000;

// The environment of the child: the inherited one with each entry of overrides set over it.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const std::string& override : overrides) {
      const size_t equals = override.find('=');
      // The '=' is part of the comparison: the override "PATH=/x" compares five characters, so it
      // replaces "PATH=/bin" but not "PATHS=/a".
      replaced |= text.compare(0, equals + 1, override, 0, equals + 1) == 0;
    }
    if (!replaced) entries.push_back(text);
  }
  entries.insert(entries.end(), overrides.begin(), overrides.end());
  return entries;
}

// The pointers lead into the strings' own storage, so strings must stay alive and unchanged while
// they are in use.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::~ChildProcess() {
  if (pid_ > 0) KillGroup();
}

bool ChildProcess::Start(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, const std::string& logPath,
                         std::string& error) {
  std::vector<std::string> arguments = argv;
  std::vector<std::string> variables = ChildEnvironment(environment);
  std::vector<char*> argumentPointers = Pointers(arguments);
  std::vector<char*> variablePointers = Pointers(variables);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0600);
  // This has to follow the opening of 1: error output then shares the log's open file, and the two
  // streams append to it in order.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // Its own group (killed whole), no signal blocked, and the signals this process ignores
  // (SIGXFSZ, SIGPIPE) back to their defaults.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // A signal that this process ignores would stay ignored in the child across the exec.
  for (int signal : kTerminatingSignals) sigaddset(&defaults, signal);
  sigaddset(&defaults, SIGXFSZ);
  sigaddset(&defaults, SIGPIPE);
  // Group 0 means a new group whose id is the child's own pid, which is why KillGroup can address
  // it as -pid_.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so strerror gets result and not errno.
  const int result = posix_spawn(&pid, arguments[0].c_str(), &actions, &attributes,
                                 argumentPointers.data(), variablePointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) {
    error = std::strerror(result);
    return false;
  }
  pid_ = pid;
  status_ = -1;
  signal_ = 0;
  return true;
}

ChildProcess::End ChildProcess::Wait(int stallSeconds, const std::function<size_t()>& progress) {
  // The terminating signals wait, blocked, for sigtimedwait, which also paces the polling: the
  // group is then killed before this process ends, instead of outliving it.
  sigset_t terminating, previous;
  sigemptyset(&terminating);
  for (int signal : kTerminatingSignals) sigaddset(&terminating, signal);
  sigprocmask(SIG_BLOCK, &terminating, &previous);
  using Clock = std::chrono::steady_clock;
  size_t lastProgress = progress();
  Clock::time_point lastChange = Clock::now();
  End end = End::Exited;
  for (;;) {
    siginfo_t info;
    // With WNOHANG, waitid also returns 0 when the child is still running; an si_pid that stays 0
    // tells that case apart.
    info.si_pid = 0;
    // WNOWAIT leaves the leader a zombie, so its group id cannot be reused before the kill.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid != 0) {
      status_ = info.si_code == CLD_EXITED ? info.si_status : -1;
      break;
    }
    const timespec pause = {0, kPollNanoseconds};
    // With no signal this returns -1 after a tenth of a second, and the loop goes on to look at
    // the progress.
    const int signal = sigtimedwait(&terminating, nullptr, &pause);
    if (signal > 0) {
      signal_ = signal;
      end = End::Interrupted;
      break;
    }
    const size_t now = progress();
    if (now != lastProgress) {
      lastProgress = now;
      lastChange = Clock::now();
    } else if (Clock::now() - lastChange >= std::chrono::seconds(stallSeconds)) {
      end = End::Stalled;
      break;
    }
  }
  // Processes the program left running (LibreOffice's own helpers) end with it.
  KillGroup();
  // Restored only after the kill, since a second terminating signal still pending may end this
  // process right here.
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return end;
}

void ChildProcess::KillGroup() {
  kill(-static_cast<pid_t>(pid_), SIGKILL);
  // Reaps the leader that waitid left as a zombie; a wait broken off by a signal is taken up
  // again.
  while (waitpid(static_cast<pid_t>(pid_), nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

void RaiseAgain(int signal) { raise(signal); }

#endif

}  // namespace lorvex::cli
