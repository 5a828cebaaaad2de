// The five exports: thin wrappers that never let an exception cross the C boundary.
#include "lorvex.h"

extern "C" {

LORVEX_API int InitLorvex(void) { return 0; }

LORVEX_API int RtfMemExtractText(unsigned char*, unsigned char*, int*, int*, int) { return 0; }

LORVEX_API int RtfMemConvert(int, int, unsigned char*, unsigned char*, int*, int*, int) {
  return LORVEX_BAD_CHARSET;
}

LORVEX_API int RtfFileConvert(int, int, const char*, const char*, int) {
  return LORVEX_BAD_CHARSET;
}

LORVEX_API int RtfFileStreamConvert(int, int, FILE*, FILE*, int) { return LORVEX_BAD_CHARSET; }

}  // extern "C"
