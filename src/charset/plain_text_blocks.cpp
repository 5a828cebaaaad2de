#include "charset/plain_text_blocks.h"

#include <cstring>
#include <type_traits>
#include <typeinfo>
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

// The loops of one pair of codec classes.
template <class Decoder, class Encoder, class DecoderCodec>
struct PairLoops {
  // The decoders that read a character of one byte without looking beyond the byte after it.
  static constexpr bool kByteForms = std::is_same_v<DecoderCodec, SingleByteCodec> ||
                                     std::is_same_v<DecoderCodec, LetterMarkCodec> ||
                                     std::is_same_v<DecoderCodec, Utf8Codec>;

  static void Build(CharsetCodec& decoder, CharsetCodec& encoder, const uint8_t* passThrough,
                    ByteForm* forms) {
    for (int b = 0; b < 256; ++b) forms[b] = ByteForm{};
    if constexpr (kByteForms) {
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
        // A line feed takes the codecs' way, where lines are counted.
        if (!alone || code == 0x0A || !Passes(passThrough, code)) continue;
        uint8_t bytes[kOutputMargin];
        SpanSink out{bytes};
        int written = 0;
        Encoder::Encode(encoder, out, code, written);
        const size_t length = static_cast<size_t>(out.cursor - bytes);
        if (length > sizeof forms[b].bytes) continue;
        std::memcpy(forms[b].bytes, bytes, length);
        forms[b].length = static_cast<uint8_t>(length);
        forms[b].letter = IsLetter(code) ? 1 : 0;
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
      if constexpr (kByteForms) {
        const ByteForm form = forms[*in];
        if (form.length != 0) {
          if constexpr (kCompose) {
            lastIn = in;
            lastOut = out;
            lastLetter = form.letter != 0;
          }
          std::memcpy(out, form.bytes, sizeof form.bytes);
          out += form.length;
          ++in;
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
    run = {in, out, line, column};
  }
};

struct PairFns {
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
    static constexpr PairFns kFns[kKinds] = {{&Loops<Codecs>::Build,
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
  pair->build(decoder, output.encoder(), output.PassThrough(), forms_);
  spanLoop_ = output.Composes() ? pair->composing : pair->plain;
}

bool PlainTextBlocks::Convert(BlockSource& source, size_t blockSize) {
  reader_.Begin();
  BlockWindow window(source, blockSize);
  for (;;) {
    if (!window.Ended() && !window.Whole()) window.Refill();
    if (!window.Whole()) break;  // the input has ended, and all of it is read
    TextPosition& at = reader_.position();
    if (spanLoop_ != nullptr && output_.Idle() && window.Unread() >= kInputMargin) {
      SpanRun run{window.Next(),
                  sink_.Reserve(kOutputRoom < sink_.Capacity() ? kOutputRoom : sink_.Capacity()),
                  at.line, at.column};
      spanLoop_(decoder_, output_.encoder(), output_.PassThrough(), forms_, run, window.SpanLimit(),
                sink_.End() - kOutputMargin);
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
      if (taken >= kCharactersAfterStop && output_.Idle()) break;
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
