// A program run from an argument vector (never through a shell: paths are data) in a process
// group of its own, so that it and every process it starts end together.
#ifndef LORVEX_TOOLS_CHILD_PROCESS_H_
#define LORVEX_TOOLS_CHILD_PROCESS_H_

#include <functional>
#include <string>
#include <vector>

namespace lorvex::cli {

class ChildProcess final {
 public:
  enum class End { Exited, Stalled, Interrupted };

  ChildProcess() = default;
  // A group still running is killed and its leader reaped.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (a path) with argv; standard input reads nothing, standard output and
  // error go to logPath; each "NAME=VALUE" of environment is set over the inherited ones.
  // false with error set when it cannot start.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const std::string& logPath, std::string& error);
  // Waits for the program to end. progress is asked a few times a second; while its value
  // stays the same for stallSeconds the program is taken to hang, and its group is killed
  // (Stalled). SIGINT, SIGTERM and SIGHUP kill the group too (Interrupted, signal() names the
  // signal, which the caller raises again once it has cleaned up).
  End Wait(int stallSeconds, const std::function<size_t()>& progress);
  // The exit status after Exited; -1 when the program was ended by a signal.
  int status() const { return status_; }
  int signal() const { return signal_; }

 private:
  void KillGroup();

  long pid_ = -1;
  int status_ = -1;
  int signal_ = 0;
};

// Raises signal again, after a Wait that was Interrupted, for this process's own handling.
void RaiseAgain(int signal);

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_CHILD_PROCESS_H_
