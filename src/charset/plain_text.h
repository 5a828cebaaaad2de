// Plain-text conversion that reports what it cannot convert: characters that the target
// charset cannot represent, and input bytes that are no character of the source charset, each
// with its position. Characters beyond U+FFFF travel as surrogate pairs and are written whole
// in UTF-8; decomposed Vietnamese letters are composed where the caller asks for it.
#ifndef LORVEX_CHARSET_PLAIN_TEXT_H_
#define LORVEX_CHARSET_PLAIN_TEXT_H_

#include <cstdint>
#include <vector>

#include "charset/charset_codec.h"
#include "stream/byte_sink.h"
#include "stream/byte_source.h"

namespace lorvex {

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

  // Starts a run: the encoder's state is reset.
  void Begin();
  // The next character (a code of the pivot); false once the handler said stop.
  bool Put(RepCode code, const TextPosition& at);
  // Writes what is held back for composition; false when the handler said stop.
  bool Finish();

 private:
  bool Emit(RepCode code, const TextPosition& at);
  bool Encode(RepCode code, uint32_t codePoint, const TextPosition& at);
  bool Representable(RepCode code) const;
  // Tries every code through the encoder and back through the target's decoder.
  void ProbeTarget();

  CharsetCodec& encoder_;
  ByteSink& sink_;
  TextProblemHandler& handler_;
  bool compose_;
  bool unicodeTarget_;
  bool utf8Target_;
  std::vector<uint8_t> representable_;  // per code: 1 when it comes back from the target
  RepCode pending_ = NoChar;            // a letter that a following mark may still change
  TextPosition pendingAt_;
  RepCode high_ = NoChar;  // a high surrogate waiting for its low half
  TextPosition highAt_;
};

// The decoding half: decodes all of source and gives each character to output. Drops a byte
// order mark at the start. False when the handler said stop; the run's result shows in the
// sink's IsGood.
bool ConvertPlainText(CharsetCodec& decoder, CharsetId sourceCharset, ByteSource& source,
                      TextOutput& output, TextProblemHandler& handler);

// The code point a code stands for (its repertoire character, or the plain value).
uint32_t CodePointOf(RepCode code);

}  // namespace lorvex

#endif  // LORVEX_CHARSET_PLAIN_TEXT_H_
