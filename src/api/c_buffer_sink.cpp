/*
 * Copies whole runs of bytes into the caller's buffer, finding room for a run before storing any
 * of it, so a refused run leaves the contents as they were.
 */
#include "api/c_buffer_sink.h"

#include <cstdlib>
#include <cstring>

namespace lorvex {
namespace {

constexpr size_t kFirstCapacity = size_t{1} << 12;

}  // namespace

int CBufferSink::PutString(const char* text, int length) {
  // A negative length means that text ends at its zero byte.
  const size_t count = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  if (buffer_.capacity - buffer_.length < count && !Grow(count)) return 0;
  std::memcpy(buffer_.data + buffer_.length, text, count);
  buffer_.length += count;
  return 1;
}

bool CBufferSink::Grow(size_t more) {
  if (outOfMemory_) return false;
  const size_t needed = buffer_.length + more;
  if (needed < buffer_.length) {
    outOfMemory_ = true;
    return false;
  }
  // Doubling keeps the copies of the growth within the output's own size.
  size_t capacity = buffer_.capacity < kFirstCapacity ? kFirstCapacity : buffer_.capacity;
  while (capacity < needed) {
    // From 4096, a need of 10000 gives 8192, then 16384. Above half of SIZE_MAX doubling would
    // wrap.
    capacity = capacity > SIZE_MAX / 2 ? needed : capacity * 2;
  }
  // On failure realloc leaves the old block allocated, so buffer_.data must keep pointing to it.
  void* grown = std::realloc(buffer_.data, capacity);
  if (grown == nullptr) {
    outOfMemory_ = true;
    return false;
  }
  buffer_.data = static_cast<unsigned char*>(grown);
  buffer_.capacity = capacity;
  return true;
}

}  // namespace lorvex
