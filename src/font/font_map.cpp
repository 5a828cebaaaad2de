#include "font/font_map.h"

#include <cstdio>
#include <cstring>

#include "charset/charset_table.h"
#include "font/font_charset.h"
#include "font/font_tables.h"
#include "font/unicode_fonts.h"
#include "lorvex.h"
#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"
#include "rtf/windows_code_pages.h"

namespace lorvex {

namespace {

bool IsUnicodeTable(const FontRow* fonts) {
  return fonts == UnicodeFonts || fonts == VietUnicodeFonts;
}

bool SameFontName(const char* rowName, const char* name, int nameLength) {
  for (int i = 0; i < nameLength; ++i) {
    if (rowName[i] == '\0' || FoldAsciiCase(rowName[i]) != FoldAsciiCase(name[i])) return false;
  }
  return rowName[nameLength] == '\0';
}

// Narrows name and length to the name without its leading and trailing spaces.
void TrimView(const char*& name, int& length) {
  while (length > 0 && *name == ' ') ++name, --length;
  while (length > 0 && name[length - 1] == ' ') --length;
}

// Bytes of a font name that are mapped and written back; the rest are read and dropped.
constexpr int kFontNameBytes = 99;
// The \fcharset lookahead gives up (and treats the font as known) after this many tokens.
constexpr int kCharsetLookaheadTokens = 1024;

bool IsFontNameText(const RtfReader& reader, RtfDestination destination) {
  return reader.destination() == destination && reader.token().kind == TokenKind::Text &&
         reader.token().unit != ';' && !reader.inBinary();
}
bool IsFontNameText(const RtfReader& reader) {
  return IsFontNameText(reader, RtfDestination::FontEntry);
}

// A font name as it was read: the bytes it is matched by, and its tokens, to write it back as it
// came where it keeps its name.
struct ReadFontName {
  char bytes[kFontNameBytes];
  int length = 0;
  RtfToken tokens[kFontNameBytes];
  int tokenCount = 0;

  // Reads the name's text tokens in destination, up to its ";" or another token. A raw line
  // break is no part of the name, but is written back with it.
  void Read(RtfReader& reader, RtfDestination destination) {
    while (IsFontNameText(reader, destination)) {
      const RtfToken& token = reader.token();
      if (tokenCount < kFontNameBytes) {
        tokens[tokenCount++] = token;
        const bool lineBreak =
            !token.sourceEscaped && (token.sourceByte == '\r' || token.sourceByte == '\n');
        if (!lineBreak)
          bytes[length++] = static_cast<char>(FontNameByte(token.unit, token.isUnicode));
      }
      reader.NextToken();
    }
  }
  void WriteBack(RtfWriter& writer) const {
    for (int i = 0; i < tokenCount; ++i) writer.WriteSourceText(tokens[i]);
  }
};

// A name that neither table lists (Symbol, Wingdings, ...): the font's text is not Vietnamese.
bool IsUnlistedName(const FontMapContext& context, const char* name, int length) {
  TrimView(name, length);
  return length > 0 && FindFontRow(context.sourceFonts, context.sourceCount, name, length) < 0 &&
         FindFontRow(context.targetFonts, context.targetCount, name, length) < 0;
}

// Standing on the entry's \fcharset: reads ahead to its name and comes back. False when the source
// cannot look ahead; the name is empty when none comes before the ";" or the entry's end.
bool ReadAheadEntryName(const FontMapContext& context, char (&name)[kFontNameBytes], int& length) {
  RtfReader& reader = *context.reader;
  if (!reader.Snapshot()) return false;
  length = 0;
  int depth = 0;
  for (int step = 0; step < kCharsetLookaheadTokens; ++step) {
    reader.NextToken();
    if (reader.token().kind == TokenKind::None) break;
    if (IsFontNameText(reader)) {
      name[length++] =
          static_cast<char>(FontNameByte(reader.token().unit, reader.token().isUnicode));
      if (length == kFontNameBytes) break;
      continue;
    }
    if (length > 0) break;  // the name's run has ended
    if (reader.destination() == RtfDestination::FontEntry &&
        reader.token().kind == TokenKind::Text && reader.token().unit == ';') {
      break;
    }
    if (reader.token().kind == TokenKind::GroupOpen) ++depth;
    if (reader.token().kind == TokenKind::GroupClose && --depth < 0) break;  // the entry's end
  }
  reader.Restore();
  return true;
}

// Standing on \fcharset2: true when the entry's name is unlisted; false when it is listed, when
// there is none, or when the source cannot look ahead.
bool EntryNamesUnlistedFont(const FontMapContext& context) {
  char name[kFontNameBytes];
  int length = 0;
  return ReadAheadEntryName(context, name, length) && IsUnlistedName(context, name, length);
}

// Every table a font may be listed in: a font in none of them may be a legacy font they lack.
constexpr int kTableCharsets[] = {0, 4, 20, 21, 22, 23, 40, 41, 42};

bool IsInSomeTable(const char* name, int length, int firstCharset = 0) {
  for (int charsetId : kTableCharsets) {
    if (charsetId < firstCharset) continue;
    const FontTable table = FontTableFor(charsetId);
    if (FindFontRow(table.rows, table.count, name, length) >= 0) return true;
  }
  return false;
}

// Standing on a \fcharset of another script: true when the entry names a font of that script.
bool EntryNamesScriptFont(const FontMapContext& context) {
  char name[kFontNameBytes];
  int length = 0;
  return ReadAheadEntryName(context, name, length) && IsScriptFontName(name, length);
}

// Whether text in the font is other than the source's legacy text: a font of another table, a
// Unicode table's, or a well-known Unicode font.
bool KeepsUnicode(const FontMapContext& context, const char* name, int length) {
  TrimView(name, length);
  if (FindFontRow(context.sourceFonts, context.sourceCount, name, length) >= 0) return false;
  return IsInSomeTable(name, length) || IsWellKnownUnicodeFont(std::string_view(name, length));
}

void WriteBytes(RtfWriter& writer, const char* bytes, int length) {
  for (int i = 0; i < length; ++i) writer.WriteTextByte(static_cast<uint8_t>(bytes[i]));
}

// Passes the ";" that ends an entry's name, if it stands there.
int WriteNameEnd(RtfReader& reader, RtfWriter& writer) {
  if (reader.destination() == RtfDestination::FontEntry && reader.token().kind == TokenKind::Text &&
      reader.token().unit == ';') {
    writer.WriteTextByte(';');
    reader.NextToken();
  }
  return writer.sink().IsGood();
}

}  // namespace

bool IsScriptFontName(const char* name, int length) {
  TrimView(name, length);
  return length > 0 && !IsInSomeTable(name, length, LORVEX_TCVN3);
}

FontTable FontTableFor(int charsetId) {
  const CharsetInfo* charset = FindCharset(charsetId);
  return charset != nullptr ? charset->fonts : FontTable{nullptr, 0};
}

int TrimSpaces(char* text, int length) {
  int first = 0;
  while (first < length && text[first] == ' ') ++first;
  int last = length;
  while (last > first && text[last - 1] == ' ') --last;
  int trimmed = last - first;
  if (first > 0) std::memmove(text, text + first, trimmed);
  return trimmed;
}

int FindFontRow(const FontRow* fonts, int count, const char* name, int nameLength) {
  for (int i = 0; i < count; ++i) {
    if (SameFontName(fonts[i].name, name, nameLength)) return i;
  }
  return -1;
}

const char* MapFontName(const FontRow* sourceFonts, int sourceCount, const FontRow* targetFonts,
                        int targetCount, const char* name, int nameLength, int& capsMark,
                        int preferExact) {
  capsMark = 0;
  TrimView(name, nameLength);  // a view into the caller's bytes; nothing is copied
  if (nameLength == 0) return nullptr;

  int key = 0;
  int baseKey = 0;
  int fallbackKey = 0;
  // A font the target's table lists keeps its name, whatever table renamed it.
  if (FindFontRow(targetFonts, targetCount, name, nameLength) >= 0) return nullptr;
  int source = FindFontRow(sourceFonts, sourceCount, name, nameLength);
  if (source >= 0) {
    key = sourceFonts[source].key;
    baseKey = sourceFonts[source].baseKey;
    fallbackKey = sourceFonts[source].fallbackKey;
    capsMark = sourceFonts[source].capsOnly;
  } else if (IsUnicodeTable(targetFonts) &&
             (IsUnicodeTable(sourceFonts) ||
              IsWellKnownUnicodeFont(std::string_view(name, nameLength)))) {
    // A Unicode font serves a Unicode target as it is, and so does any font whose text stays
    // Unicode: an unlisted name may be a legacy font that a later conversion still needs.
    return nullptr;
  }
  if (capsMark == 1) fallbackKey += 10;

  const char* fallbackName = nullptr;
  const char* baseName = nullptr;
  for (int i = 0; i < targetCount; ++i) {
    const FontRow& row = targetFonts[i];
    if (fallbackName == nullptr && row.key == fallbackKey) fallbackName = row.name;
    if (baseName == nullptr && row.key == baseKey) baseName = row.name;
    if (preferExact && row.key == key) return row.name;
  }
  if (preferExact && baseName != nullptr) return baseName;
  return fallbackName;
}

FontMapContext MakeFontMapContext(int sourceCharset, int targetCharset, int preferExact,
                                  RtfReader& reader, RtfWriter& writer) {
  FontTable source = FontTableFor(sourceCharset);
  FontTable target = FontTableFor(targetCharset);
  FontMapContext context;
  context.sourceCharset = sourceCharset;
  context.targetCharset = targetCharset;
  context.sourceCount = source.count;
  context.targetCount = target.count;
  context.preferExact = preferExact;
  context.sourceFonts = source.rows;
  context.targetFonts = target.rows;
  context.reader = &reader;
  context.writer = &writer;
  const CharsetInfo* targetInfo = FindCharset(targetCharset);
  context.fcharsetValue = targetInfo != nullptr ? targetInfo->fcharset : 0;
  context.perFont = nullptr;
  return context;
}

int RewriteFontName(FontMapContext& context) {
  RtfReader& reader = *context.reader;
  RtfWriter& writer = *context.writer;
  // The entry's record and charset as they stand before the name: the token that ends the name
  // may be a \fcharset or a \f of its own.
  const int number = reader.fontNumber();
  FontInfo* font = reader.FindFont(number);
  int charset = font != nullptr ? font->charset : -1;
  if (font != nullptr && font->scriptCodePage != 0 && font->codePage == font->scriptCodePage) {
    // A font of another script keeps its name, byte for byte, as its text keeps its bytes.
    while (IsFontNameText(reader)) {
      writer.WriteSourceText(reader.token());
      reader.NextToken();
    }
    return WriteNameEnd(reader, writer);
  }
  ReadFontName read;
  read.Read(reader, RtfDestination::FontEntry);
  // The token that ended the name may have recorded another font, moving the records.
  font = reader.FindFont(number);
  const char* const name = read.bytes;
  const int length = read.length;

  const int renameSource = context.perFont != nullptr
                               ? context.perFont->ChooseSource(number, name, length, charset)
                               : RenameSource(context.sourceCharset, name, length, charset);
  const FontTable source = FontTableFor(renameSource);
  int capsMark = 0;
  const char* mapped =
      MapFontName(source.rows, source.count, context.targetFonts, context.targetCount, name, length,
                  capsMark, context.preferExact);
  if (font != nullptr) {
    font->capsMark = capsMark;
    // Read font by font, a font's text is legacy text exactly when its own charset is legacy.
    font->keepsUnicode = context.perFont != nullptr ? !IsFontBoundCharset(renameSource)
                                                    : KeepsUnicode(context, name, length);
    if (charset == kSymbolCharset && IsUnlistedName(context, name, length)) {
      // A symbol font keeps its name, and its text is copied byte for byte.
      font->codePage = kSymbolCodePage;
      mapped = nullptr;
    } else if (!IsConvertedCodePage(font->codePage) &&
               IsFontBoundCharset(ImpliedCharset(name, length, charset))) {
      // A legacy font's bytes are its charset's, whatever code page the document names.
      font->codePage = 1252;
    }
  }
  if (mapped != nullptr) {
    WriteBytes(writer, mapped, static_cast<int>(std::strlen(mapped)));
  } else {
    read.WriteBack(writer);
  }
  return WriteNameEnd(reader, writer);
}

int RewriteFontAlternative(FontMapContext& context) {
  RtfReader& reader = *context.reader;
  RtfWriter& writer = *context.writer;
  const int number = reader.fontNumber();
  ReadFontName read;
  read.Read(reader, RtfDestination::FontAlternative);
  // Found after the name: the token that ended it may have moved the records.
  const FontInfo* font = reader.FindFont(number);
  // Renamed from the table that renames a font of that name, its entry's source or its own.
  const FontTable source =
      FontTableFor(RenameSource(context.perFont != nullptr ? kNoCharset : context.sourceCharset,
                                read.bytes, read.length, -1));
  int capsMark = 0;
  const char* mapped =
      font != nullptr && font->scriptCodePage != 0 && font->codePage == font->scriptCodePage
          ? nullptr
          : MapFontName(source.rows, source.count, context.targetFonts, context.targetCount,
                        read.bytes, read.length, capsMark, context.preferExact);
  // Only a legacy font's name is replaced: another stays the alternative it was.
  if (mapped != nullptr && FindFontRow(source.rows, source.count, read.bytes, read.length) >= 0) {
    WriteBytes(writer, mapped, static_cast<int>(std::strlen(mapped)));
  } else {
    read.WriteBack(writer);
  }
  // What ends the name (the group's end, mostly) is copied by the caller.
  return writer.sink().IsGood();
}

int RewriteFontCharset(FontMapContext& context) {
  RtfReader& reader = *context.reader;
  const RtfToken& token = reader.token();
  if (reader.destination() != RtfDestination::FontEntry) return 0;
  if (token.kind != TokenKind::ControlWord || token.nameLength != 8 ||
      std::memcmp(token.name, "fcharset", 8) != 0) {
    return 0;
  }
  FontInfo* font = reader.FindFont(reader.fontNumber());
  bool keep = false;
  if (token.hasParam && token.param == kSymbolCharset && font != nullptr) {
    keep = EntryNamesUnlistedFont(context);
    // Written as another charset, the font must not be taken for a symbol font by its name.
    if (!keep) font->charset = context.fcharsetValue;
  }
  if (font != nullptr && font->scriptCodePage != 0 && EntryNamesScriptFont(context)) {
    font->codePage = font->scriptCodePage;
    keep = true;
  }
  RtfToken written = token;
  if (!keep) {
    written.hasParam = 1;
    written.param = context.fcharsetValue;
    std::snprintf(written.paramText, kTokenParamSize, "%d", context.fcharsetValue);
  }
  if (font != nullptr) font->writtenCharset = written.param;
  // Through the writer, so that the name that follows knows it comes after a control word.
  context.writer->WriteToken(written);
  reader.NextToken();
  return 1;
}

}  // namespace lorvex
