// What the five exports call; each returns a result code and may throw nothing useful to C,
// so the exports catch everything.
#ifndef LORVEX_API_ENTRY_POINTS_H_
#define LORVEX_API_ENTRY_POINTS_H_

#include <cstdio>

namespace lorvex {

int InitTables();
int MemExtractText(const unsigned char* input, unsigned char* output, int* inputLength,
                   int* outputSize, int wideOutput);
int MemConvert(int sourceCharset, int targetCharset, const unsigned char* input,
               unsigned char* output, int* inputLength, int* outputSize, int fontOption);
int FileConvert(int sourceCharset, int targetCharset, const char* inputPath, const char* outputPath,
                int fontOption);
int FileStreamConvert(int sourceCharset, int targetCharset, FILE* inputFile, FILE* outputFile,
                      int fontOption);

}  // namespace lorvex

#endif  // LORVEX_API_ENTRY_POINTS_H_
