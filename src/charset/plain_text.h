// Plain-text conversion that reports what it cannot convert: characters that the target
// charset cannot represent, and input bytes that are no character of the source charset, each
// with its position. Characters beyond U+FFFF travel as surrogate pairs and are written whole
// in UTF-8; decomposed Vietnamese letters are composed where the caller asks for it.
#ifndef LORVEX_CHARSET_PLAIN_TEXT_H_
#define LORVEX_CHARSET_PLAIN_TEXT_H_

#include <cstdint>
#include <vector>

#include "charset/charset_codec.h"
#include "charset/tables/code_tables.h"
#include "stream/byte_sink.h"
#include "stream/byte_source.h"
#include "stream/counting_byte_source.h"

namespace lorvex {

class Ucs2Codec;
class Utf8Codec;

// Where a character starts in its input: a byte offset, and a line and a column (in
// characters, from 1) counted over the decoded text.
struct TextPosition {
  uint64_t offset = 0;
  uint64_t line = 1;
  uint64_t column = 1;
};

struct TextProblem {
  enum class Kind {
    Unrepresentable,  // codePoint has no form in the target charset
    InvalidInput,     // length bytes at at.offset are no character of the source charset
    IncompleteInput,  // the input ends inside a character: length bytes at at.offset
  };
  Kind kind;
  TextPosition at;
  uint32_t codePoint;  // Unrepresentable
  int length;          // the two others
  int firstByte;       // the first of those bytes, or -1 when unknown
  // InvalidInput that is read on as the text it is when the handler goes on (an invalid
  // numeric character reference), rather than skipped.
  bool keptAsText = false;
};

class TextProblemHandler {
 public:
  // true to go on (an unrepresentable character is written as the target's substitute, other
  // input is skipped), false to stop the conversion there.
  virtual bool OnProblem(const TextProblem& problem) = 0;

 protected:
  ~TextProblemHandler() = default;
};

// Whether charset writes every 16-bit unit as it is (the Unicode forms).
bool IsUnicodeForm(CharsetId charset);

// The encoding half: takes decoded characters and writes them to a sink.
class TextOutput final {
 public:
  // compose: Vietnamese letters written with combining marks are written precomposed. All
  // references stay the caller's and must outlive this object.
  TextOutput(CharsetCodec& encoder, CharsetId target, ByteSink& sink, bool compose,
             TextProblemHandler& handler);

  // What takes the place of a character the target lacks once the handler went on: the
  // target's substitute (the default), nothing (omit), or its transliteration: a letter of
  // without its marks (or in lower case), an ASCII spelling, or "?" (as iconv's //TRANSLIT,
  // which reports nothing). Set before the first Put.
  void SetFallback(bool transliterate, bool omit);

  // Starts a run: the encoder's state is reset.
  void Begin();
  // The next character (a code of the pivot); false once the handler said stop.
  bool Put(RepCode code, const TextPosition& at);
  // Writes what is held back for composition; false when the handler said stop.
  bool Finish();

  // Whether nothing is held back: no letter that a mark may still change, no high surrogate.
  bool Idle() const { return pending_ == NoChar && high_ == NoChar; }
  // Whether what is held back is a letter only, which Release may write.
  bool HoldsALetterOnly() const { return pending_ != NoChar && high_ == NoChar; }
  // Writes the letter held back, as the next character does when it cannot change the letter
  // (no composing mark); false when the handler said stop.
  bool Release();
  // Writes the letter held back where the target has it, reporting nothing: for a conversion
  // that stops at input that is no character, so that what came before it is all written.
  void WriteHeldLetter();
  // Per code below kPassThroughCodes, 1 when Put only encodes it, in order, with nothing to
  // report: representable, no surrogate, no byte order mark, no mark that may compose. A
  // letter is 1 too, though Put holds it back until the next character.
  const uint8_t* PassThrough() const { return passThrough_.data(); }
  static constexpr int kPassThroughCodes = RepBase + kRepertoireSize;
  bool Composes() const { return compose_; }
  bool Utf8Target() const { return utf8Target_; }
  CharsetCodec& encoder() const { return encoder_; }

 private:
  bool Emit(RepCode code, const TextPosition& at);
  bool Encode(RepCode code, uint32_t codePoint, const TextPosition& at);
  // A code the target lacks: reported, then transliterated, omitted or substituted.
  bool EncodeLacking(RepCode code, uint32_t codePoint, const TextPosition& at, bool loneSurrogate);
  bool Representable(RepCode code) const;
  // Writes the transliteration of a code the target lacks.
  void Transliterate(RepCode code, uint32_t codePoint);
  // Tries every code through the encoder and back through the target's decoder.
  void ProbeTarget();

  CharsetCodec& encoder_;
  ByteSink& sink_;
  TextProblemHandler& handler_;
  bool compose_;
  bool unicodeTarget_;
  bool utf8Target_;
  int referenceTarget_;  // NCR-DEC or NCR-HEX: a character beyond U+FFFF is one reference
  bool escapeTarget_;    // HEX-ESCAPE: four digits at most, no character beyond U+FFFF
  bool transliterate_ = false;
  bool omit_ = false;
  std::vector<uint8_t> representable_;  // per code: 1 when it comes back from the target
  std::vector<uint8_t> passThrough_;
  RepCode pending_ = NoChar;  // a letter that a following mark may still change
  TextPosition pendingAt_;
  RepCode high_ = NoChar;  // a high surrogate waiting for its low half
  TextPosition highAt_;
};

// The decoding half, one character at a time: each goes to output with its position, and
// what is no character of the source charset to the handler. Drops a byte order mark at the
// start of the input. The input may come in pieces, each read through a counting source of
// its own.
class PlainTextReader final {
 public:
  // All references stay the caller's and must outlive this object.
  PlainTextReader(CharsetCodec& decoder, CharsetId sourceCharset, TextOutput& output,
                  TextProblemHandler& handler);

  enum class Step {
    Next,  // a character or invalid input was taken: go on
    End,   // the source gave no byte where one was needed (a cut-off character reported)
    Stop,  // the handler said stop
  };

  // Starts an input: the decoder and the output are reset, the position is the start.
  void Begin();
  // One character from source, whose first byte lies at offset base of the input.
  Step Take(CountingByteSource& source, uint64_t base);
  // Where the next character starts, in lines and columns (its offset is set by Take).
  TextPosition& position() { return at_; }

 private:
  // Stops at input that is no character: the letter held back for a mark is written.
  Step Stop();
  template <bool kReferences>
  Step TakeFrom(CountingByteSource& source, uint64_t base);

  CharsetCodec& decoder_;
  Utf8Codec* utf8_;  // the decoder when it reads UTF-8 with its four-byte forms
  Ucs2Codec* ncr_;   // the decoder when it reads numeric character references
  TextOutput& output_;
  TextProblemHandler& handler_;
  TextPosition at_;
};

// Decodes all of source and gives each character to output. False when the handler said
// stop; the run's result shows in the sink's IsGood.
bool ConvertPlainText(CharsetCodec& decoder, CharsetId sourceCharset, ByteSource& source,
                      TextOutput& output, TextProblemHandler& handler);

// The code point a code stands for (its repertoire character, or the plain value).
uint32_t CodePointOf(RepCode code);

}  // namespace lorvex

#endif  // LORVEX_CHARSET_PLAIN_TEXT_H_
