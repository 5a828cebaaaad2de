#include "batch_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace lorvex::cli {
namespace {

// Set by the signal handler, read by the runner's threads; a lock-free atomic is safe in both.
std::atomic<int> gInterrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);

#if defined(_WIN32)
using Disposition = void (*)(int);
Disposition Current(int signalNumber) {
  Disposition previous = std::signal(signalNumber, SIG_IGN);
  std::signal(signalNumber, previous);
  return previous;
}
void SetDisposition(int signalNumber, Disposition disposition) {
  std::signal(signalNumber, disposition);
}
bool IsIgnored(Disposition disposition) { return disposition == SIG_IGN; }
Disposition Catching(void (*handler)(int)) { return handler; }
#else
// sigaction keeps the flags of the command's own handler (it resets itself on entry).
using Disposition = struct sigaction;
Disposition Current(int signalNumber) {
  Disposition previous = {};
  sigaction(signalNumber, nullptr, &previous);
  return previous;
}
void SetDisposition(int signalNumber, const Disposition& disposition) {
  sigaction(signalNumber, &disposition, nullptr);
}
bool IsIgnored(const Disposition& disposition) { return disposition.sa_handler == SIG_IGN; }
Disposition Catching(void (*handler)(int)) {
  Disposition action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  return action;
}
#endif

// The dispositions in place before a Run, which a second interrupt goes back to (the
// command's own removes the temporary files, then ends the process). Written before the
// handler is set.
Disposition gPreviousInt;
Disposition gPreviousTerm;

extern "C" void OnInterrupt(int signalNumber) {
  gInterrupted = 1;
  SetDisposition(signalNumber, signalNumber == SIGINT ? gPreviousInt : gPreviousTerm);
}

// The interrupt handler for the life of a Run, and the dispositions before put back after it.
// A signal that was ignored (nohup) stays ignored.
class InterruptScope final {
 public:
  InterruptScope() {
    gInterrupted = 0;
    gPreviousInt = Current(SIGINT);
    gPreviousTerm = Current(SIGTERM);
    if (!IsIgnored(gPreviousInt)) SetDisposition(SIGINT, Catching(OnInterrupt));
    if (!IsIgnored(gPreviousTerm)) SetDisposition(SIGTERM, Catching(OnInterrupt));
  }
  ~InterruptScope() {
    SetDisposition(SIGINT, gPreviousInt);
    SetDisposition(SIGTERM, gPreviousTerm);
  }
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;
};

}  // namespace

BatchRunner::BatchRunner(int workers) : workers_(workers) {
  if (workers_ <= 0) workers_ = static_cast<int>(std::thread::hardware_concurrency());
  if (workers_ <= 0) workers_ = 1;
}

size_t BatchRunner::Run(size_t count, const Work& work, const Report& report) {
  InterruptScope scope;
  interrupted_ = false;
  struct Outcome {
    bool done = false;
    std::string failure;
  };
  std::vector<Outcome> outcomes(count);
  std::mutex mutex;
  std::condition_variable finished;
  size_t next = 0;     // the next job to hand out
  size_t started = 0;  // jobs handed out

  auto worker = [&] {
    for (;;) {
      size_t job;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (next >= count || gInterrupted != 0) return;
        job = next++;
        ++started;
      }
      std::string failure = work(job);
      {
        std::lock_guard<std::mutex> lock(mutex);
        outcomes[job].failure = std::move(failure);
        outcomes[job].done = true;
      }
      finished.notify_one();
    }
  };

  const size_t threads = std::min(count, static_cast<size_t>(workers_));
  std::vector<std::thread> pool;
  // One worker is this thread's when there is one only; otherwise the threads work and this
  // one reports.
  if (threads > 1) {
    for (size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
  }
  size_t reported = 0;
  if (threads <= 1) {
    for (; reported < count && gInterrupted == 0; ++reported) {
      ++started;
      report(reported, work(reported));
    }
  } else {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      finished.wait_for(lock, std::chrono::milliseconds(100), [&] {
        return (reported < count && outcomes[reported].done) ||
               (gInterrupted != 0 && reported == started);
      });
      while (reported < count && outcomes[reported].done) {
        const std::string failure = outcomes[reported].failure;
        lock.unlock();
        report(reported, failure);
        lock.lock();
        ++reported;
      }
      if (reported == count || (gInterrupted != 0 && reported == started)) break;
    }
  }
  for (std::thread& thread : pool) thread.join();
  interrupted_ = gInterrupted != 0 && reported < count;
  return reported;
}

}  // namespace lorvex::cli
