// What a detection found in a document: the fonts and the charsets they imply, the amount of
// text set in each, and the verdict drawn from them. Fixed-size, so a detection allocates
// nothing whatever the document holds.
#ifndef LORVEX_DETECT_DETECTION_H_
#define LORVEX_DETECT_DETECTION_H_

#include <cstdint>

#include "charset/charset_table.h"
#include "font/font_charset.h"

namespace lorvex {

enum class Verdict : int {
  OneCharset,  // the text is in one font-bound charset or Windows-1258: charset
  Mixed,       // text in fonts of several charsets: mixed
  Unicode,     // Unicode fonts or Vietnamese letters written as \uN, no legacy font in use
  Viqr,        // VIQR marks in ASCII text, no legacy font in use
  Unknown,     // nothing says: the caller must name the charset
};

// Bytes of a font name kept for the evidence; a longer name is matched and listed cut short.
constexpr int kEvidenceNameBytes = 64;
// Fonts listed one by one; the fonts after them are counted in the tallies only.
constexpr int kEvidenceFonts = 64;

struct FontEvidence {
  int number = 0;
  int charset = kNoCharset;  // the charset the font implies
  int64_t characters = 0;    // text characters (not spaces) set in it within the sample
  int nameLength = 0;
  char name[kEvidenceNameBytes] = {};  // the name's bytes as the font table has them
};

// One row per charset a font can imply, kNoCharset included.
struct CharsetTally {
  int charset = kNoCharset;
  int fonts = 0;            // font table entries implying it
  int64_t characters = 0;   // text characters set in those fonts (kNoCharset: in no known font)
  int64_t beyondAscii = 0;  // of which above U+007F
  // Of beyondAscii, the bytes that form well-formed multi-byte UTF-8 sequences, and how many
  // sequences: legacy text that is all UTF-8 was never in the legacy charset.
  int64_t utf8Bytes = 0;
  int64_t utf8Sequences = 0;
};

// At most one row per charset of the charset table, and one for kNoCharset.
constexpr int kMaxTallies = kCharsetCount + 1;

struct Detection {
  Verdict verdict = Verdict::Unknown;
  // OneCharset: its id; Unicode: 0; Viqr: 10; Mixed and Unknown: kNoCharset.
  int charset = kNoCharset;
  // Mixed: the charsets with text, legacy ones first, Unicode last.
  int mixed[kMaxTallies] = {};
  int mixedCount = 0;

  // The font-bound charsets in charset table order, Windows-1258, Unicode, kNoCharset.
  CharsetTally tallies[kMaxTallies];
  int tallyCount = 0;
  FontEvidence fonts[kEvidenceFonts];
  int fontCount = 0;   // entries in fonts
  int fontsTotal = 0;  // font table entries read, listed or not
  int hasFontTable = 0;
  int fontTableClosed = 0;
  int64_t unicodeLetters = 0;  // letters written as \uN above U+00FF
  int viqrMarks = 0;           // VIQR mark patterns in ASCII text
  int64_t words = 0;
  int sampleCut = 0;  // reading stopped at a bound, not at the document's end

  // The tally row of charset; null for a value no font can imply.
  const CharsetTally* TallyOf(int charset) const;
  const CharsetTally* begin() const { return tallies; }
  const CharsetTally* end() const { return tallies + tallyCount; }
};

}  // namespace lorvex

#endif  // LORVEX_DETECT_DETECTION_H_
