// Zip packages for the tests, written by libzip (an implementation independent of the one under
// test), and byte surgery on them for the damaged cases.
#ifndef LORVEX_TESTS_OFFICE_ZIP_FIXTURE_H_
#define LORVEX_TESTS_OFFICE_ZIP_FIXTURE_H_

#include <string>
#include <utility>
#include <vector>

namespace lorvex::testing {

struct FixtureEntry {
  std::string name;
  std::string data;
  bool stored = false;
};

// The package of the entries, in their order.
std::string MakeZip(const std::vector<FixtureEntry>& entries);

// Every entry of a package as libzip reads it, in central directory order: name and data.
// Empty when libzip refuses the package.
std::vector<std::pair<std::string, std::string>> ReadZip(const std::string& package);

// Replaces every occurrence of from by to (same length), in headers and directory alike.
std::string Patched(std::string bytes, const std::string& from, const std::string& to);

std::string ReadFileBytes(const std::string& path);

}  // namespace lorvex::testing

#endif  // LORVEX_TESTS_OFFICE_ZIP_FIXTURE_H_
