// The one table of the charsets: every fact about a charset that more than one part of the
// library needs (its id, names, family, codec, fonts, \fcharset and joining) is in its row.
// A new charset is one row here, its codec and its tables.
#ifndef LORVEX_CHARSET_CHARSET_TABLE_H_
#define LORVEX_CHARSET_CHARSET_TABLE_H_

#include "charset/charset_codec.h"
#include "font/font_tables.h"

namespace lorvex {

enum class CharsetFamily : int {
  UnicodeForm,  // 16-bit units in one form or another
  Byte,         // one byte per character
  LetterMark,   // a toned letter as letter byte and mark byte
  Viqr,         // 7-bit letters followed by mark characters
  Windows1258,  // the code page: precomposed bytes and combining tone bytes
};

class CodecSet;

// A codec instance and how to free it: the codec interface has no virtual destructor.
struct CodecSlot {
  CharsetCodec* codec;
  void (*destroy)(CharsetCodec*);  // deletes codec through its concrete class
};

// Makes the charset's codec for set into slot; false when memory cannot be had.
using CodecFactory = bool (*)(CodecSet& set, CodecSlot& slot);

struct CharsetInfo {
  CharsetId id;             // the LORVEX_* constant of lorvex.h
  const char* name;         // as the library documents it
  const char* aliases;      // comma-separated names a user may type instead; may be empty
  const char* description;  // what its bytes are, for a listing
  CharsetFamily family;
  CodecFactory makeCodec;
  FontTable fonts;  // the known fonts of its family; none for a charset without a table
  int fcharset;     // the \fcharset written for every font entry of a document converted to it
  bool joinsAcrossFormatting;  // a character's parts may be split over formatting
};

constexpr int kCharsetCount = 17;

// The rows in id order.
extern const CharsetInfo kCharsetTable[kCharsetCount];

// The position of id's row, which is also its slot in a CodecSet; -1 for an id that names no
// charset.
int CharsetSlot(CharsetId id);
// The row of id, or null.
const CharsetInfo* FindCharset(CharsetId id);

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CHARSET_TABLE_H_
