/* A program of a host that embeds Lorvex: converts a TCVN3 document in memory and extracts
 * the text of the result. Exit status 0 when both came out as expected. */
#include <lorvex.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  unsigned char in[] = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 .VnTime;}}\\f0 \\'b8}";
  const char want[] = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Times New Roman;}}\\f0 \\'e1}";
  unsigned char out[256];
  unsigned char text[64];
  int inputLength = -1;
  int outputSize = sizeof out;
  int result;
  InitLorvex();
  result = RtfMemConvert(LORVEX_TCVN3, LORVEX_UNICODE, in, out, &inputLength, &outputSize, 0);
  if (result != LORVEX_OK || strcmp((char*)out, want) != 0) {
    fprintf(stderr, "conversion: result %d, output %s\n", result, (char*)out);
    return 1;
  }
  inputLength = -1;
  outputSize = sizeof text;
  result = RtfMemExtractText(out, text, &inputLength, &outputSize, 1);
  if (result != LORVEX_OK || outputSize != 4 || text[0] != 0xE1 || text[1] != 0) {
    fprintf(stderr, "extraction: result %d, size %d\n", result, outputSize);
    return 1;
  }
  puts("consumer: converted and extracted");
  return 0;
}
