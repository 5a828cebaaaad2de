// The text of an RTF document as one input stream for a decoder: the values of consecutive
// text tokens of one run, with a lookahead past formatting that joins a character whose parts
// the document splits (a letter in one group, its tone mark in the next).
#ifndef LORVEX_API_RTF_TEXT_SOURCE_H_
#define LORVEX_API_RTF_TEXT_SOURCE_H_

#include <cstdint>

#include "charset/charset_codec.h"
#include "font/font_charset.h"
#include "rtf/rtf_reader.h"
#include "stream/byte_source.h"

namespace lorvex {

// Text of the document body in a code page whose text the conversion converts (the reader's
// current token; raw \bin data is never text of a run).
int IsConvertibleText(const RtfReader& reader);

class RtfTextSource final : public ByteSource {
 public:
  explicit RtfTextSource(RtfReader& reader) : reader(reader) {}

  // Called at the first token of every run.
  void BeginRun(int unicodeRun, int unitRun, CharsetId codecId, CharsetCodec* decoder);

  int GetByte(uint8_t& out) override;
  int PeekByte(uint8_t& out) override;
  int UngetByte(int byte) override;
  int GetUnit16(uint16_t& out) override;
  int PeekUnit16(uint16_t& out) override;
  // No caller looks ahead through the text source: the lookahead happens on the reader.
  int Mark() override { return 0; }
  int Reset() override { return 0; }
  int AtEnd() override;
  int Close() override { return 1; }

  // The lookahead at the point where the run would end; 1 when the next text token's value
  // completes the last character, which then waits in joinedUnit.
  int TryJoin();

  // The reader's current token is the token whose value was joined into an earlier character;
  // the driver drops it.
  int AtJoinedToken() const { return skipJoinedToken && reader.tokenStart == joinedTokenStart; }
  void PassJoinedToken() { skipJoinedToken = 0; }

  // A document decoded font by font: no join takes text set in a font whose charset (fonts,
  // fallback for a font not in it) is not the run's.
  void KeepJoinsIn(const FontCharsetMap* fonts, int fallback, CharsetId runCharset) {
    joinFonts_ = fonts;
    joinFallback_ = fallback;
    joinCharset_ = runCharset;
  }

  RtfReader& reader;
  int unicodeRun = 0;  // the run takes every convertible text token
  int hasPending = 0;  // pendingUnit holds a unit that was peeked or given back
  int unitRun = 0;     // the run's decoder reads 16-bit units
  uint16_t pendingUnit = 0;
  CharsetId codecId = -1;
  CharsetCodec* decoder = nullptr;
  int historyCount = 0;  // units delivered in this run, counting stops at 2
  uint16_t lastUnit = 0;
  uint16_t previousUnit = 0;
  uint16_t joinedUnit = 0;  // the value taken from a later text token
  int hasJoined = 0;        // joinedUnit waits to be delivered
  int skipJoinedToken = 0;  // the joined token has not been passed yet
  // Input offset of the joined token: a line break between the formatting and the joined
  // token is a text token of its own in conversion mode, and must not be taken for it.
  int64_t joinedTokenStart = -1;

 private:
  // The token's value as a decoder of bytes or of 16-bit units sees it.
  uint8_t TokenByte() const;
  uint16_t TokenUnit() const;
  // Whether the current convertible text token belongs to this run.
  int TokenInRun() const;
  void Record(uint16_t value);

  const FontCharsetMap* joinFonts_ = nullptr;
  int joinFallback_ = -1;
  CharsetId joinCharset_ = -1;
};

}  // namespace lorvex

#endif  // LORVEX_API_RTF_TEXT_SOURCE_H_
