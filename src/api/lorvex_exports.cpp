// The exports: thin noexcept wrappers, so that no exception crosses the C boundary.
#include <new>

#include "api/checked_conversion.h"
#include "api/entry_points.h"
#include "lorvex.h"

extern "C" {

// The result is 0 even when building the tables throws, since they are also built on first use.
LORVEX_API int InitLorvex(void) {
  try {
    return lorvex::InitTables();
  } catch (...) {
    return 0;
  }
}

LORVEX_API int RtfMemExtractText(const unsigned char* input, unsigned char* output,
                                 int* inputLength, int* outputSize, int wideOutput) {
  try {
    return lorvex::MemExtractText(input, output, inputLength, outputSize, wideOutput);
  } catch (const std::bad_alloc&) {
    // RunWithMemoryBuffers reports the sizes only after its operation returns, so when that
    // throws, *outputSize still holds the caller's capacity and not a required size.
    return LORVEX_NO_MEMORY;
  } catch (...) {
    return LORVEX_WRITE_FAILED;
  }
}

LORVEX_API int RtfMemConvert(int sourceCharset, int targetCharset, const unsigned char* input,
                             unsigned char* output, int* inputLength, int* outputSize,
                             int fontOption) {
  try {
    return lorvex::MemConvert(sourceCharset, targetCharset, input, output, inputLength, outputSize,
                              fontOption);
  } catch (const std::bad_alloc&) {
    return LORVEX_NO_MEMORY;
  } catch (...) {
    // An exception other than bad_alloc reads as a charset error here, where the other conversions
    // give LORVEX_WRITE_FAILED.
    return LORVEX_BAD_CHARSET;
  }
}

LORVEX_API int RtfFileConvert(int sourceCharset, int targetCharset, const char* inputPath,
                              const char* outputPath, int fontOption) {
  // An exception from the conversion leaves FileConvertJob before its Commit, so the file at
  // outputPath is not replaced; unwinding destroys the source first and then closes the input file
  // it reads.
  try {
    return lorvex::FileConvert(sourceCharset, targetCharset, inputPath, outputPath, fontOption);
  } catch (const std::bad_alloc&) {
    return LORVEX_NO_MEMORY;
  } catch (...) {
    return LORVEX_WRITE_FAILED;
  }
}

LORVEX_API int RtfFileStreamConvert(int sourceCharset, int targetCharset, FILE* inputFile,
                                    FILE* outputFile, int fontOption) {
  // Both streams stay open and the caller's; a null one gives LORVEX_BAD_LENGTH before anything is
  // read.
  try {
    return lorvex::FileStreamConvert(sourceCharset, targetCharset, inputFile, outputFile,
                                     fontOption);
  } catch (const std::bad_alloc&) {
    return LORVEX_NO_MEMORY;
  } catch (...) {
    return LORVEX_WRITE_FAILED;
  }
}

LORVEX_API int lorvex_convert(int sourceCharset, int targetCharset, const unsigned char* input,
                              size_t length, unsigned flags, lorvex_buffer* output,
                              lorvex_report* report) {
  try {
    return lorvex::BufferConvertChecked(sourceCharset, targetCharset, input, length, flags, output,
                                        report);
  } catch (const std::bad_alloc&) {
    // The report is optional and is overwritten whole, so nothing from the unfinished call remains
    // in it; its text is a literal, which needs no allocation when memory has run out.
    if (report != nullptr) *report = lorvex_report{LORVEX_VERDICT_FAILED, -1, "out of memory"};
    return LORVEX_NO_MEMORY;
  } catch (...) {
    if (report != nullptr) *report = lorvex_report{LORVEX_VERDICT_FAILED, -1, "conversion failed"};
    return LORVEX_WRITE_FAILED;
  }
}

}  // extern "C"
