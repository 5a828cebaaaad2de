// The control words of one document remembered by name: a document uses a few dozen words over
// and over, so the formatting between its text finds a word's row with one load and compare.
#ifndef LORVEX_RTF_KEYWORD_CACHE_H_
#define LORVEX_RTF_KEYWORD_CACHE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rtf/control_word_table.h"
#include "rtf/legacy_byte_images.h"

namespace lorvex {

class KeywordCache final {
 public:
  struct Word {
    int row;    // as FindKeyword gives it
    int image;  // as WordImageByte gives it
  };
  // The longest name remembered; a name is read as this many bytes.
  static constexpr int kMaxName = 8;

  // held: the bytes readable at name. A name too long to remember, or too near the end of the
  // bytes held to be read whole, is looked up as ever.
  Word Find(const char* name, int length, std::ptrdiff_t held) {
    if (length < 1 || length > kMaxName || held < kMaxName) {
      return {FindKeyword(name, length), WordImageByte(name, length)};
    }
    uint64_t key = 0;
    std::memcpy(&key, name, sizeof key);
    key = kBigEndian ? key >> (8 * (kMaxName - length))
                     : key & (~uint64_t{0} >> (8 * (kMaxName - length)));
    Entry& entry = entries_[((key ^ static_cast<uint64_t>(length)) * 0x9E3779B97F4A7C15ULL) >> 58];
    if (entry.length != length || entry.key != key) {
      entry.key = key;
      entry.length = length;
      entry.word = {FindKeyword(name, length), WordImageByte(name, length)};
    }
    return entry.word;
  }

 private:
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  static constexpr bool kBigEndian = true;
#else
  static constexpr bool kBigEndian = false;
#endif
  struct Entry {
    uint64_t key = 0;
    int length = 0;  // 0: empty
    Word word = {-1, -1};
  };
  Entry entries_[64];
};

}  // namespace lorvex

#endif  // LORVEX_RTF_KEYWORD_CACHE_H_
