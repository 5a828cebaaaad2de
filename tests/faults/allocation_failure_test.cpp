// Every allocation of representative conversions and extractions made to fail in turn, once or
// from then on: each call then ends with a documented failure or with the whole right output,
// and RtfFileConvert leaves the old output file as it was, with no temporary file beside it.
// This executable replaces the global allocation functions, so it is a test module of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "lorvex.h"
#include "testing/tool_runs.h"

namespace {

// While this is 0, allocations neither count nor fail, which keeps those of the test and of gtest
// out of the numbers. Atomic, as operator new can be called from any thread.
std::atomic<int> armed{0};
std::atomic<long> allocations{0};
std::atomic<long> failAt{0};  // 0: none fails
std::atomic<int> failFromThenOn{0};

// With failAt 0 it only counts, which gives the reference run its total. With failAt 3, allocation
// 3 fails and 4 succeeds; with failFromThenOn set as well, 4 and all later ones fail too.
bool NextAllocationFails() {
  if (armed.load() == 0) return false;
  const long n = ++allocations;
  const long at = failAt.load();
  return at != 0 && (n == at || (failFromThenOn.load() != 0 && n > at));
}

// Takes memory from malloc, since new would come back here. malloc(0) may return null, which the
// callers would take for a failure, so a size of 0 asks for 1 byte.
void* Allocate(std::size_t size) {
  if (NextAllocationFails()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
// Goes through the single-object form, so an array is counted once and fails with the same
// exception.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// Each delete form uses free because each new form gets its memory from malloc. A block may be
// taken while armed and released while not, or the reverse, so both states must share one heap.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int result = 0;
  std::string output;
};

// One export call over a document; the allocator is armed only around the export itself.
using Call = Outcome (*)(const std::string& document, int source, int target);

// Taking the lambda as a template parameter avoids a std::function, whose own storage might come
// from operator new. Arming sits right around the call, so building the input and collecting the
// output are not counted.
template <typename Export>
int ArmedCall(Export call) {
  armed = 1;
  const int result = call();
  armed = 0;
  return result;
}

// The counters must be set before call runs, because call arms the allocator itself. at is the
// number of the failing allocation, from 1, or 0 for none; counted may be null.
Outcome Armed(Call call, const std::string& document, int source, int target, long at,
              int fromThenOn, long* counted) {
  allocations = 0;
  failAt = at;
  failFromThenOn = fromThenOn;
  Outcome outcome = call(document, source, target);
  if (counted != nullptr) *counted = allocations.load();
  return outcome;
}

// outputSize goes in as the capacity of 65536 bytes and is read back as the output length. The
// static buffer keeps bytes of earlier runs, so just the reported length is copied, and only if it
// lies within the buffer.
Outcome MemConvert(const std::string& document, int source, int target) {
  std::vector<unsigned char> input(document.begin(), document.end());
  static unsigned char output[1 << 16];
  int inputLength = static_cast<int>(input.size());
  int outputSize = sizeof output;
  Outcome o;
  o.result = ArmedCall([&] {
    return RtfMemConvert(source, target, input.data(), output, &inputLength, &outputSize, 0);
  });
  if (outputSize > 0 && outputSize <= static_cast<int>(sizeof output)) {
    o.output.assign(reinterpret_cast<char*>(output), outputSize);
  }
  return o;
}

// Fits the Call signature: the source slot carries the wide flag, and the target slot is not used.
Outcome MemExtract(const std::string& document, int wide, int) {
  std::vector<unsigned char> input(document.begin(), document.end());
  static unsigned char output[1 << 16];
  int inputLength = static_cast<int>(input.size());
  int outputSize = sizeof output;
  Outcome o;
  o.result = ArmedCall(
      [&] { return RtfMemExtractText(input.data(), output, &inputLength, &outputSize, wide); });
  if (outputSize > 0 && outputSize <= static_cast<int>(sizeof output)) {
    o.output.assign(reinterpret_cast<char*>(output), outputSize);
  }
  return o;
}

// Made once, on the first call, with a clock stamp in the name to keep runs apart. Later calls
// return the same path without creating the directory again.
fs::path WorkDirectory() {
  static const fs::path dir = [] {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path d = fs::temp_directory_path() / ("lorvex-alloc-" + std::to_string(stamp));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The output file holds "old" before the call; afterwards its content is the outcome's output.
Outcome FileConvert(const std::string& document, int source, int target) {
  const fs::path in = WorkDirectory() / "in.rtf";
  const fs::path out = WorkDirectory() / "out.rtf";
  lorvex::testing::WriteFile(in.string(), document);
  // Written anew for each run, as a successful run before this one has replaced it.
  lorvex::testing::WriteFile(out.string(), "old");
  Outcome o;
  // The path strings are built before arming, as their allocations belong to the test.
  const std::string inPath = in.string();
  const std::string outPath = out.string();
  o.result =
      ArmedCall([&] { return RtfFileConvert(source, target, inPath.c_str(), outPath.c_str(), 0); });
  o.output = lorvex::testing::ReadFile(out.string());
  return o;
}

Outcome StreamConvert(const std::string& document, int source, int target) {
  FILE* in = std::tmpfile();
  FILE* out = std::tmpfile();
  std::fwrite(document.data(), 1, document.size(), in);
  // Switching a stream from writing to reading needs a reposition, and the conversion has to start
  // at the first byte.
  std::rewind(in);
  Outcome o;
  o.result = ArmedCall([&] { return RtfFileStreamConvert(source, target, in, out, 0); });
  std::rewind(out);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) o.output.append(buffer, n);
  std::fclose(in);
  std::fclose(out);
  return o;
}

std::string Example(const char* name) {
  return lorvex::testing::ReadFile(std::string(LORVEX_EXAMPLES_DIR) + "/" + name);
}

int TemporaryFilesLeft() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(WorkDirectory())) {
    count += entry.path().filename().string().rfind(".lorvex-", 0) == 0;
  }
  return count;
}

TEST(AllocationFailureTest, EveryFailingAllocationEndsTheCallWithAFailureOrTheWholeOutput) {
  InitLorvex();
  struct Case {
    const char* name;
    Call call;
    std::string document;
    int source;
    int target;
  };
  // The 40 opened groups are closed again, so the braces balance; with the outer group and {\b a}
  // the nesting reaches a depth of 42.
  const std::string nested = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 VNI-Times;}{\\f1 Arial;}}" +
                             std::string(40, '{') + "\\f0 To\\^i{\\b a}\\'f8" +
                             std::string(40, '}') + "}";
  const Case cases[] = {
      {"mem tcvn3 letter", MemConvert, Example("tcvn3_letter.rtf"), LORVEX_TCVN3, LORVEX_UNICODE},
      {"mem vni report", MemConvert, Example("vni_report.rtf"), LORVEX_VNI, LORVEX_UTF8},
      {"mem viqr note", MemConvert, Example("viqr_note.rtf"), LORVEX_VIQR, LORVEX_UVIQR},
      {"mem unicode to viqr", MemConvert, Example("hello.rtf"), LORVEX_UNICODE, LORVEX_VIQR},
      {"mem nested vni", MemConvert, nested, LORVEX_VNI, LORVEX_WINCP_1258},
      {"extract bytes", MemExtract, Example("tcvn3_letter.rtf"), 0, 0},
      {"extract units", MemExtract, nested, 1, 0},
      {"file vni report", FileConvert, Example("vni_report.rtf"), LORVEX_VNI, LORVEX_UNICODE},
      {"file viqr note", FileConvert, Example("viqr_note.rtf"), LORVEX_VIQR, LORVEX_HEX_ESCAPE},
      {"stream tcvn3 letter", StreamConvert, Example("tcvn3_letter.rtf"), LORVEX_TCVN3, LORVEX_VNI},
  };
  long failures = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    long count = 0;
    // The counting run: nothing is made to fail, its output is the yardstick and count bounds the
    // loop below.
    const Outcome reference = Armed(c.call, c.document, c.source, c.target, 0, 0, &count);
    ASSERT_EQ(reference.result, LORVEX_OK);
    ASSERT_GT(count, 0) << "the call allocates nothing: the test proves nothing";
    std::printf("%s: %ld allocations\n", c.name, count);
    // Two passes over each allocation, so a count of 12 gives 24 runs. A run follows the reference
    // until its first failure, so numbers past count need no run.
    for (int fromThenOn = 0; fromThenOn <= 1; ++fromThenOn) {
      for (long at = 1; at <= count; ++at) {
        SCOPED_TRACE("allocation " + std::to_string(at) + (fromThenOn ? " and on" : " only"));
        const Outcome run = Armed(c.call, c.document, c.source, c.target, at, fromThenOn, nullptr);
        // A call may get over a failed allocation, but then its output must equal the reference in
        // full.
        if (run.result == LORVEX_OK) {
          EXPECT_EQ(run.output, reference.output);
        } else {
          ++failures;
          EXPECT_EQ(run.result, LORVEX_NO_MEMORY);
          if (c.call == FileConvert) {
            EXPECT_EQ(run.output, "old");
          }
        }
        if (c.call == FileConvert) {
          EXPECT_EQ(TemporaryFilesLeft(), 0);
        }
      }
    }
  }
  std::printf("allocation failures reported: %ld\n", failures);
  fs::remove_all(WorkDirectory());
}

}  // namespace
