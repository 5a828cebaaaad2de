#include "charset/plain_text_blocks.h"

#include <array>
#include <cstring>
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "charset/run_loop.h"
#include "charset/transcode.h"
#include "stream/counting_byte_source.h"
#include "stream/mem_byte_source.h"

namespace lorvex {
namespace {

constexpr size_t kInputMargin = kSpanInputMargin;
constexpr size_t kOutputMargin = kSpanOutputMargin;
// Room asked of the sink before a direct run, which converts up to a sixteenth of it.
constexpr size_t kOutputRoom = 4096;
// Characters taken one at a time before the direct loop is tried again, so that text full of
// marks or problems does not enter and leave it at every character.
constexpr int kCharactersAfterStop = 16;

bool IsLetter(RepCode code) {
  return code >= RepBase && code < RepBase + static_cast<RepCode>(kRepertoireLetters);
}

using ByteForm = PlainTextBlocks::ByteForm;
using SpanRun = PlainTextBlocks::SpanRun;
using SpanLoopFn = PlainTextBlocks::SpanLoopFn;
using BuildFn = void (*)(CharsetCodec&, CharsetCodec&, const uint8_t*, ByteForm*);

bool Passes(const uint8_t* passThrough, RepCode code) {
  return static_cast<uint32_t>(code) < static_cast<uint32_t>(TextOutput::kPassThroughCodes) &&
         passThrough[code] != 0;
}

// The form of code in the target, when Put would only encode it; no form (length 0) for a
// line feed, which takes the codecs' way, where lines are counted.
template <class Encoder>
ByteForm FormOf(CharsetCodec& encoder, const uint8_t* passThrough, RepCode code) {
  ByteForm form{};
  if (code == 0x0A || !Passes(passThrough, code)) return form;
  uint8_t bytes[kOutputMargin];
  SpanSink out{bytes};
  int written = 0;
  Encoder::Encode(encoder, out, code, written);
  const size_t length = static_cast<size_t>(out.cursor - bytes);
  if (length > sizeof form.bytes) return form;
  std::memcpy(form.bytes, bytes, length);
  form.length = static_cast<uint8_t>(length);
  form.letter = IsLetter(code) ? 1 : 0;
  return form;
}

// How Utf8Codec reads a form that starts with a lead byte and makes one 16-bit unit, as data,
// so that the direct loop reads every such form alike. With next the two bytes after the lead
// (the first in the low 8 bits) and tail their low six bits each, the unit is bits | ((tail >>
// shift) & mask), and the form is whole when next & check equals expect. A lead that Utf8Codec
// reads as no character, and the four-byte forms, are never whole: they are left to it.
struct alignas(16) Utf8Lead {
  uint32_t bits;
  uint32_t mask;
  uint32_t check;
  uint16_t expect;
  uint8_t shift;
  uint8_t length;
};
constexpr Utf8Lead Utf8LeadOf(uint32_t lead) {
  if (lead < 0x80) return {lead, 0, 0, 0, 0, 1};
  if ((lead & 0xE0) == 0xC0) return {(lead & 0x1F) << 6, 0x3F, 0x00C0, 0x0080, 6, 2};
  if ((lead & 0xF0) == 0xE0) return {(lead & 0x0F) << 12, 0xFFF, 0xC0C0, 0x8080, 0, 3};
  return {0, 0, 0, 1, 0, 0};
}
template <size_t... Leads>
constexpr std::array<Utf8Lead, 256> Utf8Leads(std::index_sequence<Leads...>) {
  return {Utf8LeadOf(static_cast<uint32_t>(Leads))...};
}
constexpr std::array<Utf8Lead, 256> kUtf8Leads = Utf8Leads(std::make_index_sequence<256>());

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ || defined(_WIN32)
constexpr bool kLittleEndian = true;
#else
constexpr bool kLittleEndian = false;
#endif

int CountTrailingZeros(uint64_t word) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long index = 0;
  _BitScanForward64(&index, word);
  return static_cast<int>(index);
#else
  return __builtin_ctzll(word);
#endif
}

// Of the eight bytes of word (the first in the low bits), how many come before the first that
// is no ASCII character or is a line feed.
int AsciiRun(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighs = 0x8080808080808080;
  const uint64_t lineFeeds = word ^ (kOnes * 0x0A);
  // A zero byte of lineFeeds flags its high bit; a flag above a zero byte may be false, never
  // one below, so the lowest flag is right.
  const uint64_t stops = (word & kHighs) | ((lineFeeds - kOnes) & ~lineFeeds & kHighs);
  return stops == 0 ? 8 : CountTrailingZeros(stops) >> 3;
}

// Four bytes as four 16-bit units, each byte in the low half of its unit.
uint64_t Widen(uint64_t four) {
  four = (four | (four << 16)) & 0x0000FFFF0000FFFF;
  return (four | (four << 8)) & 0x00FF00FF00FF00FF;
}

// What the forms of a pair are indexed by: a character's byte, where the decoder reads a
// character of one byte without looking beyond the byte after it; its 16-bit unit, where the
// decoder makes its character of the unit alone (the Unicode forms without joined marks).
enum class FormIndex { None, Byte, Unit };

// The loops of one pair of codec classes.
template <class Decoder, class Encoder, class DecoderCodec>
struct PairLoops {
  static constexpr FormIndex kIndex =
      std::is_same_v<DecoderCodec, SingleByteCodec> || std::is_same_v<DecoderCodec, LetterMarkCodec>
          ? FormIndex::Byte
      : std::is_same_v<DecoderCodec, Utf8Codec> || std::is_same_v<DecoderCodec, Ucs2Codec>
          ? FormIndex::Unit
          : FormIndex::None;
  static constexpr size_t kForms = kIndex == FormIndex::Byte   ? 256
                                   : kIndex == FormIndex::Unit ? 0x10000
                                                               : 0;

  static void Build(CharsetCodec& decoder, CharsetCodec& encoder, const uint8_t* passThrough,
                    ByteForm* forms) {
    if constexpr (kIndex == FormIndex::Byte) {
      for (int b = 0; b < 256; ++b) {
        RepCode code = NoChar;
        bool alone = true;
        for (int next = 0; next < 256 && alone; ++next) {
          const uint8_t bytes[kInputMargin * 2] = {static_cast<uint8_t>(b),
                                                   static_cast<uint8_t>(next)};
          SpanSource in{bytes};
          RepCode decoded = NoChar;
          int consumed = 0;
          Decoder::Decode(decoder, in, decoded, consumed);
          alone = in.cursor == bytes + 1 && (next == 0 || decoded == code);
          code = decoded;
        }
        forms[b] = alone ? FormOf<Encoder>(encoder, passThrough, code) : ByteForm{};
      }
    } else if constexpr (kIndex == FormIndex::Unit) {
      const Ucs2Codec& units = static_cast<const Ucs2Codec&>(decoder);
      for (uint32_t unit = 0; unit < 0x10000; ++unit) {
        forms[unit] =
            FormOf<Encoder>(encoder, passThrough, units.LookUp(static_cast<uint16_t>(unit)));
      }
    }
  }

  // Converts characters while each starts at or before inLimit and the output is at or before
  // outLimit, and stops before the first that passThrough refuses. Composing, the run does not
  // end on a letter, which a mark after it may still change: the letter is left for what follows.
  template <bool kCompose>
  static void Run(CharsetCodec& decoder, CharsetCodec& encoder, const uint8_t* passThrough,
                  const ByteForm* forms, SpanRun& run, const uint8_t* inLimit, uint8_t* outLimit) {
    // Plain locals, whose address no call takes, so that they stay in registers.
    const uint8_t* in = run.in;
    uint8_t* out = run.out;
    uint64_t line = run.line;
    uint64_t column = run.column;
    // No character writes more than kOutputMargin bytes or reads less than one: up to limit,
    // the output needs no test of its own.
    const uint8_t* limit = in + static_cast<size_t>(outLimit - out) / kOutputMargin;
    if (limit > inLimit) limit = inLimit;
    const uint8_t* lastIn = in;
    uint8_t* lastOut = out;
    bool lastLetter = false;
    RepCode code = NoChar;
    int consumed = 0;
    int written = 0;
    while (in <= limit) {
      if constexpr (std::is_same_v<DecoderCodec, Utf8Codec> && !kCompose && kLittleEndian) {
        // ASCII, most of most text, eight bytes at a time, without a branch on where it ends.
        if (run.asciiWidth != 0) {
          uint64_t word = 0;
          std::memcpy(&word, in, sizeof word);
          const int count = AsciiRun(word);
          if (run.asciiWidth == 2) {
            const uint64_t units[2] = {Widen(word & 0xFFFFFFFF), Widen(word >> 32)};
            std::memcpy(out, units, sizeof units);
          } else {
            std::memcpy(out, &word, sizeof word);
          }
          in += count;
          out += count * run.asciiWidth;
          column += static_cast<uint64_t>(count);
          if (in > limit) break;
        }
      }
      if constexpr (kIndex != FormIndex::None) {
        // Without a branch on the kind of character, which text mixes unpredictably.
        size_t index = in[0];
        size_t length = 1;
        bool whole = true;
        if constexpr (std::is_same_v<DecoderCodec, Utf8Codec>) {
          const Utf8Lead& lead = kUtf8Leads[in[0]];
          const uint32_t next = in[1] | (in[2] << 8);
          const uint32_t tail = ((next & 0x3F) << 6) | ((next >> 8) & 0x3F);
          index = lead.bits | ((tail >> lead.shift) & lead.mask);
          length = lead.length;
          whole = (next & lead.check) == lead.expect;
        } else if constexpr (std::is_same_v<DecoderCodec, Ucs2Codec>) {
          index = in[0] | (in[1] << 8);
          length = 2;
        }
        const ByteForm form = forms[index];
        if (whole && form.length != 0) {
          if constexpr (kCompose) {
            lastIn = in;
            lastOut = out;
            lastLetter = form.letter != 0;
          }
          std::memcpy(out, form.bytes, sizeof form.bytes);
          out += form.length;
          in += length;
          ++column;
          continue;
        }
      }
      SpanSource source{in};
      Decoder::Decode(decoder, source, code, consumed);
      if (!Passes(passThrough, code)) break;
      if constexpr (kCompose) {
        lastIn = in;
        lastOut = out;
        lastLetter = IsLetter(code);
      }
      in = source.cursor;
      SpanSink sink{out};
      Encoder::Encode(encoder, sink, code, written);
      out = sink.cursor;
      if (code == 0x0A) {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    if (kCompose && lastLetter) {
      in = lastIn;
      out = lastOut;
      --column;
    }
    run = {in, out, line, column, run.asciiWidth};
  }
};

struct PairFns {
  size_t forms;  // entries the build fills
  BuildFn build;
  SpanLoopFn plain;
  SpanLoopFn composing;
};

// The codec classes with direct loops, in the order of the table below.
template <class... Codecs>
struct SpanLoops {
  static constexpr int kKinds = sizeof...(Codecs);

  // The position of codec's class in Codecs, or kKinds for any other class.
  static int Kind(const CharsetCodec& codec) {
    const std::type_info* const types[] = {&typeid(Codecs)...};
    for (int k = 0; k < kKinds; ++k) {
      if (*types[k] == typeid(codec)) return k;
    }
    return kKinds;
  }

  template <class Decoder>
  struct Row {
    template <class Encoder>
    using Loops = PairLoops<DirectCalls<Decoder>, DirectCalls<Encoder>, Decoder>;
    static constexpr PairFns kFns[kKinds] = {{Loops<Codecs>::kForms, &Loops<Codecs>::Build,
                                              &Loops<Codecs>::template Run<false>,
                                              &Loops<Codecs>::template Run<true>}...};
  };

  // Null when either codec is of another class.
  static const PairFns* For(const CharsetCodec& decoder, const CharsetCodec& encoder) {
    static constexpr const PairFns* kTable[kKinds] = {Row<Codecs>::kFns...};
    const int d = Kind(decoder);
    const int e = Kind(encoder);
    if (d == kKinds || e == kKinds) return nullptr;
    return &kTable[d][e];
  }
};

using TextSpanLoops =
    SpanLoops<SingleByteCodec, LetterMarkCodec, Ucs2Codec, Utf8Codec, UniCompCodec>;

// The input's bytes in a buffer that keeps the unread tail of one block before the next.
class BlockWindow {
 public:
  BlockWindow(BlockSource& source, size_t blockSize)
      : source_(source), bytes_(blockSize + kInputMargin) {}

  // Whether a character may start at Next(): all of it surely lies in the window.
  bool Whole() const { return ended_ ? next_ < filled_ : filled_ - next_ >= kInputMargin; }
  // Moves the unread bytes to the front and reads until the window is full or the input ends.
  void Refill() {
    uint8_t* const data = bytes_.data();
    std::memmove(data, data + next_, filled_ - next_);
    base_ += next_;
    filled_ -= next_;
    next_ = 0;
    while (!ended_ && filled_ < bytes_.size()) {
      const size_t read = source_.ReadBlock(data + filled_, bytes_.size() - filled_);
      if (read == 0) ended_ = true;
      filled_ += read;
    }
  }

  bool Ended() const { return ended_; }
  const uint8_t* Next() const { return bytes_.data() + next_; }
  size_t Unread() const { return filled_ - next_; }
  // The input offset of Next().
  uint64_t Offset() const { return base_ + next_; }
  // The last place where a character may start and its bytes surely follow in the window.
  const uint8_t* SpanLimit() const { return bytes_.data() + filled_ - kInputMargin; }
  void Take(size_t count) { next_ += count; }
  void TakeTo(const uint8_t* next) { next_ = static_cast<size_t>(next - bytes_.data()); }

 private:
  BlockSource& source_;
  std::vector<uint8_t> bytes_;
  size_t filled_ = 0;
  size_t next_ = 0;
  uint64_t base_ = 0;
  bool ended_ = false;
};

}  // namespace

bool DecodesInBlocks(const CharsetCodec& decoder) {
  return TextSpanLoops::Kind(decoder) != TextSpanLoops::kKinds;
}

PlainTextBlocks::PlainTextBlocks(CharsetCodec& decoder, CharsetId sourceCharset, TextOutput& output,
                                 BufferedByteSink& sink, TextProblemHandler& handler)
    : decoder_(decoder),
      output_(output),
      sink_(sink),
      reader_(decoder, sourceCharset, output, handler) {
  const PairFns* pair =
      sink.Capacity() >= kOutputMargin ? TextSpanLoops::For(decoder, output.encoder()) : nullptr;
  if (pair == nullptr) return;
  forms_.resize(pair->forms);
  pair->build(decoder, output.encoder(), output.PassThrough(), forms_.data());
  spanLoop_ = output.Composes() ? pair->composing : pair->plain;
  if (typeid(decoder) == typeid(Utf8Codec) && !output.Composes()) asciiWidth_ = AsciiWidth();
}

int PlainTextBlocks::AsciiWidth() const {
  int width = 0;
  for (int b = 0; b < 0x80; ++b) {
    if (b == 0x0A) continue;
    const ByteForm& form = forms_[b];
    const bool one = form.length == 1 && form.bytes[0] == b;
    const bool two = form.length == 2 && form.bytes[0] == b && form.bytes[1] == 0;
    if (!one && !two) return 0;
    if (width != 0 && width != form.length) return 0;
    width = form.length;
  }
  return width;
}

bool PlainTextBlocks::NextPasses(const uint8_t* next) {
  MemByteSource bytes(next, static_cast<int>(kInputMargin));
  RepCode code = NoChar;
  int consumed = 0;
  // The decoders read here keep no state, so that a trial leaves the run as it was.
  decoder_.DecodeChar(bytes, code, consumed);
  return Passes(output_.PassThrough(), code);
}

bool PlainTextBlocks::Convert(BlockSource& source, size_t blockSize) {
  reader_.Begin();
  BlockWindow window(source, blockSize);
  for (;;) {
    if (!window.Ended() && !window.Whole()) window.Refill();
    if (!window.Whole()) break;  // the input has ended, and all of it is read
    TextPosition& at = reader_.position();
    // A letter held back goes out once the next character surely leaves it as it is, so that
    // text of letters only still takes the direct loop.
    if (spanLoop_ != nullptr && output_.HoldsALetterOnly() && window.Unread() >= kInputMargin &&
        NextPasses(window.Next())) {
      if (!output_.Release()) return false;
    }
    if (spanLoop_ != nullptr && output_.Idle() && window.Unread() >= kInputMargin) {
      SpanRun run{window.Next(),
                  sink_.Reserve(kOutputRoom < sink_.Capacity() ? kOutputRoom : sink_.Capacity()),
                  at.line, at.column, asciiWidth_};
      spanLoop_(decoder_, output_.encoder(), output_.PassThrough(), forms_.data(), run,
                window.SpanLimit(), sink_.End() - kOutputMargin);
      const bool progressed = run.in != window.Next();
      window.TakeTo(run.in);
      sink_.Advance(run.out);
      at.line = run.line;
      at.column = run.column;
      if (progressed) continue;
    }
    // The characters the direct loop left, one at a time.
    MemByteSource bytes(window.Next(), static_cast<int>(window.Unread()));
    CountingByteSource counted(bytes);
    const uint64_t base = window.Offset();
    bool ended = false;
    for (int taken = 0;; ++taken) {
      if (taken >= kCharactersAfterStop && (output_.Idle() || output_.HoldsALetterOnly())) break;
      const uint64_t read = counted.Offset();
      if (window.Ended() ? counted.AtEnd() != 0 : window.Unread() - read < kInputMargin) break;
      const PlainTextReader::Step step = reader_.Take(counted, base);
      if (step == PlainTextReader::Step::Stop) return false;
      if (step == PlainTextReader::Step::End) {
        ended = true;
        break;
      }
    }
    window.Take(static_cast<size_t>(counted.Offset()));
    if (ended) break;
  }
  return output_.Finish();
}

}  // namespace lorvex
