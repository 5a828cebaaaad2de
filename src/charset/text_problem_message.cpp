/*
 * Words one conversion problem as a single line: an unrepresentable character with its code point
 * and the target charset, any other kind with the source charset, offset and byte count.
 */
#include "charset/text_problem_message.h"

#include <cinttypes>
#include <cstdio>

#include "charset/codecs/utf8_codec.h"
#include "stream/mem_byte_sink.h"

namespace lorvex {

std::string TextProblemMessage(const TextProblem& problem, const char* from, const char* to) {
  // A long charset name is cut by snprintf at 159 characters, never overrun.
  char line[160];
  if (problem.kind == TextProblem::Kind::Unrepresentable) {
    uint8_t shown[8] = {};
    // One byte less than the zeroed array, so the text stays NUL-terminated for %s.
    MemByteSink text(shown, sizeof shown - 1);
    int written = 0;
    // A surrogate alone has no UTF-8 form to show.
    const bool surrogate = problem.codePoint >= 0xD800 && problem.codePoint <= 0xDFFF;
    PutUtf8(text, surrogate ? 0xFFFD : problem.codePoint, written);
    std::snprintf(line, sizeof line, "'%s' (U+%04" PRIX32 ") cannot be represented in %s",
                  reinterpret_cast<const char*>(shown), problem.codePoint, to);
    return line;
  }
  char bytes[40] = "";
  // A negative firstByte leaves the suffix empty; length 2 with 0xE1 ends in "(2 bytes, starting
  // with byte 0xE1)".
  if (problem.firstByte >= 0) {
    std::snprintf(bytes, sizeof bytes, "%s0x%02X",
                  problem.length > 1 ? ", starting with byte " : ", byte ", problem.firstByte);
  }
  const bool incomplete = problem.kind == TextProblem::Kind::IncompleteInput;
  std::snprintf(line, sizeof line, "%s %s input at offset %" PRIu64 " (%d byte%s%s)",
                incomplete ? "incomplete" : "invalid", from, problem.at.offset, problem.length,
                problem.length == 1 ? "" : "s", bytes);
  return line;
}

}  // namespace lorvex
