#include "cli_io.h"

#include <cerrno>
#include <cstring>

#include "platform/file_names.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace lorvex::cli {
namespace {

// Whole blocks per system call, for what does not go through the library's block streams.
constexpr size_t kBufferSize = 1 << 16;

void SetBinary(FILE* stream) {
#if defined(_WIN32)
  _setmode(_fileno(stream), _O_BINARY);
#else
  (void)stream;
#endif
}

std::string Reason(int error) { return std::strerror(error != 0 ? error : EIO); }

}  // namespace

InputFile::~InputFile() {
  // The source gives the stream back what it read ahead, so the stream goes with it.
  if (owned_) source_.Close();
}

bool InputFile::Open(const std::string& path, std::string& error) {
  if (IsStandardStream(path)) {
    name_ = "<stdin>";
    file_ = stdin;
    SetBinary(stdin);
  } else {
    name_ = path;
    file_ = OpenFile(path.c_str(), "rb");
    if (file_ == nullptr) {
      error = path + ": " + Reason(errno);
      return false;
    }
    owned_ = true;
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
  }
  source_.Attach(file_);
  blocks_.file = file_;
  return true;
}

size_t InputFile::FileBlocks::ReadBlock(uint8_t* buffer, size_t size) {
  if (ended) return 0;
  errno = 0;
  const size_t read = std::fread(buffer, 1, size, file);
  if (read < size) {
    // fread stops short only at the end or on an error.
    ended = true;
    if (std::ferror(file) != 0) error = errno != 0 ? errno : EIO;
  }
  return read;
}

bool OutputTarget::Open(const std::string& path, std::string& error, TextForm form) {
  path_ = path;
  standard_ = IsStandardStream(path);
  FILE* stream = stdout;
  if (standard_) {
    console_ = consoleSink_.Attach(stdout, form);
    SetBinary(stdout);
  } else {
    if (!file_.Create(path.c_str())) {
      error = path + ": " + Reason(errno);
      return false;
    }
    stream = file_.stream();
    // The sink writes whole blocks, which a buffer of the stream would only copy once more.
    std::setvbuf(stream, nullptr, _IONBF, 0);
  }
  sink_.Attach(stream);
  if (!standard_) sink_.SetWriteBehind(&OutputFile::StartWriteBack, OutputFile::kWriteBackEvery);
  return true;
}

bool OutputTarget::Commit(std::string& error) {
  const std::string name = standard_ ? std::string("standard output") : path_;
  if (console_ && !consoleSink_.Close()) {
    error = name + ": the console refused the text";
    return false;
  }
  if (!sink_.Flush()) {
    error = name + ": " + Reason(sink_.WriteErrno());
    Discard();
    return false;
  }
  if (standard_) {
    if (std::fflush(stdout) != 0) {
      error = name + ": " + Reason(errno);
      return false;
    }
    return true;
  }
  errno = 0;
  if (file_.Commit() != 0) {
    error = name + ": " + Reason(errno);
    return false;
  }
  return true;
}

void OutputTarget::Discard() {
  if (console_) consoleSink_.Close();
  // Nothing buffered is left to reach the stream once it has been closed.
  sink_.Flush();
  if (standard_) {
    std::fflush(stdout);
  } else {
    file_.Discard();
  }
}

}  // namespace lorvex::cli
