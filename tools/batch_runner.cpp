#include "batch_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

namespace lorvex::cli {
namespace {

// Set by the signal handler, read by the runner's threads; a lock-free atomic is safe in both.
std::atomic<int> gInterrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnInterrupt(int signalNumber) {
  gInterrupted = 1;
  // A second interrupt ends the process at once.
  std::signal(signalNumber, SIG_DFL);
}

// The interrupt handlers for the life of a Run, and the ones before put back after it.
class InterruptScope final {
 public:
  InterruptScope() {
    gInterrupted = 0;
    previousInt_ = std::signal(SIGINT, OnInterrupt);
    previousTerm_ = std::signal(SIGTERM, OnInterrupt);
  }
  ~InterruptScope() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

 private:
  void (*previousInt_)(int);
  void (*previousTerm_)(int);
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
