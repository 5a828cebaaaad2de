/* The lorvex_ functions of lorvex.h, called from C through the shared library. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lorvex.h"

/* Failed checks are counted here and the run goes on, so one run reports them all. CHECK adds to
   the count, TestDetect also adds to it directly, and main turns any count but zero into exit
   status 1. */
static int failures = 0;

/* The do-while (0) makes the macro a single statement, so it can follow an if without braces, as
   in TestVersionAndMessages. The condition is evaluated once, which matters because many
   conditions are themselves the conversion call under test. */
#define CHECK(condition)                                                 \
  do {                                                                   \
    if (!(condition)) {                                                  \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                        \
    }                                                                    \
  } while (0)

/* The text must be a literal or a char array, since sizeof of a pointer would give the pointer's
   size. The 1 taken off is the terminating zero. */
#define CHECK_TEXT(buffer, text) CHECK(HasText(&(buffer), (text), sizeof(text) - 1))

static const unsigned char* Bytes(const char* text) { return (const unsigned char*)text; }

/* The lengths are compared first, so memcmp never reads past the shorter text. With length 0
   memcmp is skipped, because an empty buffer may have NULL data. */
static int HasText(const lorvex_buffer* buffer, const char* text, size_t length) {
  if (buffer->length == length && (length == 0 || memcmp(buffer->data, text, length) == 0)) {
    return 1;
  }
  /* The precision bounds the print to the buffer's length, as the bytes need not end in a zero.
     The CHECK around this call then prints the file and line. */
  fprintf(stderr, "  got %u bytes: \"%.*s\"\n", (unsigned)buffer->length, (int)buffer->length,
          buffer->data != NULL ? (const char*)buffer->data : "");
  return 0;
}

static void TestVersionAndMessages(void) {
  int code;
  CHECK(strcmp(lorvex_version(), LORVEX_TEST_VERSION) == 0);
  /* Every result code has a message of its own. */
  for (code = LORVEX_BAD_LENGTH; code <= LORVEX_BAD_ARGUMENT; ++code) {
    int other;
    /* Code 1 is exempt here and in the pairs below, because it is expected to give the unknown
       text itself. */
    CHECK(strcmp(lorvex_strerror(code), "unknown result code") != 0 || code == 1);
    /* Starting at code + 1 compares each pair of codes once. */
    for (other = code + 1; other <= LORVEX_BAD_ARGUMENT; ++other) {
      if (code != 1 && other != 1) CHECK(strcmp(lorvex_strerror(code), lorvex_strerror(other)) != 0);
    }
  }
  CHECK(strcmp(lorvex_strerror(1), "unknown result code") == 0);
  CHECK(strcmp(lorvex_strerror(-77), "unknown result code") == 0);
}

/* A name matches whole or not at all: "20" finds TCVN3 by its number, while "20x" and the bare
   prefix "TCVN" give -1. Letter case does not matter, as "auto" and "AUTO" show. */
static void TestCharsetNames(void) {
  static const struct {
    const char* name;
    int id;
  } cases[] = {{"TCVN3", LORVEX_TCVN3}, {"abc", LORVEX_TCVN3},       {"utf-16le", LORVEX_UNICODE},
               {"20", LORVEX_TCVN3},    {"viqr", LORVEX_VIQR},       {"Vietware-X", LORVEX_VIETWARE_X},
               {"auto", LORVEX_AUTO},   {"AUTO", LORVEX_AUTO},       {"TCVN", -1},
               {"TCVN9", -1},           {"", -1},                    {"99", -1},
               {"20x", -1},             {"255", -1}};
  size_t i;
  const lorvex_charset* charset;
  int last = -1;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    /* The name is printed first because the text CHECK prints is the same expression for every
       case. */
    if (lorvex_charset_by_name(cases[i].name) != cases[i].id) {
      fprintf(stderr, "  charset name \"%s\"\n", cases[i].name);
      CHECK(lorvex_charset_by_name(cases[i].name) == cases[i].id);
    }
  }
  CHECK(lorvex_charset_by_name(NULL) == -1);
  /* The list is in id order, and each name and alias finds its charset. */
  for (i = 0; (charset = lorvex_charset_at(i)) != NULL; ++i) {
    char alias[64];
    const char* start = charset->aliases;
    /* Strictly greater also rules out two entries with the same id. */
    CHECK(charset->id > last);
    last = charset->id;
    CHECK(lorvex_charset_by_name(charset->name) == charset->id);
    while (*start != 0) {
      /* Aliases are separated by commas. For "ab,cde" the first length is 2 and start moves by 3,
         past the comma; the last length is 3 and start moves by 3, onto the terminating zero,
         which ends the loop. */
      size_t length = strcspn(start, ",");
      memcpy(alias, start, length);
      alias[length] = 0;
      CHECK(lorvex_charset_by_name(alias) == charset->id);
      start += length + (start[length] == ',');
    }
  }
  /* A charset added to the list or taken from it changes this count. */
  CHECK(i == 17);
}

static void TestDetect(void) {
  static const struct {
    const char* document;
    int verdict;
    int charset;
    const char* text;
  } cases[] = {
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset0 .VnTime;}}\\f0 C\\'abng h\\'b8}", LORVEX_DETECTED_CHARSET,
       LORVEX_TCVN3, "TCVN3"},
      {"{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}{\\f2 Arial;}}\\f0 c\\'e9ng\\par\\f1 "
       "Vie\\'e4t\\par\\f2 H\\u224?}",
       LORVEX_DETECTED_MIXED, -1, "mixed (TCVN3, VNI, Unicode)"},
      {"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Vi\\u7879?t Nam}", LORVEX_DETECTED_UNICODE,
       LORVEX_UNICODE, "Unicode"},
      {"{\\rtf1 Vie^.t Nam, co^ng ho`a, Ha` No^.i}", LORVEX_DETECTED_VIQR, LORVEX_VIQR, "VIQR"},
      {"{\\rtf1 hello}", LORVEX_DETECTED_UNKNOWN, -1, "unknown"},
      {"", LORVEX_DETECTED_UNKNOWN, -1, "unknown"},
  };
  size_t i;
  lorvex_detection detection;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    int result = lorvex_detect(Bytes(cases[i].document), strlen(cases[i].document), &detection);
    CHECK(result == LORVEX_OK);
    /* The three fields are tested together so that a mismatch prints all of them once and counts
       as one failure. */
    if (detection.verdict != cases[i].verdict || detection.charset != cases[i].charset ||
        strcmp(detection.text, cases[i].text) != 0) {
      fprintf(stderr, "  case %u: verdict %d charset %d \"%s\"\n", (unsigned)i, detection.verdict,
              detection.charset, detection.text);
      ++failures;
    }
  }
  /* The mixed document is detected again because the loop's last case has overwritten detection,
     and the table has no column for the mixed list. */
  lorvex_detect(Bytes(cases[1].document), strlen(cases[1].document), &detection);
  CHECK(detection.mixed_count == 3 && detection.mixed[0] == LORVEX_TCVN3 &&
        detection.mixed[1] == LORVEX_VNI && detection.mixed[2] == LORVEX_UNICODE);
  CHECK(lorvex_detect(Bytes("x"), 1, NULL) == LORVEX_BAD_ARGUMENT);
  /* NULL input is refused with a length of 1 and accepted with a length of 0. */
  CHECK(lorvex_detect(NULL, 1, &detection) == LORVEX_BAD_ARGUMENT);
  CHECK(lorvex_detect(NULL, 0, &detection) == LORVEX_OK);
}

static void TestConvertText(void) {
  lorvex_buffer out = {0};
  lorvex_text_report report;
  /* "Việt Nam" in UTF-8 to VISCII and back. */
  static const char utf8[] = "Vi\xe1\xbb\x87t Nam";
  static const char viscii[] = "Vi\xaet Nam";
  CHECK(lorvex_convert_text(LORVEX_UTF8, LORVEX_VISCII, Bytes(utf8), sizeof utf8 - 1, 0, &out,
                            &report) == LORVEX_OK);
  CHECK_TEXT(out, viscii);
  lorvex_buffer_free(&out);
  /* Freeing also clears the fields, which is what lets the same buffer go straight into the next
     conversion. */
  CHECK(out.data == NULL && out.length == 0 && out.capacity == 0);
  CHECK(lorvex_convert_text(LORVEX_VISCII, LORVEX_UTF8, Bytes(viscii), sizeof viscii - 1, 0, &out,
                            NULL) == LORVEX_OK);
  CHECK_TEXT(out, utf8);
  lorvex_buffer_free(&out);

  /* A character the target lacks stops the conversion where it stands, as lorvex text does. */
  CHECK(lorvex_convert_text(LORVEX_UTF8, LORVEX_VISCII, Bytes("ab\ncd\xce\xa9x"), 8, 0, &out,
                            &report) == LORVEX_UNREPRESENTABLE);
  CHECK_TEXT(out, "ab\ncd");
  CHECK(report.line == 2 && report.column == 3 && report.offset == 5 && report.code_point == 0x3A9);
  CHECK(strcmp(report.message, "2:3: '\xce\xa9' (U+03A9) cannot be represented in VISCII") == 0);
  lorvex_buffer_free(&out);
  CHECK(lorvex_convert_text(LORVEX_UTF8, LORVEX_VISCII, Bytes("ab\xff"), 3, 0, &out, &report) ==
        LORVEX_INVALID_INPUT);
  CHECK(strcmp(report.message, "1:3: invalid UTF-8 input at offset 2 (1 byte, byte 0xFF)") == 0);
  CHECK(report.length == 1 && report.first_byte == 0xFF);
  lorvex_buffer_free(&out);

  /* -c omits what the target lacks, --substitute writes its substitute; the invalid byte is
   * skipped; both counted. //TRANSLIT writes the nearest form. */
  CHECK(lorvex_convert_text(LORVEX_UTF8, LORVEX_VISCII, Bytes("a\xce\xa9\xff" "b"), 5,
                            LORVEX_SUBSTITUTE, &out, &report) == LORVEX_OK);
  /* The input literal is split before b because a hex escape takes in every hex digit that follows
     it. The message is empty when the conversion succeeds. */
  CHECK(report.substituted == 1 && report.skipped == 1 && report.message[0] == 0);
  CHECK_TEXT(out, "a#b");
  lorvex_buffer_free(&out);
  CHECK(lorvex_convert_text(LORVEX_UTF8, LORVEX_VISCII, Bytes("a\xce\xa9\xff" "b"), 5,
                            LORVEX_OMIT, &out, &report) == LORVEX_OK);
  /* An omitted character still counts as substituted, though nothing is written for it. */
  CHECK(report.substituted == 1 && report.skipped == 1);
  CHECK_TEXT(out, "ab");
  lorvex_buffer_free(&out);
  CHECK(lorvex_convert_text(LORVEX_UTF8, LORVEX_TCVN3, Bytes("\xe1\xbb\x86"), 3, LORVEX_TRANSLIT,
                            &out, &report) == LORVEX_OK); /* Ệ, no capital in TCVN3 */
  CHECK_TEXT(out, "E");
  lorvex_buffer_free(&out);

  /* Decomposed input composes in a legacy target, and in Unicode with LORVEX_NFC only. */
  CHECK(lorvex_convert_text(LORVEX_UTF8, LORVEX_UTF8, Bytes("e\xcc\xa3\xcc\x82"), 5, LORVEX_NFC,
                            &out, NULL) == LORVEX_OK);
  /* The input is e, U+0323 and U+0302 in five bytes; composed it is U+1EC7 in three. */
  CHECK_TEXT(out, "\xe1\xbb\x87");
  lorvex_buffer_free(&out);
  CHECK(lorvex_convert_text(LORVEX_UTF8, LORVEX_UTF8, Bytes("e\xcc\xa3\xcc\x82"), 5, 0, &out,
                            NULL) == LORVEX_OK);
  CHECK_TEXT(out, "e\xcc\xa3\xcc\x82");
  lorvex_buffer_free(&out);

  CHECK(lorvex_convert_text(LORVEX_UTF8, 99, Bytes("a"), 1, 0, &out, NULL) == LORVEX_BAD_CHARSET);
  /* LORVEX_AUTO has a name that can be looked up, but a text conversion does not take it as a
     source. */
  CHECK(lorvex_convert_text(LORVEX_AUTO, LORVEX_UTF8, Bytes("a"), 1, 0, &out, NULL) ==
        LORVEX_BAD_CHARSET);
  CHECK(lorvex_convert_text(LORVEX_UTF8, LORVEX_VNI, Bytes("a"), 1, LORVEX_CRLF, &out, NULL) ==
        LORVEX_BAD_ARGUMENT);
  CHECK(lorvex_convert_text(LORVEX_UTF8, LORVEX_VNI, Bytes("a"), 1, 0, NULL, NULL) ==
        LORVEX_BAD_ARGUMENT);
  CHECK(lorvex_convert_text(LORVEX_UTF8, LORVEX_VNI, NULL, 1, 0, &out, NULL) == LORVEX_BAD_ARGUMENT);
  CHECK(lorvex_convert_text(LORVEX_UTF8, LORVEX_VNI, NULL, 0, 0, &out, NULL) == LORVEX_OK);
  /* Output is appended, so a length of 0 also shows that the refused calls above added nothing. */
  CHECK(out.length == 0);
  lorvex_buffer_free(&out);
}

static void TestGrowth(void) {
  /* Output appends after what the buffer holds, from memory of the caller's malloc, growing
   * across many reallocations: 1 MiB of "ệ" in UTF-8 is 1.5 MiB of VNI. */
  const size_t letters = (size_t)1 << 20;
  unsigned char* input = malloc(letters * 3);
  lorvex_buffer out;
  size_t i;
  int whole = 1;
  for (i = 0; i < letters; ++i) memcpy(input + 3 * i, "\xe1\xbb\x87", 3);
  /* One byte is free at the start, too little for the first letter's two, so the buffer has to
     grow at once. */
  out.data = malloc(3);
  memcpy(out.data, "ab", 2);
  out.length = 2;
  out.capacity = 3;
  CHECK(lorvex_convert_text(LORVEX_UTF8, LORVEX_VNI, input, letters * 3, 0, &out, NULL) ==
        LORVEX_OK);
  /* Each letter takes three bytes in UTF-8 and two in VNI, so the length comes to 2 + 2 * 1048576
     = 2097154. */
  CHECK(out.length == 2 + 2 * letters && out.capacity >= out.length);
  CHECK(memcmp(out.data, "ab", 2) == 0);
  /* The first byte of each pair is compared with that of the first letter, stopping at the first
     difference. */
  for (i = 0; i < letters && whole; ++i) whole = out.data[2 + 2 * i] == out.data[2];
  CHECK(whole);
  lorvex_buffer_free(&out);
  lorvex_buffer_free(&out); /* freed twice: harmless */
  lorvex_buffer_free(NULL);
  free(input);
  /* A buffer whose fields contradict each other is refused before anything is written. */
  out.data = NULL;
  out.length = 4;
  out.capacity = 2;
  CHECK(lorvex_extract_utf8(Bytes("{\\rtf1 a}"), 9, 0, &out) == LORVEX_BAD_ARGUMENT);
}

static void TestExtract(void) {
  static const char document[] = "\xef\xbb\xbf{\\rtf1 Vi\\u7879?t\\par Nam{\\*\\x y}, "
                                 "Vie\\u803?\\u770?t\\par}";
  lorvex_buffer out = {0};
  CHECK(lorvex_extract_utf8(Bytes(document), sizeof document - 1, 0, &out) == LORVEX_OK);
  CHECK_TEXT(out, "Vi\xe1\xbb\x87t\nNam, Vi\xe1\xbb\x87t\n");
  /* Without this the next text would be appended to the first. Data and capacity stay, so the
     memory is used again. */
  out.length = 0; /* the buffer is reused as it stands */
  CHECK(lorvex_extract_utf8(Bytes(document), sizeof document - 1, LORVEX_CRLF | LORVEX_RAW, &out) ==
        LORVEX_OK);
  CHECK_TEXT(out, "Vi\xe1\xbb\x87t\r\nNam, Vie\xcc\xa3\xcc\x82t\r\n");
  lorvex_buffer_free(&out);
  CHECK(lorvex_extract_utf8(Bytes("x"), 1, LORVEX_SUBSTITUTE, &out) == LORVEX_BAD_ARGUMENT);
  CHECK(lorvex_extract_utf8(Bytes("{\\rtf1 a"), 8, 0, NULL) == LORVEX_BAD_ARGUMENT);
  CHECK(lorvex_extract_utf8(NULL, 0, 0, &out) == LORVEX_OK && out.length == 0);
  lorvex_buffer_free(&out);
}

/* Within this file the tests share only the failure count, so their order does not matter. */
int main(void) {
  TestVersionAndMessages();
  TestCharsetNames();
  TestDetect();
  TestConvertText();
  TestGrowth();
  TestExtract();
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  puts("all checks passed");
  return 0;
}
