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

// The reads of a raw input, of bytes or 16-bit units: Derived::Take(q) gives the value at q and
// the input after it, or a null next at an edge.
template <class Derived, class Value>
class RawInputReads {
 public:
  struct Taken {
    const uint8_t* next;
    Value value;
  };

  LORVEX_ALWAYS_INLINE int Read(Value& out) {
    const Taken taken = static_cast<const Derived*>(this)->Take(cursor);
    if (taken.next == nullptr) {
      edge = 1;
      return 0;
    }
    out = taken.value;
    cursor = taken.next;
    previous = last;
    last = out;
    ++reads;
    return 1;
  }
  int Look(Value& out) {
    const Taken taken = static_cast<const Derived*>(this)->Take(cursor);
    if (taken.next == nullptr) {
      edge = 1;
      return 0;
    }
    out = taken.value;
    return 1;
  }

  // Where a character starts, so that one cut by an edge can be given back whole.
  struct Place {
    const uint8_t* cursor;
    int reads;
    Value last, previous;
  };
  Place Here() const { return {cursor, reads, last, previous}; }
  void Return(const Place& place) {
    cursor = place.cursor;
    reads = place.reads;
    last = place.last;
    previous = place.previous;
  }

  const uint8_t* cursor = nullptr;
  int edge = 0;    // a read met input that is not such text
  int reads = 0;   // values read since the input began
  Value last = 0;  // the last two values read
  Value previous = 0;

 protected:
  void Restart(const uint8_t* from) {
    cursor = from;
    edge = 0;
    reads = 0;
  }
};

class RawTextInput final : public RawInputReads<RawTextInput, uint8_t> {
 public:
  RawTextInput() = default;
  // escapes: \'hh is text (not in an ignored group); breakEscapes: \'0d and \'0a are too (the
  // plain-text mode). A raw line break at from is the first text byte (the token after a control
  // word), where after text it would be passed over.
  void Begin(const uint8_t* from, const uint8_t* end, bool escapes, bool breakEscapes) {
    Restart(from);
    from_ = from;
    textBreak_ = from < end && kByteClass[*from] == kBreak ? from : nullptr;
    end_ = end;
    escapes_ = escapes;
    breakEscapes_ = breakEscapes;
  }

  // The text byte at q. Returned by value, so that a loop keeps its cursors in registers.
  LORVEX_ALWAYS_INLINE Taken Take(const uint8_t* q) const {
    if (end_ - q >= 4) {
      const Taken taken = TakeCommon(q);
      if (taken.next != nullptr) return taken;
    }
    return Parse(q, from_, end_, textBreak_, escapes_, breakEscapes_);
  }
  // The two forms of nearly every text byte, raw and \'hh with two hex digits, for a loop that
  // knows 4 bytes to be held at q; null for any other input, which Take reads.
  LORVEX_ALWAYS_INLINE Taken TakeCommon(const uint8_t* q) const {
    const uint8_t c = q[0];
    if (kByteClass[c] == kText) return {q + 1, c};
    if (c == '\\' && q[1] == '\'' && escapes_) {
      const int high = kHexValue[q[2]];
      const int low = kHexValue[q[3]];
      const auto value = static_cast<uint8_t>(high * 16 + low);
      if ((high | low) >= 0 && kByteClass[value] != kBreak) return {q + 4, value};
    }
    return {nullptr, 0};
  }
  // The most bytes one read takes.
  static constexpr int kMaxRead = 4;

  LORVEX_ALWAYS_INLINE int GetByte(uint8_t& out) { return Read(out); }
  int PeekByte(uint8_t& out) { return Look(out); }

  // Where the bytes held for reading end; what lies beyond is read token by token.
  const uint8_t* end() const { return end_; }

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

  // The text byte at q and the input after it; null at an edge. Static, so that the reader's
  // fields may stay in registers in the loops that call it. A line break right after a line
  // break read as text is text too (CR LF after a control word is kept whole): a read never
  // stops inside line breaks it passes over, so one before q was read as text.
  static Taken Parse(const uint8_t* q, const uint8_t* from_, const uint8_t* end_,
                     const uint8_t* textBreak_, bool escapes_, bool breakEscapes_) {
    if (q < end_ && (kByteClass[*q] == kText || q == textBreak_ ||
                     (q > from_ && kByteClass[*q] == kBreak && kByteClass[q[-1]] == kBreak))) {
      return {q + 1, *q};
    }
    while (q < end_ && kByteClass[*q] == kBreak) ++q;
    if (q < end_ && kByteClass[*q] == kText) {
      return {q + 1, *q};
    }
    if (q < end_ && escapes_ && end_ - q >= 4 && q[0] == '\\' && q[1] == '\'') {
      const int high = kHexValue[q[2]];
      const int low = kHexValue[q[3]];
      const auto value = static_cast<uint8_t>(high * 16 + low);
      // An escaped line break outside the plain-text mode is a control symbol, not text.
      if ((high | low) >= 0 && (breakEscapes_ || (value != '\r' && value != '\n'))) {
        return {q + 4, value};
      }
    }
    return {nullptr, 0};
  }

  const uint8_t* end_ = nullptr;
  const uint8_t* from_ = nullptr;
  const uint8_t* textBreak_ = nullptr;
  bool escapes_ = true;
  bool breakEscapes_ = false;
};

}  // namespace lorvex

#endif  // LORVEX_RTF_RAW_TEXT_INPUT_H_
