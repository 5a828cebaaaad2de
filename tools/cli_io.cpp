#include "cli_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lorvex::cli {
namespace {

bool IsStdStream(const std::string& path) { return path.empty() || path == "-"; }

std::string Reason() { return std::strerror(errno); }

void SetBinary(FILE* stream) {
#if defined(_WIN32)
  _setmode(_fileno(stream), _O_BINARY);
#else
  (void)stream;
#endif
}

bool ReadStream(FILE* in, std::string& data) {
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) data.append(buffer, n);
  return std::ferror(in) == 0;
}

#if !defined(_WIN32)
// For a device, a pipe or any other file that is not a regular one: renaming a finished
// temporary file over it would replace it, so it is written where it stands.
bool WriteInPlace(const std::string& path, const std::string& data, std::string& error) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    error = path + ": " + Reason();
    return false;
  }
  bool ok = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  ok = (std::fclose(out) == 0) && ok;
  if (!ok) error = path + ": " + Reason();
  return ok;
}
#endif

}  // namespace

bool ReadAll(const std::string& path, std::string& data, std::string& error) {
  data.clear();
  if (IsStdStream(path)) {
    SetBinary(stdin);
    if (!ReadStream(stdin, data)) {
      error = "standard input: " + Reason();
      return false;
    }
    return true;
  }
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    error = path + ": " + Reason();
    return false;
  }
  bool ok = ReadStream(in, data);
  if (!ok) error = path + ": " + Reason();
  std::fclose(in);
  return ok;
}

bool WriteAll(const std::string& path, const std::string& data, std::string& error) {
  if (IsStdStream(path)) {
    SetBinary(stdout);
    if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() ||
        std::fflush(stdout) != 0) {
      error = "standard output: " + Reason();
      return false;
    }
    return true;
  }
#if defined(_WIN32)
  std::string temp = path + ".lorvex-tmp";
  FILE* out = std::fopen(temp.c_str(), "wbx");
#else
  // A symbolic link is followed: the file it names is replaced, and the link stays.
  std::string target = path;
  struct stat existing;
  if (stat(path.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) return WriteInPlace(path, data, error);
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  std::vector<char> name(dir.begin(), dir.end());
  if (slash == std::string::npos) name.push_back('/');
  const char kPattern[] = ".lorvex-XXXXXX";
  name.insert(name.end(), kPattern, kPattern + sizeof kPattern);
  int fd = mkstemp(name.data());
  FILE* out = fd < 0 ? nullptr : fdopen(fd, "wb");
  std::string temp(name.data());
  if (out == nullptr && fd >= 0) {
    close(fd);
    std::remove(temp.c_str());  // leave no empty temporary file behind
  }
#endif
  if (out == nullptr) {
    error = path + ": " + Reason();
    return false;
  }
  bool ok = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  ok = (std::fclose(out) == 0) && ok;
#if !defined(_WIN32)
  if (ok) {
    // A new file gets the usual mode (0666 less the umask), not the temporary file's 0600.
    struct stat old;
    mode_t mode;
    if (stat(target.c_str(), &old) == 0) {
      mode = old.st_mode & 07777;
    } else {
      mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    ok = chmod(temp.c_str(), mode) == 0;
  }
#else
  const std::string& target = path;
  if (ok) std::remove(path.c_str());
#endif
  if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    error = path + ": " + Reason();
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace lorvex::cli
