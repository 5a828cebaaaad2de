/* A host program's view of Lorvex.dll: loads it by name, finds the five exports by name and
 * extracts and converts documents through them, then unloads it; all of it twice, since the
 * codec registry must be rebuilt at the second load. Exit status 0 when everything held. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

typedef int(__cdecl* InitFn)(void);
typedef int(__cdecl* ExtractFn)(unsigned char*, unsigned char*, int*, int*, int);
typedef int(__cdecl* MemConvertFn)(int, int, unsigned char*, unsigned char*, int*, int*, int);
typedef int(__cdecl* FileConvertFn)(int, int, const char*, const char*, int);
typedef int(__cdecl* StreamConvertFn)(int, int, FILE*, FILE*, int);

static int failures = 0;

static void Check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

static const char kTcvn3Doc[] =
    "{\\rtf1{\\fonttbl{\\f0\\fcharset0 .VnTime;}{\\f1\\fcharset0 .VnTimeH;}}\\f0 \\'b8{\\f1 "
    "\\'b8}}";
static const char kUnicodeDoc[] =
    "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Times New Roman;}{\\f1\\fcharset0 Times New Roman;}}"
    "\\f0 \\'e1{\\f1 \\'c1}}";

/* The whole content of a file, zero-terminated, or NULL. */
static char* ReadWholeFile(const char* path, long* size) {
  FILE* f = fopen(path, "rb");
  char* data = NULL;
  if (f == NULL) return NULL;
  if (fseek(f, 0, SEEK_END) == 0 && (*size = ftell(f)) >= 0 && fseek(f, 0, SEEK_SET) == 0) {
    data = (char*)malloc((size_t)*size + 1);
    if (data != NULL && fread(data, 1, (size_t)*size, f) != (size_t)*size) {
      free(data);
      data = NULL;
    }
    if (data != NULL) data[*size] = 0;
  }
  fclose(f);
  return data;
}

static int FileHolds(const char* path, const char* want) {
  long size = 0;
  char* data = ReadWholeFile(path, &size);
  int same = data != NULL && (size_t)size == strlen(want) && memcmp(data, want, (size_t)size) == 0;
  if (data != NULL && !same) fprintf(stderr, "%s holds: %s\n", path, data);
  free(data);
  return same;
}

static int WriteWholeFile(const char* path, const char* text) {
  FILE* f = fopen(path, "wb");
  int ok = f != NULL && fwrite(text, 1, strlen(text), f) == strlen(text);
  if (f != NULL && fclose(f) != 0) ok = 0;
  return ok;
}

static void ExerciseOnce(HMODULE dll, const char* folder) {
  InitFn init = (InitFn)(void*)GetProcAddress(dll, "InitLorvex");
  ExtractFn extract = (ExtractFn)(void*)GetProcAddress(dll, "RtfMemExtractText");
  MemConvertFn memConvert = (MemConvertFn)(void*)GetProcAddress(dll, "RtfMemConvert");
  FileConvertFn fileConvert = (FileConvertFn)(void*)GetProcAddress(dll, "RtfFileConvert");
  StreamConvertFn streamConvert =
      (StreamConvertFn)(void*)GetProcAddress(dll, "RtfFileStreamConvert");
  unsigned char input[256];
  unsigned char output[512];
  int inputLength;
  int outputSize;
  int result;
  char inPath[MAX_PATH];
  char outPath[MAX_PATH];

  Check(init && extract && memConvert && fileConvert && streamConvert, "five exports found");
  if (!(init && extract && memConvert && fileConvert && streamConvert)) return;
  init();

  /* Extraction as UTF-16: a paragraph end becomes CR LF. */
  strcpy((char*)input, "{\\rtf1 Hello\\par World}");
  inputLength = (int)strlen((char*)input);
  outputSize = sizeof output;
  result = extract(input, output, &inputLength, &outputSize, 1);
  Check(result == 0 && outputSize == 26 && inputLength == 0, "extract: result and sizes");
  Check(memcmp(output, "H\0e\0l\0l\0o\0\r\0\n\0W\0o\0r\0l\0d\0\0", 26) == 0, "extract: text");

  /* Text of another code page goes through the platform's own conversion. */
  strcpy((char*)input, "{\\rtf1\\ansi\\ansicpg1251 \\'c0}");
  inputLength = -1;
  outputSize = sizeof output;
  result = extract(input, output, &inputLength, &outputSize, 1);
  Check(result == 0 && outputSize == 4 && output[0] == 0x10 && output[1] == 0x04,
        "extract: Windows-1251 byte as U+0410");

  /* Conversion in memory, TCVN3 to Unicode. */
  strcpy((char*)input, kTcvn3Doc);
  inputLength = (int)strlen(kTcvn3Doc);
  outputSize = sizeof output;
  result = memConvert(20, 0, input, output, &inputLength, &outputSize, 0);
  Check(result == 0 && outputSize == (int)sizeof kUnicodeDoc, "memory convert: result and size");
  Check(strcmp((char*)output, kUnicodeDoc) == 0, "memory convert: document");
  if (strcmp((char*)output, kUnicodeDoc) != 0) fprintf(stderr, "got: %s\n", (char*)output);
  outputSize = sizeof output;
  inputLength = -1;
  Check(memConvert(7, 0, input, output, &inputLength, &outputSize, 0) == 2 && outputSize == 1,
        "memory convert: unknown charset");

  /* Conversion of a file to a file named with backslashes, then of the file onto itself. */
  snprintf(inPath, sizeof inPath, "%sin.rtf", folder);
  snprintf(outPath, sizeof outPath, "%sout.rtf", folder);
  Check(WriteWholeFile(inPath, kTcvn3Doc), "write input file");
  Check(fileConvert(20, 0, inPath, outPath, 0) == 0 && FileHolds(outPath, kUnicodeDoc),
        "file convert");
  Check(WriteWholeFile(inPath, kTcvn3Doc), "rewrite input file");
  Check(fileConvert(20, 0, inPath, inPath, 0) == 0 && FileHolds(inPath, kUnicodeDoc),
        "file convert in place");
  snprintf(outPath, sizeof outPath, "%smissing\\in.rtf", folder);
  Check(fileConvert(20, 0, outPath, inPath, 0) == 3, "file convert: missing input");

  /* Conversion between stdio streams of the C runtime that the library links (msvcrt). */
  {
    FILE* in;
    FILE* out;
    snprintf(outPath, sizeof outPath, "%sstream.rtf", folder);
    Check(WriteWholeFile(inPath, kTcvn3Doc), "write stream input");
    in = fopen(inPath, "rb");
    out = fopen(outPath, "wb");
    Check(in != NULL && out != NULL, "open streams");
    if (in != NULL && out != NULL) Check(streamConvert(20, 0, in, out, 0) == 0, "stream convert");
    if (in != NULL) fclose(in);
    if (out != NULL) fclose(out);
    Check(FileHolds(outPath, kUnicodeDoc), "stream convert: document");
  }
  DeleteFileA(inPath);
  DeleteFileA(outPath);
  snprintf(outPath, sizeof outPath, "%sout.rtf", folder);
  DeleteFileA(outPath);
}

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "Lorvex.dll";
  char folder[MAX_PATH];
  char temp[MAX_PATH];
  int load;

  /* A folder of our own for the files, its path ending in a backslash. */
  if (GetTempPathA(sizeof temp, temp) == 0) return 2;
  snprintf(folder, sizeof folder, "%slorvex_loader_%lu\\", temp, GetCurrentProcessId());
  if (!CreateDirectoryA(folder, NULL)) return 2;

  for (load = 0; load < 2; ++load) {
    HMODULE dll = LoadLibraryA(name);
    Check(dll != NULL, "LoadLibrary");
    if (dll == NULL) break;
    ExerciseOnce(dll, folder);
    Check(FreeLibrary(dll) != 0, "FreeLibrary");
  }
  RemoveDirectoryA(folder);
  if (failures == 0) printf("loader test passed\n");
  return failures == 0 ? 0 : 1;
}
