// The control words and symbols that the reader acts on, in a fixed row order (row numbers are
// stable: tokens store them), and the sorted index through which names are looked up.
#ifndef LORVEX_RTF_CONTROL_WORD_TABLE_H_
#define LORVEX_RTF_CONTROL_WORD_TABLE_H_

namespace lorvex {

enum ControlWordKind : int { Substitute = 0, Destination = 1, Special = 3, Literal = 4 };

// Codes of Destination rows.
enum DestinationCode : int {
  kDestinationSkip = 2,  // the group's content is not text
  kDestinationFontTable = 3,
  kDestinationFont = 4,  // \f: a font entry in the font table, else selects the font
  kDestinationUserProps = 5,
  kDestinationInfo = 6,             // \info: the document properties
  kDestinationInfoText = 7,         // a property whose text is the document's text (\title, ...)
  kDestinationFontAlternative = 8,  // \falt: the font to use where the entry's is missing
};

// Codes of Special rows.
enum SpecialCode : int {
  kSpecialBinary = 0,  // \binN: N raw bytes follow
  kSpecialHexByte = 1,
  kSpecialStar = 2,  // \*: ignorable destination mark
  kSpecialUnicode = 3,
  kSpecialFontCharset = 4,
  kSpecialCodePage = 5,        // \ansicpg
  kSpecialAssociatedFont = 6,  // \af, \pnf
  kSpecialDoubleByte = 7,      // \dbch
  kSpecialLowAnsi = 8,         // \loch
  kSpecialHighAnsi = 9,        // \hich
  kSpecialPlain = 11,          // back to the document code page
  kSpecialUnicodeSkip = 12,    // \ucN: fallback characters after each \u
};

struct ControlWordRow {
  const char* name;
  int defaultParam;
  int kind;  // ControlWordKind
  int code;  // the action within the kind; the character code for Substitute and Literal
};

extern const ControlWordRow ControlWordTable[];
extern const int kControlWordCount;

// Builds the sorted index now rather than on the first look-up; calling it again does nothing.
void PrepareKeywordIndex();
// Row number of the name (exact bytes, exact length), or -1.
int FindKeyword(const char* name, int length);
// Row number at a position of the sorted index, or -1 outside it.
int KeywordIndexRow(int position);

}  // namespace lorvex

#endif  // LORVEX_RTF_CONTROL_WORD_TABLE_H_
