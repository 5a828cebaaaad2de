// The lorvex_ functions of lorvex.h: detection, names, messages and the buffers. Each catches
// what it throws, so that no exception crosses the C boundary.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "charset/charset_names.h"
#include "charset/charset_table.h"
#include "detect/charset_detector.h"
#include "detect/verdict_text.h"
#include "lorvex.h"
#include "stream/mem_byte_source.h"

#ifndef LORVEX_VERSION_TEXT
#error "the build defines LORVEX_VERSION_TEXT, the project's version"
#endif

namespace lorvex {
namespace {

// Detect indexes this with the number of a Verdict, so the entries must stand in the order of that
// enum, with one for each value; a verdict without an entry would read past the end.
constexpr int kDetectedVerdicts[] = {
    LORVEX_DETECTED_CHARSET,  // Verdict::OneCharset
    LORVEX_DETECTED_MIXED,    // Verdict::Mixed
    LORVEX_DETECTED_UNICODE,  // Verdict::Unicode
    LORVEX_DETECTED_VIQR,     // Verdict::Viqr
    LORVEX_DETECTED_UNKNOWN,  // Verdict::Unknown
};

// The rows of kCharsetTable as lorvex_charset_at gives them.
struct CharsetRows {
  lorvex_charset rows[kCharsetCount];
  CharsetRows() {
    for (int i = 0; i < kCharsetCount; ++i) {
      const CharsetInfo& info = kCharsetTable[i];
      rows[i] = {info.id, info.name, info.aliases, info.description};
    }
  }
};

// size counts the closing zero and must be at least 1, since size - 1 would wrap at 0. With size
// 8, a text of 8 bytes keeps 7 and ends with out[7] = 0. The cut counts bytes, not characters.
void CopyText(const std::string& text, char* out, size_t size) {
  const size_t count = text.size() < size ? text.size() : size - 1;
  std::memcpy(out, text.data(), count);
  out[count] = 0;
}

int Detect(const unsigned char* input, size_t length, lorvex_detection& result) {
  // Detection reads a few megabytes at most: a longer input is the same to it.
  const int counted = length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
  MemByteSource source(input, counted);
  const Detection detection = DetectCharset(source);
  result.verdict = kDetectedVerdicts[static_cast<int>(detection.verdict)];
  result.charset = detection.charset;
  const int room = static_cast<int>(sizeof result.mixed / sizeof result.mixed[0]);
  // The count is held to the fixed array's size, so a caller may read mixed_count entries; the
  // entries after them stay zero from the reset in lorvex_detect.
  result.mixed_count = detection.mixedCount < room ? detection.mixedCount : room;
  for (int i = 0; i < result.mixed_count; ++i) result.mixed[i] = detection.mixed[i];
  CopyText(VerdictText(detection), result.text, sizeof result.text);
  return LORVEX_OK;
}

}  // namespace
}  // namespace lorvex

extern "C" {

// The data must come from malloc or realloc, as CBufferSink's does. The struct itself stays the
// caller's: clearing it makes a second call free a null pointer, which does nothing, and lets the
// buffer take new output.
LORVEX_API void lorvex_buffer_free(lorvex_buffer* buffer) {
  if (buffer == nullptr) return;
  std::free(buffer->data);
  *buffer = lorvex_buffer{nullptr, 0, 0};
}

LORVEX_API const char* lorvex_version(void) { return LORVEX_VERSION_TEXT; }

// Gives string literals, which the caller must not free; a code outside the list gets a text too,
// not null.
LORVEX_API const char* lorvex_strerror(int code) {
  switch (code) {
    case LORVEX_OK:
      return "success";
    case LORVEX_BAD_LENGTH:
      return "bad input length";
    case LORVEX_BAD_CHARSET:
      return "unknown charset";
    case LORVEX_INPUT_UNREADABLE:
      return "the input cannot be opened or read";
    case LORVEX_OUTPUT_UNWRITABLE:
      return "the output cannot be created or put in place";
    case LORVEX_NO_MEMORY:
      return "out of memory";
    case LORVEX_WRITE_FAILED:
      return "the output refused a write";
    case LORVEX_NOT_RECOGNISED:
      return "the document does not show its charset; name the source";
    case LORVEX_NOT_A_DOCUMENT:
      return "not a document: neither RTF nor an office package";
    case LORVEX_UNREPRESENTABLE:
      return "a character cannot be represented in the target charset";
    case LORVEX_INVALID_INPUT:
      return "the input is not text in the source charset";
    case LORVEX_BAD_ARGUMENT:
      return "bad argument";
    default:
      return "unknown result code";
  }
}

LORVEX_API int lorvex_charset_by_name(const char* name) {
  if (name == nullptr) return -1;
  const size_t length = std::strlen(name);
  if (lorvex::IsAutoName(name, length)) return LORVEX_AUTO;
  return lorvex::CharsetIdByName(name, length);
}

LORVEX_API const lorvex_charset* lorvex_charset_at(size_t index) {
  try {
    // Built on the first call and kept until the program ends, so the returned pointers stay valid
    // between calls. If building throws, the next call tries again.
    static const lorvex::CharsetRows table;
    // A negative index converted to size_t becomes huge and gets null as well.
    return index < static_cast<size_t>(lorvex::kCharsetCount) ? &table.rows[index] : nullptr;
  } catch (...) {
    return nullptr;
  }
}

LORVEX_API int lorvex_detect(const unsigned char* input, size_t length, lorvex_detection* result) {
  if (result == nullptr || (input == nullptr && length != 0)) return LORVEX_BAD_ARGUMENT;
  *result = lorvex_detection{};
  try {
    // With a null input and length 0, detection gets the address of a real byte instead of null;
    // the length stays 0.
    static const unsigned char kEmpty = 0;
    return lorvex::Detect(input != nullptr ? input : &kEmpty, length, *result);
  } catch (const std::bad_alloc&) {
    return LORVEX_NO_MEMORY;
  } catch (...) {
    return LORVEX_BAD_ARGUMENT;
  }
}

}  // extern "C"
