// Streamed input and output of the commands: files are read and written through the library's
// streams, in constant memory.
#ifndef LORVEX_TOOLS_CLI_IO_H_
#define LORVEX_TOOLS_CLI_IO_H_

#include <cstdio>
#include <string>

#include "console_sink.h"
#include "platform/output_file.h"
#include "stream/block_source.h"
#include "stream/file_byte_sink.h"
#include "stream/file_byte_source.h"

namespace lorvex::cli {

// True for the names of standard input or output: "-" or empty.
inline bool IsStandardStream(const std::string& path) { return path.empty() || path == "-"; }

// An input file, or standard input, open for binary reading.
class InputFile final {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // False with error set to "NAME: reason" when the file cannot be opened.
  bool Open(const std::string& path, std::string& error);
  ByteSource& source() { return source_; }
  // How messages name the input: the path, or "<stdin>".
  const std::string& name() const { return name_; }
  // The input read straight from the file in whole blocks, for a reader that takes it so (and
  // not through source()).
  BlockSource& blocks() { return blocks_; }
  // Non-zero errno when reading failed (rather than reaching the end).
  int ReadError() const {
    if (blocks_.error != 0) return blocks_.error;
    return source_.ReadFailed() ? source_.ReadErrno() : 0;
  }

 private:
  // fread of whole blocks; the end or an error ends the input.
  struct FileBlocks final : BlockSource {
    size_t ReadBlock(uint8_t* buffer, size_t size) override;
    FILE* file = nullptr;
    bool ended = false;
    int error = 0;
  };

  FILE* file_ = nullptr;
  bool owned_ = false;
  std::string name_;
  FileByteSource source_;
  FileBlocks blocks_;
};

// Standard output, or a file that is replaced only by complete output.
class OutputTarget final {
 public:
  OutputTarget() = default;
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;

  // False with error set when the file's temporary cannot be created. Text of a Unicode form
  // for standard output that is a console is shown as characters.
  bool Open(const std::string& path, std::string& error, TextForm form = TextForm::Bytes);
  ByteSink& sink() { return console_ ? static_cast<ByteSink&>(consoleSink_) : sink_; }
  // Flushes and puts a file in its place; false with error set when the output failed.
  bool Commit(std::string& error);
  // A file is left as it was; bytes already given to standard output stay written.
  void Discard();

 private:
  std::string path_;
  bool standard_ = true;
  OutputFile file_;
  FileByteSink sink_;
  bool console_ = false;
  ConsoleSink consoleSink_;
};

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_CLI_IO_H_
