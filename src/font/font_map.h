// Mapping of font names from the source charset's fonts to the target charset's, and the two
// steps that rewrite a font-table entry while the conversion copies it.
#ifndef LORVEX_FONT_FONT_MAP_H_
#define LORVEX_FONT_FONT_MAP_H_

#include "font/font_row.h"
#include "font/font_tables.h"

namespace lorvex {

class RtfReader;
class RtfWriter;

// The known fonts of a charset; no rows for a charset without a table.
FontTable FontTableFor(int charsetId);

// Removes leading and trailing spaces (0x20 only) in place; returns the new length.
int TrimSpaces(char* text, int length);

// The first row named `name` (ASCII letters compared without case), or -1.
int FindFontRow(const FontRow* fonts, int count, const char* name, int nameLength);

// The target font for `name`, or null when the font keeps its name. capsMark receives the
// source font's capsOnly, 0 for a name the source table does not know.
const char* MapFontName(const FontRow* sourceFonts, int sourceCount, const FontRow* targetFonts,
                        int targetCount, const char* name, int nameLength, int& capsMark,
                        int preferExact);

// For a document whose fonts each say their charset: picks, entry by entry, the charset whose
// font table renames the font.
class FontSourceChoice {
 public:
  // Font number's entry has this name (untrimmed) and \fcharset (-1: none); returns the charset
  // whose font table maps it.
  virtual int ChooseSource(int number, const char* name, int length, int fcharset) = 0;

 protected:
  ~FontSourceChoice() = default;
};

struct FontMapContext {
  int sourceCharset;
  int targetCharset;
  int sourceCount;
  int targetCount;
  int preferExact;  // same face, then related face, before the generic face
  const FontRow* sourceFonts;
  const FontRow* targetFonts;
  RtfReader* reader;          // not owned
  RtfWriter* writer;          // not owned
  int fcharsetValue;          // the \fcharset written for every entry: the target's row says which
  FontSourceChoice* perFont;  // not owned; null: every font is renamed from sourceFonts
};

// Fills every field from the two charsets.
FontMapContext MakeFontMapContext(int sourceCharset, int targetCharset, int preferExact,
                                  RtfReader& reader, RtfWriter& writer);

// At the first text token of a font entry's name: reads the name up to its ";", writes the
// mapped name and the ";", stores the font's caps mark. Returns the output's IsGood.
int RewriteFontName(FontMapContext& context);

// At the first text token of a font entry's {\*\falt name}: writes the name mapped where it is
// a legacy font's, as it came otherwise. Returns the output's IsGood.
int RewriteFontAlternative(FontMapContext& context);

// A font named so, with a \fcharset of another script, holds text of that script: the name is
// no legacy Vietnamese font's (re-saved legacy documents name ".VnTime" with \fcharset128).
bool IsScriptFontName(const char* name, int length);

// At a \fcharset in a font entry: writes the target's value in its place and moves on
// (returns 1), or does nothing (returns 0).
int RewriteFontCharset(FontMapContext& context);

}  // namespace lorvex

#endif  // LORVEX_FONT_FONT_MAP_H_
