// Conversions and extractions of the whole document corpus on many threads at once, each output
// compared with the same call made alone: no call may see another's state.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "lorvex.h"
#include "testing/document_corpus.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace lorvex {
namespace {

using lorvex::testing::AllCharsetIds;
using lorvex::testing::ConvertDocument;
using lorvex::testing::CorpusDocuments;
using lorvex::testing::ExportRun;
using lorvex::testing::ExtractDocument;

constexpr int kThreads = 16;

// The charsets the bundled examples are written in.
const int kExampleSources[] = {LORVEX_TCVN3, LORVEX_VNI, LORVEX_VIQR, LORVEX_UNICODE};

enum class Call { Convert, ConvertStream, Extract };

struct Job {
  const std::string* rtf;
  Call call;
  int source;  // or wideOutput for an extraction
  int target;
  int fontOption;
};

// RtfFileStreamConvert through temporary files of the caller's own (tmpfile() names its files
// racily in some C runtimes); result -100 when they cannot be made.
ExportRun StreamConvert(const std::string& rtf, int source, int target, int fontOption,
                        const std::string& stem) {
  const std::string inPath = stem + ".in";
  const std::string outPath = stem + ".out";
  FILE* in = std::fopen(inPath.c_str(), "w+b");
  FILE* out = std::fopen(outPath.c_str(), "w+b");
  ExportRun run{-100, {}};
  if (in != nullptr && out != nullptr) {
    std::fwrite(rtf.data(), 1, rtf.size(), in);
    std::rewind(in);
    run.result = RtfFileStreamConvert(source, target, in, out, fontOption);
    std::fflush(out);
    std::rewind(out);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
      run.output.append(buffer, n);
  }
  if (in != nullptr) std::fclose(in);
  if (out != nullptr) std::fclose(out);
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
  return run;
}

// Temporary files are named by process too: another run of the suite may share the folder.
int ProcessId() {
#if defined(_WIN32)
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// thread: -1 for the sequential run.
ExportRun RunJob(const Job& job, int thread) {
  switch (job.call) {
    case Call::Convert:
      return ConvertDocument(*job.rtf, job.source, job.target, job.fontOption);
    case Call::ConvertStream:
      return StreamConvert(*job.rtf, job.source, job.target, job.fontOption,
                           ::testing::TempDir() + "lorvex-concurrent-" +
                               std::to_string(ProcessId()) + "-" + std::to_string(thread));
    case Call::Extract:
      return ExtractDocument(*job.rtf, job.source);
  }
  return {};
}

TEST(ConcurrentConversionTest, SixteenThreadsGiveTheOutputsOfASequentialRun) {
  const auto documents = CorpusDocuments();
  ASSERT_FALSE(documents.empty());
  std::vector<Job> jobs;
  for (const auto& document : documents) {
    jobs.push_back({&document.bytes, Call::Extract, 0, 0, 0});
    jobs.push_back({&document.bytes, Call::Extract, 1, 0, 0});
    for (int source : kExampleSources) {
      jobs.push_back({&document.bytes, Call::ConvertStream, source, LORVEX_UNICODE, 0});
      for (int target : AllCharsetIds()) {
        for (int font = 0; font <= 1; ++font) {
          jobs.push_back({&document.bytes, Call::Convert, source, target, font});
        }
      }
    }
  }
  std::vector<ExportRun> sequential;
  for (const Job& job : jobs) {
    sequential.push_back(RunJob(job, -1));
    ASSERT_NE(sequential.back().result, -100) << "no temporary files";
  }

  // Every thread makes every call, each from its own starting point, so that different calls
  // overlap; mismatches are counted per thread and reported after the join.
  std::vector<std::vector<size_t>> mismatches(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const size_t start = jobs.size() * t / kThreads;
      for (size_t k = 0; k < jobs.size(); ++k) {
        const size_t j = (start + k) % jobs.size();
        const ExportRun run = RunJob(jobs[j], t);
        if (run.result != sequential[j].result || run.output != sequential[j].output) {
          mismatches[t].push_back(j);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < kThreads; ++t) {
    for (size_t j : mismatches[t]) {
      const Job& job = jobs[j];
      ADD_FAILURE() << "thread " << t << ": call " << static_cast<int>(job.call) << " "
                    << job.source << " -> " << job.target << " font " << job.fontOption
                    << " differs from the sequential run";
    }
  }
}

}  // namespace
}  // namespace lorvex
