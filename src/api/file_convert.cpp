#include "api/file_convert.h"

#include <cerrno>
#include <optional>

#include "api/convert_rtf.h"
#include "api/entry_points.h"
#include "lorvex.h"
#include "platform/file_names.h"
#include "platform/output_file.h"
#include "stream/file_byte_sink.h"
#include "stream/file_byte_source.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace lorvex {
namespace {

// Full buffering; the file streams take whole blocks of their own through it.
constexpr size_t kFileBufferSize = 8192;

void SetBinaryInput() {
#if defined(_WIN32)
  _setmode(_fileno(stdin), _O_BINARY);
#endif
}

// The five-argument conversion as a job.
class ConversionJob final : public StreamJob {
 public:
  ConversionJob(StreamConversion convert, int sourceCharset, int targetCharset, int fontOption)
      : convert_(convert),
        sourceCharset_(sourceCharset),
        targetCharset_(targetCharset),
        fontOption_(fontOption) {}
  int Run(ByteSource& input, ByteSink& output) override {
    return convert_(sourceCharset_, targetCharset_, input, output, fontOption_);
  }

 private:
  StreamConversion convert_;
  int sourceCharset_;
  int targetCharset_;
  int fontOption_;
};

// syncedOutput: the output is a file that is synced to disk once complete.
int FileStreamConvertJob(StreamJob& job, FileByteSource& source, FILE* outputFile,
                         bool syncedOutput) {
  FileByteSink sink;
  sink.Attach(outputFile);
  if (syncedOutput) sink.SetWriteBehind(&OutputFile::StartWriteBack, OutputFile::kWriteBackEvery);
  int result = job.Run(source, sink);
  // The caller's stream gets every byte written before it is given back.
  sink.Flush();
  if (source.ReadFailed()) {
    errno = source.ReadErrno();
    return LORVEX_INPUT_UNREADABLE;
  }
  if (!sink.IsGood()) {
    errno = sink.WriteErrno();
    if (result == LORVEX_OK) result = LORVEX_WRITE_FAILED;
  }
  return result;
}

}  // namespace

int FileStreamConvertWith(StreamConversion convert, int sourceCharset, int targetCharset,
                          FILE* inputFile, FILE* outputFile, int fontOption) {
  ConversionJob job(convert, sourceCharset, targetCharset, fontOption);
  FileByteSource source;
  source.Attach(inputFile);
  return FileStreamConvertJob(job, source, outputFile, false);
}

int FileConvertWith(StreamConversion convert, int sourceCharset, int targetCharset,
                    const char* inputPath, const char* outputPath, int fontOption) {
  ConversionJob job(convert, sourceCharset, targetCharset, fontOption);
  return FileConvertJob(job, inputPath, outputPath);
}

int FileConvertJob(StreamJob& job, const char* inputPath, const char* outputPath) {
  FILE* input = stdin;
  if (inputPath == nullptr) {
    SetBinaryInput();
  } else {
    input = OpenFile(inputPath, "rb");
    if (input == nullptr) return LORVEX_INPUT_UNREADABLE;
    std::setvbuf(input, nullptr, _IOFBF, kFileBufferSize);
  }
  // Closed on every way out, an exception from the allocator included.
  struct InputCloser {
    FILE* file;
    ~InputCloser() { Close(); }
    void Close() {
      if (file == nullptr) return;
      int error = errno;
      std::fclose(file);
      file = nullptr;
      errno = error;
    }
  } closer{inputPath == nullptr ? nullptr : input};
  // The source gives its stream back (its position put right) before the stream is closed.
  std::optional<FileByteSource> source;
  source.emplace();
  source->Attach(input);
  auto closeInput = [&closer, &source] {
    source.reset();
    closer.Close();
  };

  int early = LORVEX_OK;
  errno = 0;
  if (!job.Proceed(*source, early)) {
    if (source->ReadFailed()) {
      errno = source->ReadErrno();
      early = LORVEX_INPUT_UNREADABLE;
    }
    closeInput();
    return early;
  }

  OutputFile temporary;
  FILE* output = stdout;
  if (outputPath != nullptr) {
    if (!temporary.Create(outputPath)) {
      closeInput();
      return LORVEX_OUTPUT_UNWRITABLE;
    }
    output = temporary.stream();
    // The sink writes whole blocks, which a buffer of the stream would only split in two.
    std::setvbuf(output, nullptr, _IONBF, 0);
  }

  errno = 0;
  int result = FileStreamConvertJob(job, *source, output, outputPath != nullptr);
  // Closed before the output is moved into place, so that the output may be the input itself.
  closeInput();

  if (outputPath == nullptr) {
    // Bytes still buffered for standard output are part of this conversion's output.
    if (result == LORVEX_OK && std::fflush(stdout) != 0) result = LORVEX_WRITE_FAILED;
    return result;
  }
  if (result != LORVEX_OK) {
    temporary.Discard();
    return result;
  }
  return temporary.Commit();
}

int FileStreamConvert(int sourceCharset, int targetCharset, FILE* inputFile, FILE* outputFile,
                      int fontOption) {
  if (inputFile == nullptr || outputFile == nullptr) return LORVEX_BAD_LENGTH;
  return FileStreamConvertWith(ConvertRtf, sourceCharset, targetCharset, inputFile, outputFile,
                               fontOption);
}

int FileConvert(int sourceCharset, int targetCharset, const char* inputPath, const char* outputPath,
                int fontOption) {
  return FileConvertWith(ConvertRtf, sourceCharset, targetCharset, inputPath, outputPath,
                         fontOption);
}

}  // namespace lorvex
