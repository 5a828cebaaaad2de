// The text of an RTF document as one input stream for a decoder: the values of consecutive
// text tokens of one run, with a lookahead past formatting that joins a character whose parts
// the document splits (a letter in one group, its tone mark in the next).
#ifndef LORVEX_API_RTF_TEXT_SOURCE_H_
#define LORVEX_API_RTF_TEXT_SOURCE_H_

#include <cstdint>

#include "charset/charset_codec.h"
#include "font/font_charset.h"
#include "rtf/rtf_reader.h"
#include "rtf/windows_code_pages.h"
#include "stream/byte_source.h"

namespace lorvex {

// Text of the document body, or of a document property (\title, ...), in a code page whose
// text the conversion converts (the reader's current token; raw \bin data is never text of a run).
inline int IsConvertibleText(const RtfReader& reader) {
  if (reader.token().kind != TokenKind::Text || reader.inBinary() ||
      (reader.destination() != RtfDestination::Normal &&
       reader.destination() != RtfDestination::InfoText)) {
    return 0;
  }
  return IsConvertedCodePage(reader.codePage());
}

class RtfTextSource final : public ByteSource {
 public:
  explicit RtfTextSource(RtfReader& reader) : reader(reader) {}

  // Called at the first token of every run.
  void BeginRun(int unicodeRun, int unitRun, CharsetId codecId, CharsetCodec* decoder);

  // The reads and the end test take the common case, a text token of the run with nothing
  // waiting, inline; the run loop made for this class then calls no function per character
  // but the reader's.
  int GetByte(uint8_t& out) override {
    if (!AtRunText()) return GetByteSlow(out);
    out = TokenByte();
    reader.NextToken();
    Record(out);
    return 1;
  }
  int PeekByte(uint8_t& out) override;
  int UngetByte(int byte) override;
  int GetUnit16(uint16_t& out) override {
    if (!AtRunText()) return GetUnit16Slow(out);
    out = TokenUnit();
    reader.NextToken();
    Record(out);
    return 1;
  }
  int PeekUnit16(uint16_t& out) override;
  // No caller looks ahead through the text source: the lookahead happens on the reader.
  int Mark() override { return 0; }
  int Reset() override { return 0; }
  int AtEnd() override { return AtRunText() ? 0 : AtEndSlow(); }
  int Close() override { return 1; }

  // Nothing waits and the reader stands on a text token of the run: its next bytes may be
  // taken in bulk, past the reads of this source.
  bool AtBulkText() const { return AtRunText(); }
  // Counts count bytes taken in bulk as delivered, the last two being previous and last, for
  // the history a join looks at.
  void RecordTaken(int count, uint16_t previous, uint16_t last) {
    if (count >= 2) Record(previous);
    if (count >= 1) Record(last);
  }

  // The lookahead at the point where the run would end; 1 when the next text token's value
  // completes the last character, which then waits in joinedUnit.
  int TryJoin();

  // The reader's current token is the token whose value was joined into an earlier character;
  // the driver drops it.
  int AtJoinedToken() const { return skipJoinedToken && reader.tokenStart() == joinedTokenStart; }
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
  // Nothing waits to be delivered and the reader stands on a text token of this run that is not
  // a joined one.
  bool AtRunText() const {
    return !(hasPending | hasJoined | skipJoinedToken) && IsConvertibleText(reader) && TokenInRun();
  }
  int GetByteSlow(uint8_t& out);
  int GetUnit16Slow(uint16_t& out);
  int AtEndSlow();

  // The token's value as a decoder of bytes or of 16-bit units sees it.
  uint8_t TokenByte() const {
    // The unit, not byteValue: for a \u character below 256 the character itself is the byte
    // that a legacy decoder must see; byteValue is only a fallback for characters above 255.
    return static_cast<uint8_t>(reader.token().unit & 0xFF);
  }
  uint16_t TokenUnit() const {
    const RtfToken& token = reader.token();
    if (token.isUnicode || token.unit < 0x80) return token.unit;
    return Cp1252High[(token.unit & 0xFF) - 0x80];
  }
  // Whether the current convertible text token belongs to this run.
  int TokenInRun() const {
    const RtfToken& token = reader.token();
    const int wide = token.isUnicode && token.unit > 255;
    if (unicodeRun) return 1;
    if (unitRun) return wide;
    return !wide;
  }
  void Record(uint16_t value) {
    if (historyCount > 0) previousUnit = lastUnit;
    lastUnit = value;
    if (historyCount < 2) ++historyCount;
  }

  const FontCharsetMap* joinFonts_ = nullptr;
  int joinFallback_ = -1;
  CharsetId joinCharset_ = -1;
};

}  // namespace lorvex

#endif  // LORVEX_API_RTF_TEXT_SOURCE_H_
