#include "api/span_conversion.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"
#include "stream/byte_sink.h"
#include "stream/mem_byte_source.h"

namespace lorvex {

namespace {

template <class Decoder, class Encoder, class Input>
void ConvertSpan(CharsetCodec& decoder, CharsetCodec& encoder, Input& input, EscapingSpanSink& sink,
                 const char* textLimit, const RunTransform& transform) {
  // Copies in locals: the text written through a char pointer may alias any object, so members
  // would be stored and loaded again for every byte.
  Input in = input;
  EscapingSpanSink out = sink;
  const char* const outLimit = textLimit - EscapingSpanSink::kCharacterMargin;
  RepCode code = NoChar;
  int consumed = 0;
  int written = 0;
  while (out.cursor <= outLimit) {
    // The decoders of these classes keep no state between characters, so a cut one is simply
    // read again later.
    const typename Input::Place start = in.Here();
    Decoder::Decode(decoder, in, code, consumed);
    if (in.edge) {
      in.Return(start);
      break;
    }
    if (code == NoChar) continue;
    if (transform.any) code = transform.Apply(code);
    Encoder::Encode(encoder, out, code, written);
  }
  input = in;
  sink = out;
}

// The decoders of legacy text and the encoders of every common target.
template <class... Encoders>
struct SpanLoops {
  template <class Decoder>
  static constexpr SpanConverter kRow[sizeof...(Encoders)] = {
      &ConvertSpan<DirectCalls<Decoder>, DirectCalls<Encoders>, RawTextInput>...};
  static constexpr UnitSpanConverter kUnitRow[sizeof...(Encoders)] = {
      &ConvertSpan<DirectCalls<UniCompCodec>, DirectCalls<Encoders>, RawUnitInput>...};

  static SpanConverter For(const CharsetCodec& decoder, const CharsetCodec& encoder) {
    const int to = KindOf<CharsetCodec, Encoders...>(encoder);
    if (to == static_cast<int>(sizeof...(Encoders))) return nullptr;
    switch (KindOf<CharsetCodec, SingleByteCodec, LetterMarkCodec>(decoder)) {
      case 0:
        return kRow<SingleByteCodec>[to];
      case 1:
        return kRow<LetterMarkCodec>[to];
      default:
        return nullptr;
    }
  }
  static UnitSpanConverter UnitsFor(const CharsetCodec& decoder, const CharsetCodec& encoder) {
    const int to = KindOf<CharsetCodec, Encoders...>(encoder);
    if (to == static_cast<int>(sizeof...(Encoders)) ||
        KindOf<CharsetCodec, UniCompCodec>(decoder) != 0) {
      return nullptr;
    }
    return kUnitRow[to];
  }
};

using CommonSpanLoops =
    SpanLoops<SingleByteCodec, LetterMarkCodec, Ucs2Codec, Utf8Codec, UniCompCodec>;

// An encoder's virtual writes into an EscapingSpanSink.
class EscapingByteSink final : public ByteSink {
 public:
  explicit EscapingByteSink(EscapingSpanSink& sink) : sink_(sink) {}
  int PutByte(int byte) override { return sink_.PutByte(byte); }
  int PutUnit16(int unit) override { return sink_.PutUnit16(unit); }
  int PutString(const char* text, int length) override {
    for (int i = 0; length < 0 ? text[i] != '\0' : i < length; ++i) sink_.PutByte(text[i]);
    return 1;
  }
  int IsGood() override { return 1; }
  int Close() override { return 1; }

 private:
  EscapingSpanSink& sink_;
};

// A byte where formatting may start. Not a line break, which Take passes over or reads as text.
bool MayStartFormatting(uint8_t c) { return c == '{' || c == '}' || c == '\\'; }

}  // namespace

bool ByteTextTable::Suits(const CharsetCodec& decoder, const CharsetCodec& encoder) {
  return KindOf<CharsetCodec, SingleByteCodec>(decoder) == 0 &&
         KindOf<CharsetCodec, SingleByteCodec, LetterMarkCodec, Ucs2Codec, Utf8Codec>(encoder) < 4;
}

bool ByteTextTable::Find(uint8_t byte) {
  Form& form = forms_[byte];
  MemByteSource source(&byte, 1);
  RepCode code = NoChar;
  int consumed = 0;
  decoder_.DecodeChar(source, code, consumed);
  // Room for the longest character and the four bytes a form write may store past its end.
  char text[EscapingSpanSink::kCharacterMargin + 4];
  EscapingSpanSink sink{text, rtfCharset_};
  if (code != NoChar) {
    if (transform_.any) code = transform_.Apply(code);
    EscapingByteSink bytes(sink);
    int written = 0;
    encoder_.EncodeChar(bytes, code, written);
  }
  const auto length = static_cast<size_t>(sink.cursor - text);
  if (length > sizeof form.text) return false;
  std::memcpy(form.text, text, length);
  form.length = static_cast<uint8_t>(length);
  form.clearsSpace = static_cast<uint8_t>(sink.clearsSpace);
  form.known = 1;
  // Not a line break, which the input passes over after text where a text byte is read.
  itself_[byte] =
      length == 1 && static_cast<uint8_t>(text[0]) == byte && byte != '\r' && byte != '\n';
  return true;
}

ByteTextTable::Resume ByteTextTable::PassFormatting(RtfReader& reader, int caps,
                                                    const RawTextInput& input,
                                                    const uint8_t* cursor, char* out,
                                                    const char* outLimit) {
  Resume resume{cursor, out, {nullptr, 0}};
  // The formatting's bytes are copied, and a delimiting space may follow them.
  const std::ptrdiff_t room = outLimit - out - 1;
  if (room <= 0) return resume;
  const uint8_t* end = input.end();
  if (end - cursor > room) end = cursor + room;
  const RtfReader::FormattingSpan span = reader.PassFormatting(cursor, end, caps);
  if (span.to == span.from) return resume;
  const auto length = static_cast<size_t>(span.to - span.from);
  // Most formatting is a few bytes: a copy of a fixed size, where the input holds it, takes no
  // call. The room holds it, as it holds a form.
  if (length <= sizeof(Form::text) &&
      input.end() - span.from >= static_cast<std::ptrdiff_t>(sizeof(Form::text))) {
    std::memcpy(out, span.from, sizeof(Form::text));
  } else {
    std::memcpy(out, span.from, length);
  }
  resume.cursor = span.to;
  resume.out = out + length;
  if (span.changed) return resume;
  // A line break right after formatting is a text byte, where after text it is passed over.
  const uint8_t* const q = span.to;
  const RawTextInput::Taken text = q < input.end() && (*q == '\r' || *q == '\n')
                                       ? RawTextInput::Taken{q + 1, *q}
                                       : input.Take(q);
  if (text.next == nullptr) return resume;
  const Form& form = forms_[text.value];
  if (!form.known && !Find(text.value)) return resume;
  if (span.last == TokenKind::ControlWord && !span.delimited) {
    // The writer tests the first byte written after the word; an empty form leaves it later.
    if (form.length == 0) return resume;
    if (ContinuesControlWord(static_cast<uint8_t>(form.text[0]))) *resume.out++ = ' ';
  }
  resume.text = text;
  return resume;
}

void ByteTextTable::Convert(RawTextInput& input, EscapingSpanSink& sink, const char* textLimit,
                            RtfReader* formatting, int caps) {
  // Plain locals: the forms are written through a char pointer, which may alias any object.
  const RawTextInput reader = input;
  const uint8_t* const end = input.end();
  const uint8_t* const first = input.cursor;
  const uint8_t* cursor = input.cursor;
  uint8_t last = input.last;
  uint8_t previous = input.previous;
  int reads = input.reads;
  char* out = sink.cursor;
  int clearsSpace = sink.clearsSpace;
  const char* const outLimit = textLimit - sizeof(Form::text);
  const auto put = [&](const Form& form, const RawTextInput::Taken& taken) {
    std::memcpy(out, form.text, sizeof form.text);
    out += form.length;
    clearsSpace |= form.clearsSpace;
    cursor = taken.next;
    previous = last;
    last = taken.value;
  };
  while (out <= outLimit) {
    // As many steps as can read past neither the bytes held nor the room for text run
    // without testing either; they take the common forms of known bytes.
    const std::ptrdiff_t steps =
        std::min((end - cursor) / RawTextInput::kMaxRead,
                 (outLimit - out) / static_cast<std::ptrdiff_t>(sizeof(Form::text)) + 1);
    std::ptrdiff_t step = 0;
    for (; step < steps; ++step) {
      const uint8_t c = *cursor;
      if (itself_[c]) {
        *out++ = static_cast<char>(c);
        ++cursor;
        previous = last;
        last = c;
        continue;
      }
      const RawTextInput::Taken taken = reader.TakeCommon(cursor);
      if (taken.next == nullptr) break;
      const Form& form = forms_[taken.value];
      if (form.length > sizeof form.text) break;
      put(form, taken);
    }
    reads += static_cast<int>(step);
    if (step == steps && steps > 0) continue;
    if (out > outLimit) break;

    // One step with every test: the input's edges, formatting, a byte seen for the first time.
    // What stopped the steps is most often formatting, looked for first.
    // Formatting comes after text: the reader's current token is read first.
    RtfReader* const between = cursor != first ? formatting : nullptr;
    RawTextInput::Taken taken{nullptr, 0};
    const bool mayFormat = between != nullptr && cursor < end && MayStartFormatting(*cursor);
    if (!mayFormat) taken = reader.Take(cursor);
    if (taken.next == nullptr) {
      if (between == nullptr) {
        input.edge = 1;
        break;
      }
      const Resume resume = PassFormatting(*between, caps, reader, cursor, out, outLimit);
      if (resume.cursor == cursor && mayFormat) {
        // No formatting there after all: text, such as an escape the steps left.
        taken = reader.Take(cursor);
      } else {
        cursor = resume.cursor;
        out = resume.out;
        taken = resume.text;
      }
      if (taken.next == nullptr) {
        input.edge = 1;
        break;
      }
    }
    const Form& form = forms_[taken.value];
    if (!form.known && !Find(taken.value)) break;  // left to the general loop
    put(form, taken);
    ++reads;
  }
  input.cursor = cursor;
  input.last = last;
  input.previous = previous;
  input.reads = reads;
  sink.cursor = out;
  sink.clearsSpace = clearsSpace;
}

SpanConverter SpanConverterFor(const CharsetCodec& decoder, const CharsetCodec& encoder) {
  return CommonSpanLoops::For(decoder, encoder);
}

UnitSpanConverter UnitSpanConverterFor(const CharsetCodec& decoder, const CharsetCodec& encoder) {
  return CommonSpanLoops::UnitsFor(decoder, encoder);
}

}  // namespace lorvex
