/*
 * Tests a run's first byte against the writer's state and puts any needed space directly into the
 * writer's sink, before the text sink sees the run.
 */
#include "api/delimiting_sink.h"

namespace lorvex {

int ContinuesControlWord(int byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == ' ';
}

void DelimitControlWord(RtfWriter& writer, int nextByte) {
  if (writer.lastKind != 2 || writer.spaceWritten || !ContinuesControlWord(nextByte)) return;
  writer.sink.PutByte(' ');
  writer.spaceWritten = 1;
}

int DelimitingSink::PutString(const char* text, int length) {
  // An empty string leaves the sink armed, so the next write that has a byte still decides about
  // the space.
  if (armed_ && (length == -1 || length > 0) && text != nullptr && text[0] != '\0') {
    Delimit(static_cast<unsigned char>(text[0]));
  }
  return text_.PutString(text, length);
}

}  // namespace lorvex
