// The charset a font's name (and \fcharset) says its text is in, and the record of those
// charsets by font number that a conversion or a detection keeps while it reads a document.
#ifndef LORVEX_FONT_FONT_CHARSET_H_
#define LORVEX_FONT_FONT_CHARSET_H_

#include <cstdint>

namespace lorvex {

// A font that says nothing about its text's charset (Symbol, Wingdings, an unlisted name).
constexpr int kNoCharset = -1;

// A legacy charset of the Byte or LetterMark family: its text is told by its fonts.
bool IsFontBoundCharset(int charset);

// The first font-bound charset (in charset table order) whose font table lists name (the font
// rules' matching: spaces trimmed, ASCII case ignored); else Windows-1258 for the \fcharset its
// documents' fonts carry (163); else Unicode (0) for a font of the Unicode tables or a
// well-known Unicode family; else kNoCharset. fcharset is the entry's \fcharset, -1 for none.
int ImpliedCharset(const char* name, int length, int fcharset);

// The charset whose font table renames a font whose text is decoded as `decoding`: decoding
// where its table lists the name, else the charset the name implies, else decoding. Both the
// named and the automatic source rename by it.
int RenameSource(int decoding, const char* name, int length, int fcharset);

// The byte a font name's character is matched by: Windows-1252, as the font tables are written
// ('?' for a character that has none). Takes a text token of the name.
uint8_t FontNameByte(uint16_t unit, int isUnicode);

// Font number to charset, for up to kCapacity fonts in a fixed table (no allocation); a font
// beyond that is not recorded and reads as unknown. The bound is the reader's font record's.
class FontCharsetMap final {
 public:
  static constexpr int kCapacity = 1536;

  // Records the first charset given for number; false when the table is full.
  bool Add(int number, int charset);
  // The recorded charset, or fallback for a font not recorded.
  int Find(int number, int fallback) const;
  int Count() const { return count_; }

 private:
  static constexpr int kSlots = 2048;  // a power of two above kCapacity
  struct Slot {
    int32_t number;
    int16_t charset;
    int16_t used;
  };
  int SlotOf(int number) const;

  Slot slots_[kSlots] = {};
  int count_ = 0;
};

}  // namespace lorvex

#endif  // LORVEX_FONT_FONT_CHARSET_H_
