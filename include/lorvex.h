/* Lorvex: conversion of the Vietnamese text of RTF documents between Vietnamese charsets,
 * and plain-text extraction. C interface; usable from C and C++.
 *
 * Every call owns the state it changes: conversions and extractions may run on several threads
 * at once. The constant lookup tables are built on first use (or by InitLorvex).
 *
 * The five Rtf exports convert and extract whatever bytes they are given, RTF fragments included:
 * they do not check that the input is a whole RTF document. lorvex_convert is the checked
 * conversion the lorvex command performs: it refuses other files and leaves alone a document
 * that needs no change. */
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
#define LORVEX_NOT_A_DOCUMENT 8   /* result: neither RTF nor an office package Lorvex reads */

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

/* ---- The lorvex_ functions ------------------------------------------------------------------
 * Lengths are size_t; a memory input of more than INT_MAX bytes gives LORVEX_BAD_LENGTH. Each
 * function catches its own failures: none lets a C++ exception out. */

/* Results of the lorvex_ functions, beside the codes above. */
#define LORVEX_UNREPRESENTABLE 9 /* plain text: a character the target charset cannot write */
#define LORVEX_INVALID_INPUT 10  /* plain text: bytes that are no character of the source, or a
                                    character cut off at the end */
#define LORVEX_BAD_ARGUMENT 11   /* a null pointer where one is needed, or an unknown flag */

/* Growing output buffers.
 * lorvex_buffer: start with {0} (or data from malloc, length its bytes in use, capacity its
 * size). The library appends after length, growing data with realloc, and keeps length and
 * capacity true; data is not terminated. On any result the caller frees it with
 * lorvex_buffer_free, the library's own free (on Windows the host's C runtime may differ). */
typedef struct lorvex_buffer {
  unsigned char* data;
  size_t length;
  size_t capacity;
} lorvex_buffer;
/* Frees data and sets the buffer back to {0}; a null buffer or one already freed is fine. */
LORVEX_API void lorvex_buffer_free(lorvex_buffer* buffer);

/* Flags. One set for every function: each says which it takes (LORVEX_BAD_ARGUMENT for others). */
#define LORVEX_SUBSTITUTE 4u /* plain text: the target's substitute for what it lacks (--substitute) */
#define LORVEX_NFC 8u        /* plain text: compose Unicode output too */
#define LORVEX_CRLF 16u      /* extraction: end lines with CR LF instead of LF */
#define LORVEX_RAW 32u       /* extraction: characters as the document has them, not NFC */
#define LORVEX_OMIT 64u      /* plain text: omit what the target lacks (lorvex text -c) */
#define LORVEX_TRANSLIT 128u /* plain text: the nearest the target has (//TRANSLIT) */

/* The library's version, "MAJOR.MINOR.PATCH". */
LORVEX_API const char* lorvex_version(void);

/* A short English message for any result code (also unknown ones); never null, static. */
LORVEX_API const char* lorvex_strerror(int code);

/* The charset id of a name, an alias or a decimal id, in any case, as the lorvex command takes
 * them ("TCVN3", "abc", "utf-16le", "20"); "auto" gives LORVEX_AUTO; -1 when it names none. */
LORVEX_API int lorvex_charset_by_name(const char* name);

/* The charsets in id order: lorvex_charset_at(0), (1), ... until it returns null. */
typedef struct lorvex_charset {
  int id;
  const char* name;        /* "TCVN3" */
  const char* aliases;     /* comma-separated, may be empty: "ABC,TCVN-3" */
  const char* description; /* what its bytes are */
} lorvex_charset;
LORVEX_API const lorvex_charset* lorvex_charset_at(size_t index);

/* What the fonts and the start of the text of an RTF document say its charset is: the verdict
 * lorvex detect prints. Reads at most the font table and about a megabyte of text (4 MiB in
 * all). Results: LORVEX_OK, LORVEX_BAD_ARGUMENT, LORVEX_NO_MEMORY. */
#define LORVEX_DETECTED_CHARSET 0 /* one charset: charset */
#define LORVEX_DETECTED_MIXED 1   /* text in fonts of several charsets: mixed */
#define LORVEX_DETECTED_UNICODE 2 /* Unicode fonts or \uN letters, no legacy font in use */
#define LORVEX_DETECTED_VIQR 3    /* VIQR marks in ASCII text, no legacy font in use */
#define LORVEX_DETECTED_UNKNOWN 4 /* nothing says */
typedef struct lorvex_detection {
  int verdict;     /* LORVEX_DETECTED_* */
  int charset;     /* the charset; LORVEX_UNICODE for Unicode, LORVEX_VIQR for VIQR; -1 else */
  int mixed_count; /* mixed: the charsets with text, legacy ones first, Unicode last */
  int mixed[24];
  char text[192];  /* UTF-8, NUL-terminated: "TCVN3", "mixed (TCVN3, VNI, Unicode)", "unknown" */
} lorvex_detection;
LORVEX_API int lorvex_detect(const unsigned char* input, size_t length, lorvex_detection* result);

/* What a plain-text conversion met. Counts are those of LORVEX_OMIT and LORVEX_SUBSTITUTE; the
 * place and the message are those of the problem that stopped a conversion without them. */
typedef struct lorvex_text_report {
  unsigned long long substituted; /* characters the target lacks, substituted or omitted */
  unsigned long long skipped;     /* invalid input bytes skipped */
  unsigned long long offset;      /* the problem's byte offset in the input */
  unsigned long long line;        /* its line and column (in characters), from 1 */
  unsigned long long column;
  unsigned long code_point;       /* LORVEX_UNREPRESENTABLE: the character */
  int length;                     /* LORVEX_INVALID_INPUT: the bytes, and the first (or -1) */
  int first_byte;
  char message[192]; /* "3:17: 'Ω' (U+03A9) cannot be represented in VISCII", UTF-8 */
} lorvex_text_report;

/* Converts plain text (UNICODE and UNI-COMP are UTF-16LE; a leading byte order mark is dropped)
 * as lorvex text does, appending to output. Flags: LORVEX_OMIT (-c: a character the target lacks
 * is left out, invalid input skipped, both counted), LORVEX_SUBSTITUTE (--substitute: the
 * target's substitute instead), LORVEX_TRANSLIT (//TRANSLIT: the nearest form the target has)
 * and LORVEX_NFC. Otherwise the first such character stops the conversion: the result is
 * LORVEX_UNREPRESENTABLE or LORVEX_INVALID_INPUT, output holds what came before it and report
 * (may be null) says where. Results also: LORVEX_OK, -1, 2, 5, 11. */
LORVEX_API int lorvex_convert_text(int source, int target, const unsigned char* input,
                                   size_t length, unsigned flags, lorvex_buffer* output,
                                   lorvex_text_report* report);

/* The plain text of an RTF document as UTF-8, appended to output, as lorvex extract writes it:
 * LF line ends (LORVEX_CRLF: CR LF), Vietnamese letters composed (LORVEX_RAW: as they stand).
 * Malformed RTF never fails. Results: LORVEX_OK, -1, 5, 11. */
LORVEX_API int lorvex_extract_utf8(const unsigned char* input, size_t length, unsigned flags,
                                   lorvex_buffer* output);

/* ---- The checked conversion --------------------------------------------------------------- */

/* The verdicts of lorvex_convert: what the document needs. */
#define LORVEX_VERDICT_CONVERT 0        /* text in a legacy charset: converted */
#define LORVEX_VERDICT_UNCHANGED 1      /* already the target, or no legacy text: no output */
#define LORVEX_VERDICT_NOT_A_DOCUMENT 2 /* not RTF: no output */
#define LORVEX_VERDICT_FAILED 3         /* the conversion could not be done */

/* Flags of lorvex_convert. */
#define LORVEX_FORCE 1u         /* a named source decodes the whole document, as RtfMemConvert */
#define LORVEX_GENERIC_FONTS 2u /* fonts map to the target's generic faces (fontOption 1) */

typedef struct lorvex_report {
  int verdict;      /* LORVEX_VERDICT_* */
  int source;       /* the charset the text is read in, named or detected; -1 if none or mixed */
  char reason[192]; /* UTF-8, NUL-terminated: "already Unicode", "no TCVN3 font, text is not
                       TCVN3", ...; for a conversion what was found ("TCVN3", "mixed (...)") */
} lorvex_report;

/* The checked conversion of the lorvex command. sourceCharset is a charset id or LORVEX_AUTO.
 * - Input that is not RTF: LORVEX_NOT_A_DOCUMENT, verdict NOT_A_DOCUMENT.
 * - LORVEX_AUTO: each font's text by its own charset; a document with no legacy text, or
 *   already in the target (Unicode to UNICODE), is verdict UNCHANGED.
 * - A legacy source (TCVN3, VPS, VISCII, BKHCM1, VIETWARE-F, VNI, BKHCM2, VIETWARE-X) decodes
 *   the text of the fonts of that charset, and of fonts that name no charset when their text
 *   reads as that charset; text in fonts of other charsets is converted as LORVEX_AUTO does
 *   (Unicode fonts left as they are). A document with neither is UNCHANGED. A fragment with
 *   no font table converts as named. LORVEX_FORCE decodes the whole document as named.
 * - The other sources convert the whole document as named.
 * LORVEX_OK with verdict CONVERT: output holds the converted document (appended). LORVEX_OK
 * with verdict UNCHANGED: nothing appended, the input is the answer. Other results (-1 for a
 * null argument or a length above INT_MAX, 2, 5, 8, 11 for an unknown flag) come with verdict
 * FAILED or NOT_A_DOCUMENT, and nothing appended. report may be null. */
LORVEX_API int lorvex_convert(int sourceCharset, int targetCharset, const unsigned char* input,
                              size_t length, unsigned flags, lorvex_buffer* output,
                              lorvex_report* report);

#ifdef __cplusplus
}
#endif

#endif /* LORVEX_H_ */
