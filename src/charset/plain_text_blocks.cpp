#include "charset/plain_text_blocks.h"

#include <cstring>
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
// Characters taken one at a time before the direct loop is tried again, so that text full of
// marks or problems does not enter and leave it at every character.
constexpr int kCharactersAfterStop = 16;

bool IsLetter(RepCode code) {
  return code >= RepBase && code < RepBase + static_cast<RepCode>(kRepertoireLetters);
}

// The state of a direct run: cursors and the position of the next character.
struct SpanRun {
  const uint8_t* in;
  uint8_t* out;
  uint64_t line;
  uint64_t column;
};

using SpanLoopFn = void (*)(CharsetCodec&, CharsetCodec&, const uint8_t*, SpanRun&, const uint8_t*,
                            uint8_t*);

// Converts characters while each starts at or before inLimit and the output is at or before
// outLimit, and stops before the first that PassThrough refuses. Composing, the run does not end
// on a letter, which a mark after it may still change: the letter is left for what follows.
template <class Decoder, class Encoder, bool kCompose>
void SpanLoop(CharsetCodec& decoder, CharsetCodec& encoder, const uint8_t* passThrough,
              SpanRun& run, const uint8_t* inLimit, uint8_t* outLimit) {
  SpanSource in{run.in};
  SpanSink out{run.out};
  uint64_t line = run.line;
  uint64_t column = run.column;
  const uint8_t* lastIn = in.cursor;
  uint8_t* lastOut = out.cursor;
  RepCode last = NoChar;
  RepCode code = NoChar;
  int consumed = 0;
  int written = 0;
  while (in.cursor <= inLimit && out.cursor <= outLimit) {
    const uint8_t* const start = in.cursor;
    Decoder::Decode(decoder, in, code, consumed);
    if (static_cast<uint32_t>(code) >= static_cast<uint32_t>(TextOutput::kPassThroughCodes) ||
        passThrough[code] == 0) {
      in.cursor = start;
      break;
    }
    if constexpr (kCompose) {
      lastIn = start;
      lastOut = out.cursor;
      last = code;
    }
    Encoder::Encode(encoder, out, code, written);
    if (code == 0x0A) {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  if (kCompose && IsLetter(last)) {
    in.cursor = lastIn;
    out.cursor = lastOut;
    --column;
  }
  run = {in.cursor, out.cursor, line, column};
}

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

  template <class Decoder, bool kCompose>
  struct Row {
    static constexpr SpanLoopFn kLoops[kKinds] = {
        &SpanLoop<DirectCalls<Decoder>, DirectCalls<Codecs>, kCompose>...};
  };

  // Null when either codec is of another class.
  static SpanLoopFn For(const CharsetCodec& decoder, const CharsetCodec& encoder, bool compose) {
    static constexpr const SpanLoopFn* kComposing[kKinds] = {Row<Codecs, true>::kLoops...};
    static constexpr const SpanLoopFn* kPlain[kKinds] = {Row<Codecs, false>::kLoops...};
    const int d = Kind(decoder);
    const int e = Kind(encoder);
    if (d == kKinds || e == kKinds) return nullptr;
    return (compose ? kComposing : kPlain)[d][e];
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

bool ConvertPlainTextBlocks(CharsetCodec& decoder, CharsetId sourceCharset, BlockSource& source,
                            TextOutput& output, BufferedByteSink& sink, TextProblemHandler& handler,
                            size_t blockSize) {
  const SpanLoopFn spanLoop = sink.Capacity() >= kOutputMargin
                                  ? TextSpanLoops::For(decoder, output.encoder(), output.Composes())
                                  : nullptr;
  PlainTextReader reader(decoder, sourceCharset, output, handler);
  reader.Begin();
  BlockWindow window(source, blockSize);
  for (;;) {
    if (!window.Ended() && !window.Whole()) window.Refill();
    if (!window.Whole()) break;  // the input has ended, and all of it is read
    TextPosition& at = reader.position();
    if (spanLoop != nullptr && output.Idle() && window.Unread() >= kInputMargin) {
      SpanRun run{window.Next(), sink.Reserve(kOutputMargin), at.line, at.column};
      spanLoop(decoder, output.encoder(), output.PassThrough(), run, window.SpanLimit(),
               sink.End() - kOutputMargin);
      const bool progressed = run.in != window.Next();
      window.TakeTo(run.in);
      sink.Advance(run.out);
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
      if (taken >= kCharactersAfterStop && output.Idle()) break;
      const uint64_t read = counted.Offset();
      if (window.Ended() ? counted.AtEnd() != 0 : window.Unread() - read < kInputMargin) break;
      const PlainTextReader::Step step = reader.Take(counted, base);
      if (step == PlainTextReader::Step::Stop) return false;
      if (step == PlainTextReader::Step::End) {
        ended = true;
        break;
      }
    }
    window.Take(static_cast<size_t>(counted.Offset()));
    if (ended) break;
  }
  return output.Finish();
}

}  // namespace lorvex
