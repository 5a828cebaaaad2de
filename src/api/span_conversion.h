// The bulk of a run of text bytes converted in one pass over a buffer, for the codec classes
// whose steps inline: the reader scans the run's bytes, this loop decodes and encodes them, and
// the writer escapes the result, with no call per character between them.
#ifndef LORVEX_API_SPAN_CONVERSION_H_
#define LORVEX_API_SPAN_CONVERSION_H_

#include <cstdint>

#include "charset/charset_codec.h"
#include "charset/run_loop.h"
#include "rtf/escaping_span_sink.h"
#include "rtf/raw_text_input.h"
#include "rtf/raw_unit_input.h"

namespace lorvex {

class RtfReader;

// Decodes the input's text and encodes each character as RTF text into the sink, until the input
// meets an edge or the sink's room (up to textLimit) might not take another character. A
// character that the edge cuts is left unread, for the reader to finish token by token.
using SpanConverter = void (*)(CharsetCodec& decoder, CharsetCodec& encoder, RawTextInput& input,
                               EscapingSpanSink& sink, const char* textLimit,
                               const RunTransform& transform);

// The loop for the pair, or null when a codec's class has none.
SpanConverter SpanConverterFor(const CharsetCodec& decoder, const CharsetCodec& encoder);

// The same for the text of a Unicode run, read as 16-bit units.
using UnitSpanConverter = void (*)(CharsetCodec& decoder, CharsetCodec& encoder,
                                   RawUnitInput& input, EscapingSpanSink& sink,
                                   const char* textLimit, const RunTransform& transform);
UnitSpanConverter UnitSpanConverterFor(const CharsetCodec& decoder, const CharsetCodec& encoder);

// The RTF text that each byte of a charset of one byte per character converts to, found on first
// use: where the decoder reads each byte alone and the encoder keeps no state, a byte converts
// alike wherever it stands, so a run's text is a table look-up per byte.
class ByteTextTable final {
 public:
  // The pair converts every byte alike wherever it stands.
  static bool Suits(const CharsetCodec& decoder, const CharsetCodec& encoder);

  ByteTextTable(CharsetCodec& decoder, CharsetCodec& encoder, const CodecSettings& settings,
                int rtfCharset)
      : decoder_(decoder), encoder_(encoder), transform_(settings), rtfCharset_(rtfCharset) {
    for (Form& form : forms_) form.length = kUnknownLength;
  }

  // Converts the input's text into the sink as ConvertSpan does, up to textLimit. With a reader,
  // the formatting between the text that the reader passes in place (RtfReader::PassFormatting,
  // caps as there) is copied too, and the input may end right after it.
  // Not inlined into its caller, so that the loop has the registers to itself.
  [[gnu::noinline]] void Convert(RawTextInput& input, EscapingSpanSink& sink, const char* textLimit,
                                 RtfReader* formatting, int caps);

 private:
  // A power of two in size, so that a form's place is a shift of its byte.
  struct alignas(32) Form {
    char text[16];
    uint8_t length;
    uint8_t clearsSpace;
    uint8_t known;  // converted already
  };
  static_assert(sizeof(Form) == 32, "a form takes 32 bytes");
  // The length of a form not converted yet, or too long for one: either stops the unchecked
  // steps, which test the length they read anyway.
  static constexpr uint8_t kUnknownLength = 0xFF;
  // Converts the byte once; false when its text does not fit a form.
  bool Find(uint8_t byte);
  // Where the loop met an edge at cursor: the formatting there, copied to out as the reader passes
  // it, and the text byte after it, whose form is known, with a control word's delimiting space
  // before it where it needs one. text.next is null where the loop ends at cursor.
  struct Resume {
    const uint8_t* cursor;
    char* out;
    RawTextInput::Taken text;
  };
  Resume PassFormatting(RtfReader& reader, int caps, const RawTextInput& input,
                        const uint8_t* cursor, char* out, const char* outLimit);

  CharsetCodec& decoder_;
  CharsetCodec& encoder_;
  const RunTransform transform_;
  const int rtfCharset_;
  Form forms_[256] = {};
  // 1 for a byte that, standing raw in the input, converts to itself standing raw in the output
  // (most letters of legacy text): the steps copy it with no form.
  uint8_t itself_[256] = {};
};

}  // namespace lorvex

#endif  // LORVEX_API_SPAN_CONVERSION_H_
