/* Prints what MultiByteToWideChar (flags 0, one byte in, room for one unit) gives for every
 * byte of each code page below, one line per byte: "<page> <byte> <result> <unit>", the
 * unit in hex, "-" when nothing was converted. Built and run by
 * make_code_page_tables.sh. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

static const int kCodePages[] = {
    437, 708, 720, 737, 775, 850,  852,  855,  857,  860,  861,  862,  863,  864,  865,  866,   869,
    874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1361, 10000,
};

int main(void) {
  size_t i;
  _setmode(_fileno(stdout), _O_BINARY); /* LF line ends, as the generator reads them */
  for (i = 0; i < sizeof kCodePages / sizeof kCodePages[0]; ++i) {
    int codePage = kCodePages[i];
    int b;
    if (!IsValidCodePage((UINT)codePage)) {
      fprintf(stderr, "code page %d is not installed\n", codePage);
      return 1;
    }
    for (b = 0; b < 256; ++b) {
      char in = (char)b;
      WCHAR unit = 0;
      int result = MultiByteToWideChar((UINT)codePage, 0, &in, 1, &unit, 1);
      if (result == 1)
        printf("%d %02X 1 %04X\n", codePage, b, (unsigned)unit);
      else
        printf("%d %02X %d -\n", codePage, b, result);
    }
  }
  return 0;
}
