#include "font/font_map.h"

#include <cstring>

#include "font/font_tables.h"

namespace lorvex {

namespace {

char FoldAsciiCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool SameFontName(const char* rowName, const char* name, int nameLength) {
  for (int i = 0; i < nameLength; ++i) {
    if (rowName[i] == '\0' || FoldAsciiCase(rowName[i]) != FoldAsciiCase(name[i])) return false;
  }
  return rowName[nameLength] == '\0';
}

}  // namespace

FontTable FontTableFor(int charsetId) {
  switch (charsetId) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6:
    case 10:
      return {UnicodeFonts, kUnicodeFontsCount};
    case 4:
    case 5:
      return {VietUnicodeFonts, kVietUnicodeFontsCount};
    case 20:
      return {Tcvn3Fonts, kTcvn3FontsCount};
    case 21:
      return {VpsFonts, kVpsFontsCount};
    case 22:
      return {VisciiFonts, kVisciiFontsCount};
    case 23:
      return {Bkhcm1Fonts, kBkhcm1FontsCount};
    case 40:
      return {VniFonts, kVniFontsCount};
    case 41:
      return {Bkhcm2Fonts, kBkhcm2FontsCount};
    case 42:
      return {VietwareXFonts, kVietwareXFontsCount};
    default:
      return {nullptr, 0};
  }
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
  // The trimmed name is a view into the caller's bytes; nothing is copied.
  while (nameLength > 0 && *name == ' ') ++name, --nameLength;
  while (nameLength > 0 && name[nameLength - 1] == ' ') --nameLength;
  if (nameLength == 0) return nullptr;

  int key = 0;
  int baseKey = 0;
  int fallbackKey = 0;
  int source = FindFontRow(sourceFonts, sourceCount, name, nameLength);
  if (source >= 0) {
    key = sourceFonts[source].key;
    baseKey = sourceFonts[source].baseKey;
    fallbackKey = sourceFonts[source].fallbackKey;
    capsMark = sourceFonts[source].capsOnly;
  } else if (FindFontRow(targetFonts, targetCount, name, nameLength) >= 0) {
    return nullptr;  // already a font of the target charset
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
  context.fcharsetValue = (targetCharset == 4 || targetCharset == 5) ? 163 : 0;
  return context;
}

}  // namespace lorvex
