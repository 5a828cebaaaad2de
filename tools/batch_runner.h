// Runs the jobs of a batch on several threads and reports each one on the calling thread in
// job order, as one thread would. An interrupt (SIGINT, SIGTERM) stops the handing out of
// jobs; the jobs already started are finished, so what is done is always the first jobs.
#ifndef LORVEX_TOOLS_BATCH_RUNNER_H_
#define LORVEX_TOOLS_BATCH_RUNNER_H_

#include <cstddef>
#include <functional>
#include <string>

namespace lorvex::cli {

class BatchRunner final {
 public:
  // Does job i; returns why it failed, or "".
  using Work = std::function<std::string(size_t job)>;
  // Told of job i's outcome, in job order, on the thread that called Run.
  using Report = std::function<void(size_t job, const std::string& failure)>;

  // workers <= 0: one per core.
  explicit BatchRunner(int workers);

  // Runs jobs 0 .. count-1; returns how many were done (all of them unless interrupted).
  size_t Run(size_t count, const Work& work, const Report& report);

  // Whether an interrupt stopped the last Run.
  bool interrupted() const { return interrupted_; }
  int workers() const { return workers_; }

 private:
  int workers_;
  bool interrupted_ = false;
};

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_BATCH_RUNNER_H_
