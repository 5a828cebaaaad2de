// The text bytes of an RTF document read straight from its bytes in memory, for a bulk loop that
// decodes them with no token between: each read takes what one NextToken after a text token
// would (line breaks, then a raw byte or a \'hh escape), and any other input is an edge that
// the read reports without passing it.
#ifndef LORVEX_RTF_RAW_TEXT_INPUT_H_
#define LORVEX_RTF_RAW_TEXT_INPUT_H_

#include <array>
#include <cstdint>

// The read is the body of the bulk loops, which compilers would otherwise call per byte.
#if defined(__GNUC__) || defined(__clang__)
#define LORVEX_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define LORVEX_ALWAYS_INLINE __forceinline
#endif

namespace lorvex {

class RawTextInput final {
 public:
  RawTextInput() = default;
  // escapes: \'hh is text (not in an ignored group); breakEscapes: \'0d and \'0a are too (the
  // plain-text mode). A raw line break at from is the first text byte (the token after a control
  // word), where after text it would be passed over.
  void Begin(const uint8_t* from, const uint8_t* end, bool escapes, bool breakEscapes) {
    cursor = from;
    textBreak_ = from < end && kByteClass[*from] == kBreak ? from : nullptr;
    end_ = end;
    escapes_ = escapes;
    breakEscapes_ = breakEscapes;
    edge = 0;
    reads = 0;
  }

  LORVEX_ALWAYS_INLINE int GetByte(uint8_t& out) {
    // Inline for the two forms of nearly every text byte: raw, and \'hh with two hex digits.
    const uint8_t* next = nullptr;
    const uint8_t* const q = cursor;
    if (end_ - q >= 4) {
      const uint8_t c = q[0];
      if (kByteClass[c] == kText) {
        out = c;
        next = q + 1;
      } else if (c == '\\' && q[1] == '\'' && escapes_) {
        const int high = kHexValue[q[2]];
        const int low = kHexValue[q[3]];
        const auto value = static_cast<uint8_t>(high * 16 + low);
        if ((high | low) >= 0 && kByteClass[value] != kBreak) {
          out = value;
          next = q + 4;
        }
      }
    }
    if (next == nullptr) next = Parse(out);
    if (next == nullptr) return 0;
    cursor = next;
    previous = last;
    last = out;
    ++reads;
    return 1;
  }
  int PeekByte(uint8_t& out) { return Parse(out) != nullptr ? 1 : 0; }

  // Where a character starts, so that one cut by an edge can be given back whole.
  struct Place {
    const uint8_t* cursor;
    int reads;
    uint8_t last, previous;
  };
  Place Here() const { return {cursor, reads, last, previous}; }
  void Return(const Place& place) {
    cursor = place.cursor;
    reads = place.reads;
    last = place.last;
    previous = place.previous;
  }

  const uint8_t* cursor = nullptr;
  int edge = 0;          // a read met input that is not such text
  int reads = 0;         // bytes read since Begin
  uint8_t last = 0;      // the last two bytes read
  uint8_t previous = 0;

 private:
  enum : uint8_t { kText = 0, kBreak = 1, kSyntax = 2 };
  static constexpr std::array<uint8_t, 256> kByteClass = [] {
    std::array<uint8_t, 256> classes{};
    classes['\r'] = classes['\n'] = kBreak;
    classes['\\'] = classes['{'] = classes['}'] = kSyntax;
    return classes;
  }();
  static constexpr std::array<int8_t, 256> kHexValue = [] {
    std::array<int8_t, 256> values{};
    for (int c = 0; c < 256; ++c) values[c] = -1;
    for (int c = '0'; c <= '9'; ++c) values[c] = static_cast<int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) values[c] = static_cast<int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) values[c] = static_cast<int8_t>(c - 'A' + 10);
    return values;
  }();

  // The next text byte and the input after it; null at an edge.
  const uint8_t* Parse(uint8_t& out) {
    const uint8_t* q = cursor;
    if (q < end_ && (kByteClass[*q] == kText || q == textBreak_)) {
      out = *q;
      return q + 1;
    }
    while (q < end_ && kByteClass[*q] == kBreak) ++q;
    if (q < end_ && kByteClass[*q] == kText) {
      out = *q;
      return q + 1;
    }
    if (q < end_ && escapes_ && end_ - q >= 4 && q[0] == '\\' && q[1] == '\'') {
      const int high = kHexValue[q[2]];
      const int low = kHexValue[q[3]];
      const auto value = static_cast<uint8_t>(high * 16 + low);
      // An escaped line break outside the plain-text mode is a control symbol, not text.
      if ((high | low) >= 0 && (breakEscapes_ || (value != '\r' && value != '\n'))) {
        out = value;
        return q + 4;
      }
    }
    edge = 1;
    return nullptr;
  }

  const uint8_t* end_ = nullptr;
  const uint8_t* textBreak_ = nullptr;
  bool escapes_ = true;
  bool breakEscapes_ = false;
};

}  // namespace lorvex

#endif  // LORVEX_RTF_RAW_TEXT_INPUT_H_
