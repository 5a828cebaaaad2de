/* Lorvex: conversion of the Vietnamese text of RTF documents between Vietnamese charsets,
 * and plain-text extraction. C interface; usable from C and C++.
 *
 * Every call owns the state it changes: conversions and extractions may run on several threads
 * at once. The constant lookup tables are built on first use (or by InitLorvex).
 *
 * The exports convert and extract whatever bytes they are given, RTF fragments included: they do
 * not check that the input is a whole RTF document. Telling RTF from other files (the lorvex tool
 * takes only content that starts with "{\rtf") is the caller's choice. */
#ifndef LORVEX_H_
#define LORVEX_H_

#include <stdio.h>

#if defined(_WIN32)
#if defined(LORVEX_BUILDING_DLL)
#define LORVEX_API __declspec(dllexport)
#elif defined(LORVEX_STATIC)
#define LORVEX_API
#else
#define LORVEX_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define LORVEX_API __attribute__((visibility("default")))
#else
#define LORVEX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of the exports. */
#define LORVEX_OK 0
#define LORVEX_BAD_LENGTH (-1)     /* input length negative and not -1; nothing done */
#define LORVEX_BAD_CHARSET 2       /* a charset id names no codec, or it cannot be created */
#define LORVEX_INPUT_UNREADABLE 3  /* the input file cannot be opened or read */
#define LORVEX_OUTPUT_UNWRITABLE 4 /* no temporary file, or it cannot replace the output */
#define LORVEX_NO_MEMORY 5         /* memory ran out: output incomplete, none from RtfFileConvert */
#define LORVEX_WRITE_FAILED 6      /* output refused a write, or did not fit the buffer */
#define LORVEX_NOT_RECOGNISED 7    /* LORVEX_AUTO: the document does not show its charset */

/* Charset ids (CharsetId). All other values are invalid, except LORVEX_AUTO as a source. */
#define LORVEX_UNICODE 0     /* "UNICODE": UTF-16LE units */
#define LORVEX_UTF8 1        /* "UTF-8" */
#define LORVEX_NCR_DEC 2     /* "NCR-DEC": ASCII with &#NNNN; */
#define LORVEX_NCR_HEX 3     /* "NCR-HEX": ASCII with &#xHHHH; */
#define LORVEX_UNI_COMP 4    /* "UNI-COMP": UTF-16LE with combining tone marks */
#define LORVEX_WINCP_1258 5  /* "WINCP-1258" */
#define LORVEX_HEX_ESCAPE 6  /* Latin-1 with \xHHHH escapes */
#define LORVEX_VIQR 10       /* "VIQR" */
#define LORVEX_UVIQR 11      /* "UVIQR": VIQR mixed with UTF-8 */
#define LORVEX_TCVN3 20      /* "TCVN3" */
#define LORVEX_VPS 21        /* "VPS" */
#define LORVEX_VISCII 22     /* "VISCII" */
#define LORVEX_BKHCM1 23     /* "BKHCM1" */
#define LORVEX_VIETWARE_F 24 /* "VIETWARE-F" */
#define LORVEX_VNI 40        /* "VNI" */
#define LORVEX_BKHCM2 41     /* "BKHCM2" */
#define LORVEX_VIETWARE_X 42 /* "VIETWARE-X" */

/* A source only, and a value no charset uses: each document is converted by what its font
 * table says. Text in a font of a legacy charset (or of \fcharset163) is decoded by that
 * charset, text in a Unicode font is left as it is, each font is renamed by its own charset's
 * fonts; a document with no legacy font whose text has VIQR marks is read as VIQR. A document
 * that shows no charset is not converted: the result is LORVEX_NOT_RECOGNISED, with nothing
 * written (the memory export writes its terminator only). The first megabytes of the document
 * are read twice (from a pipe they are kept in memory meanwhile). */
#define LORVEX_AUTO 255

/* Builds the constant lookup tables now instead of on the first call that needs them. Optional,
 * harmless to call again or concurrently with other calls. The result carries no information. */
LORVEX_API int InitLorvex(void);

/* Memory-buffer convention (both memory exports):
 * - *inputLength: byte count of input, or -1 for a document ending at its first zero byte.
 *   One trailing zero byte of a counted input is dropped. On return: unread input bytes
 *   (0 after a complete run), or -1.
 * - *outputSize: capacity of output in bytes. On return: bytes the whole output needs,
 *   terminator included, also when it did not fit (then the result is 6).
 * - input is only read (it may be read-only memory, or shared by threads); output may be
 *   null when *outputSize is 0.
 * - A document ending at its zero byte must be at most INT_MAX bytes long: a longer one gives
 *   -1, and nothing is done. */

/* Extracts the plain text of an RTF document: 8-bit bytes when wideOutput is 0, else
 * UTF-16LE units. Paragraph ends become CR LF. Results: -1, 0, 5, 6. */
LORVEX_API int RtfMemExtractText(const unsigned char* input, unsigned char* output,
                                 int* inputLength, int* outputSize, int wideOutput);

/* Converts an RTF document from sourceCharset to targetCharset. fontOption 0 maps each font to
 * the target's font of the same face; any other value to the generic face only.
 * Results: -1, 0, 2, 5, 6, and 7 for LORVEX_AUTO. */
LORVEX_API int RtfMemConvert(int sourceCharset, int targetCharset, const unsigned char* input,
                             unsigned char* output, int* inputLength, int* outputSize,
                             int fontOption);

/* Converts a file to a file. A null inputPath reads standard input, a null outputPath writes
 * standard output. The output is written to a temporary file beside it and replaces it only
 * on success, so inputPath may equal outputPath. On Windows a path that is valid UTF-8 is taken
 * as UTF-8, any other in the ANSI code page. Results: 0, 2, 3, 4, 5, 6, 7. */
LORVEX_API int RtfFileConvert(int sourceCharset, int targetCharset, const char* inputPath,
                              const char* outputPath, int fontOption);

/* Converts between two open stdio streams owned by the caller (neither flushed nor closed).
 * The streams belong to the C runtime the library links. Results: -1 (a null stream), 0, 2, 3,
 * 5, 6, 7. */
LORVEX_API int RtfFileStreamConvert(int sourceCharset, int targetCharset, FILE* inputFile,
                                    FILE* outputFile, int fontOption);

#ifdef __cplusplus
}
#endif

#endif /* LORVEX_H_ */
