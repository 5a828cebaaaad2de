// A program run from an argument vector (never through a shell: paths are data) under a keeper
// process of this program's own: the keeper leads a process group holding the program and
// every process it starts, takes in those the program leaves behind, and kills them all when
// this process dies, even by SIGKILL.
#ifndef LORVEX_TOOLS_CHILD_PROCESS_H_
#define LORVEX_TOOLS_CHILD_PROCESS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace lorvex::cli {

struct ChildSettings {
  // "NAME=VALUE" set over the inherited environment; "NAME" alone removes the variable.
  std::vector<std::string> environment;
  std::string logPath;  // standard output and error; standard input reads nothing
  // In a network namespace of its own (only a loopback device, down) where the system lets
  // this process make one.
  bool withoutNetwork = false;
  uint64_t addressSpaceBytes = 0;  // RLIMIT_AS of the program; 0: the inherited one
};

class ChildProcess final {
 public:
  enum class End { Exited, Stalled, Interrupted };

  ChildProcess() = default;
  // A group still running is killed and its keeper reaped.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (a path) with argv; false with error set when it cannot start.
  bool Start(const std::vector<std::string>& argv, const ChildSettings& settings,
             std::string& error);
  // Waits for the program to end. progress is asked a few times a second; while its value
  // stays the same for stallSeconds the program is taken to hang, and its group is killed
  // (Stalled). SIGINT, SIGTERM and SIGHUP, unless ignored, kill the group too (Interrupted,
  // signal() names the signal).
  End Wait(int stallSeconds, const std::function<size_t()>& progress);
  // After Exited: the exit status, or -1 when the program was ended by a signal, which
  // endedBy() names.
  int status() const { return status_; }
  int endedBy() const { return endedBy_; }
  int signal() const { return signal_; }

 private:
  void KillGroup();

  long pid_ = -1;  // the keeper, leader of the group
  int status_ = -1;
  int endedBy_ = 0;
  int signal_ = 0;
};

// While it lives, SIGINT, SIGTERM and SIGHUP (those not ignored: nohup is honoured) wait,
// blocked, to be taken, so that work with a child running and a private directory to remove
// can stop at a point of its own choosing.
class HeldSignals final {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  // A held signal that came, taken; 0 when none did.
  int Take();

 private:
#if !defined(_WIN32)
  sigset_t held_;
  sigset_t previous_;
#endif
};

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_CHILD_PROCESS_H_
