#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

extern char** environ;
#endif

namespace lorvex::cli {

#if defined(_WIN32)

ChildProcess::~ChildProcess() = default;

bool ChildProcess::Start(const std::vector<std::string>&, const ChildSettings&,
                         std::string& error) {
  error = "this build cannot run other programs";
  return false;
}

ChildProcess::End ChildProcess::Wait(int, const std::function<size_t()>&) { return End::Exited; }

void ChildProcess::KillGroup() {}

HeldSignals::HeldSignals() = default;
HeldSignals::~HeldSignals() = default;
int HeldSignals::Take() { return 0; }

#else

namespace {

constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr long kPollNanoseconds = 100 * 1000 * 1000;
// The signal the keeper gets when this process dies.
constexpr int kOwnerDied = SIGTERM;

// The terminating signals that this process does not ignore.
sigset_t TerminatingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kTerminatingSignals) {
    struct sigaction current = {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&set, signal);
  }
  return set;
}

// The environment of the child: the inherited one with each entry of overrides set over it
// ("NAME=VALUE") or taken out ("NAME").
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const std::string& override : overrides) {
      const std::string name = override.substr(0, override.find('='));
      replaced |= text.compare(0, name.size() + 1, name + "=") == 0;
    }
    if (!replaced) entries.push_back(text);
  }
  for (const std::string& override : overrides) {
    if (override.find('=') != std::string::npos) entries.push_back(override);
  }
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

// Everything the processes after fork use, made before it: they only make system calls.
struct Launch {
  const char* path;
  char* const* argv;
  char* const* envp;
  const char* logPath;
  bool withoutNetwork;
  uint64_t addressSpace;
  std::string uidMap, gidMap;
  pid_t owner;
  int reportFd;  // the errno of a failed start goes there; closed on exec
};

void Report(int fd, int error) {
  while (write(fd, &error, sizeof error) < 0 && errno == EINTR) {
  }
}

bool WriteWhole(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

// Into a network namespace of its own: directly with the privilege for it, else inside a user
// namespace mapping this user to itself. Where neither is allowed the network stays.
void LeaveNetwork(const Launch& launch) {
#if defined(__linux__)
  if (unshare(CLONE_NEWNET) == 0) return;
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return;
  WriteWhole("/proc/self/setgroups", "deny");
  WriteWhole("/proc/self/uid_map", launch.uidMap);
  WriteWhole("/proc/self/gid_map", launch.gidMap);
#else
  (void)launch;
#endif
}

[[noreturn]] void RunProgram(const Launch& launch) {
#if defined(__linux__)
  prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  // Handlers are reset by exec; of the ignored signals, those this process ignores for its
  // own sake go back to their defaults, while those ignored by whoever started it (nohup)
  // stay ignored.
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  for (int number = 1; number < NSIG; ++number) {
    struct sigaction current = {};
    if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN ||
        current.sa_handler == SIG_DFL) {
      continue;
    }
    signal(number, SIG_DFL);
  }
  const int in = open("/dev/null", O_RDONLY);
  const int log = open(launch.logPath, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (in < 0 || log < 0 || dup2(in, 0) < 0 || dup2(log, 1) < 0 || dup2(log, 2) < 0) {
    Report(launch.reportFd, errno);
    _exit(127);
  }
  if (in > 2) close(in);
  if (log > 2) close(log);
  if (launch.addressSpace != 0) {
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0) {
      const rlim_t wanted = static_cast<rlim_t>(launch.addressSpace);
      if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > wanted) limit.rlim_max = wanted;
      limit.rlim_cur = limit.rlim_max;
      setrlimit(RLIMIT_AS, &limit);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(launch.path, launch.argv, launch.envp);
  Report(launch.reportFd, errno);
  _exit(127);
}

// The keeper: leads the group, takes in what the program leaves, ends as the program ended,
// and kills the group when the owner dies. Every signal is blocked on entry.
[[noreturn]] void RunKeeper(const Launch& launch) {
  setpgid(0, 0);
#if defined(__linux__)
  prctl(PR_SET_PDEATHSIG, kOwnerDied);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
  if (getppid() != launch.owner) _exit(127);  // the owner is gone: nothing to run for
  if (launch.withoutNetwork) LeaveNetwork(launch);
  const pid_t program = fork();
  if (program == 0) RunProgram(launch);
  if (program < 0) {
    Report(launch.reportFd, errno);
    _exit(127);
  }
  close(launch.reportFd);
  sigset_t waited;
  sigemptyset(&waited);
  sigaddset(&waited, SIGCHLD);
  sigaddset(&waited, kOwnerDied);
  int status = 0;
  for (bool ended = false; !ended;) {
    siginfo_t info;
    if (sigwaitinfo(&waited, &info) == kOwnerDied) kill(0, SIGKILL);
    int reaped = 0;
    for (pid_t pid; (pid = waitpid(-1, &reaped, WNOHANG)) > 0;) {
      if (pid == program) {
        status = reaped;
        ended = true;
      }
    }
  }
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  // Ended by a signal: the keeper ends by the same one, for the owner to see.
  const int by = WTERMSIG(status);
  signal(by, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, by);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  kill(getpid(), by);
  _exit(128 + by);
}

}  // namespace

ChildProcess::~ChildProcess() {
  if (pid_ > 0) KillGroup();
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const ChildSettings& settings,
                         std::string& error) {
  std::vector<std::string> arguments = argv;
  std::vector<std::string> variables = ChildEnvironment(settings.environment);
  std::vector<char*> argumentPointers = Pointers(arguments);
  std::vector<char*> variablePointers = Pointers(variables);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  Launch launch = {arguments[0].c_str(),
                   argumentPointers.data(),
                   variablePointers.data(),
                   settings.logPath.c_str(),
                   settings.withoutNetwork,
                   settings.addressSpaceBytes,
                   std::to_string(getuid()) + " " + std::to_string(getuid()) + " 1\n",
                   std::to_string(getgid()) + " " + std::to_string(getgid()) + " 1\n",
                   getpid(),
                   report[1]};
  // No handler of this process may run in the new ones before they are ready.
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &previous);
  const pid_t pid = fork();
  if (pid == 0) RunKeeper(launch);
  const int forkError = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  close(report[1]);
  int startError = pid < 0 ? forkError : 0;
  if (pid > 0) {
    ssize_t got;
    while ((got = read(report[0], &startError, sizeof startError)) < 0 && errno == EINTR) {
    }
    if (got != static_cast<ssize_t>(sizeof startError)) startError = 0;
  }
  close(report[0]);
  if (pid > 0) pid_ = pid;
  status_ = -1;
  endedBy_ = 0;
  signal_ = 0;
  if (startError != 0) {
    if (pid_ > 0) KillGroup();
    error = std::strerror(startError);
    return false;
  }
  return true;
}

ChildProcess::End ChildProcess::Wait(int stallSeconds, const std::function<size_t()>& progress) {
  // The terminating signals wait, blocked, for sigtimedwait, which also paces the polling: the
  // group is then killed before this process ends, instead of outliving it.
  const sigset_t terminating = TerminatingSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &terminating, &previous);
  using Clock = std::chrono::steady_clock;
  size_t lastProgress = progress();
  Clock::time_point lastChange = Clock::now();
  End end = End::Exited;
  for (;;) {
    siginfo_t info;
    info.si_pid = 0;
    // WNOWAIT leaves the keeper a zombie, so its group id cannot be reused before the kill.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid != 0) {
      if (info.si_code == CLD_EXITED) {
        status_ = info.si_status;
      } else {
        endedBy_ = info.si_status;
      }
      break;
    }
    const timespec pause = {0, kPollNanoseconds};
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

HeldSignals::HeldSignals() : held_(TerminatingSignals()) {
  sigprocmask(SIG_BLOCK, &held_, &previous_);
}

HeldSignals::~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

int HeldSignals::Take() {
  const timespec now = {0, 0};
  const int signal = sigtimedwait(&held_, nullptr, &now);
  return signal > 0 ? signal : 0;
}

#endif

}  // namespace lorvex::cli
