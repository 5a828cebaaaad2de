// The file entry points, with the conversion they run as a parameter, so that the handling of
// files can be exercised with a stand-in conversion.
#ifndef LORVEX_API_FILE_CONVERT_H_
#define LORVEX_API_FILE_CONVERT_H_

#include <cstdio>

#include "stream/byte_sink.h"
#include "stream/byte_source.h"

namespace lorvex {

using StreamConversion = int (*)(int sourceCharset, int targetCharset, ByteSource& input,
                                 ByteSink& output, int fontOption);

// A conversion that keeps state of its own across the call (what it found in the input, say).
class StreamJob {
 public:
  // Asked before FileConvertJob makes the output, with the input at its start (read it over
  // Mark and Reset): false ends the call with result and nothing written.
  virtual bool Proceed(ByteSource& input, int& result) {
    (void)input;
    (void)result;
    return true;
  }
  virtual int Run(ByteSource& input, ByteSink& output) = 0;

 protected:
  ~StreamJob() = default;
};

// Runs convert between two caller-owned streams. 3 when reading the input failed, 6 when the
// output refused a write, else convert's result. On failure errno tells why, where known.
int FileStreamConvertWith(StreamConversion convert, int sourceCharset, int targetCharset,
                          FILE* inputFile, FILE* outputFile, int fontOption);

// Runs convert from a path (null: standard input) to a path (null: standard output). A path
// output is replaced only by a complete conversion. Results 0, 3, 4, 6 or convert's result;
// on failure errno tells why, where known.
int FileConvertWith(StreamConversion convert, int sourceCharset, int targetCharset,
                    const char* inputPath, const char* outputPath, int fontOption);

// FileConvertWith for a job; the output is made only when the job's Proceed says so.
int FileConvertJob(StreamJob& job, const char* inputPath, const char* outputPath);

}  // namespace lorvex

#endif  // LORVEX_API_FILE_CONVERT_H_
