// The parts of OutputFile that are the same on every platform.
#include "platform/output_file.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace lorvex {
namespace {

#if defined(_WIN32)
// A drive prefix ("C:name") counts too: the temporary file then lies on that drive.
constexpr char kPathSeparators[] = "/\\:";
#else
constexpr char kPathSeparators[] = "/";
#endif

constexpr char kNameLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kNameRandomLength = 10;

uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

std::string OutputFile::DirectoryPrefix(const std::string& path) {
  size_t last = path.find_last_of(kPathSeparators);
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string OutputFile::CandidateName(const std::string& directoryPrefix) {
  // Exclusive creation makes the name safe; it only has to differ between attempts.
  static std::atomic<uint64_t> counter{0};
  static const char anchor = 0;
  uint64_t bits = Mix(
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
      Mix(counter.fetch_add(1) ^ reinterpret_cast<uintptr_t>(&anchor)));
  std::string name = directoryPrefix + ".lorvex-";
  for (int i = 0; i < kNameRandomLength; ++i) {
    name += kNameLetters[bits % (sizeof kNameLetters - 1)];
    bits /= sizeof kNameLetters - 1;
  }
  return name + ".tmp";
}

}  // namespace lorvex
