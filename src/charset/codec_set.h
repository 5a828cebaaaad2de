// The codecs of one conversion: each made on its first request and freed with the set, and the
// settings record that they read. A set belongs to one call on one thread; nothing in it is
// shared with another set.
#ifndef LORVEX_CHARSET_CODEC_SET_H_
#define LORVEX_CHARSET_CODEC_SET_H_

#include "charset/charset_codec.h"
#include "charset/codec_settings.h"
#include "charset/codecs/pattern_matcher_set.h"
#include "charset/codecs/viqr_codec.h"

namespace lorvex {

// The valid charset ids, in slot order.
constexpr CharsetId kCharsetIds[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 20, 21, 22, 23, 24, 40, 41, 42};
constexpr int kCharsetCount = static_cast<int>(sizeof kCharsetIds / sizeof kCharsetIds[0]);

// A codec instance and how to free it: the codec interface has no virtual destructor.
struct CodecSlot {
  CharsetCodec* codec;
  void (*destroy)(CharsetCodec*);  // deletes codec through its concrete class
};

class CodecSet final {
 public:
  CodecSet();
  // Frees every codec made; the UVIQR codec goes without its parts, which have slots of their own.
  ~CodecSet();
  CodecSet(const CodecSet&) = delete;
  CodecSet& operator=(const CodecSet&) = delete;

  // The set's instance for id, created on the first request; null for an invalid id or when
  // memory cannot be had (the next request then tries again).
  CharsetCodec* GetCodec(CharsetId id);
  // The flags the codecs read while they convert (the VIQR escapes and URL guard); the run loop
  // takes its own record with each run.
  CodecSettings& Settings() { return settings_; }

 private:
  // Creates the codec of id into slot; false when it cannot be made. Requires: id valid.
  bool Create(CharsetId id, CodecSlot& slot);

  CodecSlot slots_[kCharsetCount];
  CodecSettings settings_;
  // The VIQR decoder's URL and e-mail guard, and the letters that take VIQR marks.
  PatternMatcherSet guardPatterns_;
  VowelFlags vowels_;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODEC_SET_H_
