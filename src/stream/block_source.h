// Input stream interface of the readers that take whole blocks at a time.
//
// A read delivers between 1 and size bytes, or 0 at the end; the end is never taken back (a
// source that stops on a read error says so by means of its own).
#ifndef LORVEX_STREAM_BLOCK_SOURCE_H_
#define LORVEX_STREAM_BLOCK_SOURCE_H_

#include <cstddef>
#include <cstdint>

namespace lorvex {

class BlockSource {
 public:
  // Requires: size > 0.
  virtual size_t ReadBlock(uint8_t* buffer, size_t size) = 0;

 protected:
  ~BlockSource() = default;
};

}  // namespace lorvex

#endif  // LORVEX_STREAM_BLOCK_SOURCE_H_
