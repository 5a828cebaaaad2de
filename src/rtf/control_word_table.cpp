// The control words and symbols the reader acts on. Row numbers are stored in tokens and read
// by the conversion driver, so rows are only ever appended. Literal and Substitute codes are
// Windows-1252 character codes.
#include "rtf/control_word_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace lorvex {

const ControlWordRow ControlWordTable[] = {
    //        name        default  kind         code
    /* 00 */ {"author", 0, Destination, kDestinationInfoText},
    /* 01 */ {"buptim", 0, Destination, kDestinationSkip},
    /* 02 */ {"colortbl", 0, Destination, kDestinationSkip},
    /* 03 */ {"comment", 0, Destination, kDestinationInfoText},
    /* 04 */ {"creatim", 0, Destination, kDestinationSkip},
    /* 05 */ {"doccomm", 0, Destination, kDestinationInfoText},
    /* 06 */ {"fonttbl", 0, Destination, kDestinationFontTable},
    /* 07 */ {"f", 0, Destination, kDestinationFont},
    /* 08 */ {"af", 0, Special, kSpecialAssociatedFont},
    /* 09 */ {"pnf", 0, Special, kSpecialAssociatedFont},
    /* 10 */ {"panose", 0, Destination, kDestinationSkip},
    /* 11 */ {"ftncn", 0, Destination, kDestinationSkip},
    /* 12 */ {"ftnsep", 0, Destination, kDestinationSkip},
    /* 13 */ {"ftnsepc", 0, Destination, kDestinationSkip},
    /* 14 */ {"info", 0, Destination, kDestinationInfo},
    /* 15 */ {"keywords", 0, Destination, kDestinationInfoText},
    /* 16 */ {"operator", 0, Destination, kDestinationInfoText},
    /* 17 */ {"pict", 0, Destination, kDestinationSkip},
    /* 18 */ {"printim", 0, Destination, kDestinationSkip},
    /* 19 */ {"private1", 0, Destination, kDestinationSkip},
    /* 20 */ {"revtim", 0, Destination, kDestinationSkip},
    /* 21 */ {"rxe", 0, Destination, kDestinationSkip},
    /* 22 */ {"stylesheet", 0, Destination, kDestinationSkip},
    /* 23 */ {"subject", 0, Destination, kDestinationInfoText},
    /* 24 */ {"tc", 0, Destination, kDestinationSkip},
    /* 25 */ {"title", 0, Destination, kDestinationInfoText},
    /* 26 */ {"txe", 0, Destination, kDestinationSkip},
    /* 27 */ {"xe", 0, Destination, kDestinationSkip},
    /* 28 */ {"userprops", 0, Destination, kDestinationUserProps},
    /* 29 */ {"\n", 0, Substitute, 13},
    /* 30 */ {"\r", 0, Substitute, 13},
    /* 31 */ {"bin", 0, Special, kSpecialBinary},
    /* 32 */ {"*", 0, Special, kSpecialStar},
    /* 33 */ {"'", 0, Special, kSpecialHexByte},
    /* 34 */ {"u", 0, Special, kSpecialUnicode},
    /* 35 */ {"fcharset", 0, Special, kSpecialFontCharset},
    /* 36 */ {"ansicpg", 1252, Special, kSpecialCodePage},
    /* 37 */ {"dbch", 0, Special, kSpecialDoubleByte},
    /* 38 */ {"loch", 0, Special, kSpecialLowAnsi},
    /* 39 */ {"hich", 0, Special, kSpecialHighAnsi},
    /* 40 */ {"plain", 0, Special, kSpecialPlain},
    /* 41 */ {"tab", 0, Substitute, 9},
    /* 42 */ {"ldblquote", 0, Substitute, 34},
    /* 43 */ {"rdblquote", 0, Substitute, 34},
    /* 44 */ {"cell", 0, Substitute, 9},
    /* 45 */ {"row", 0, Substitute, 13},
    /* 46 */ {"par", 0, Substitute, 13},
    /* 47 */ {"line", 0, Substitute, 13},
    /* 48 */ {"emdash", 0, Substitute, 151},
    /* 49 */ {"endash", 0, Substitute, 150},
    /* 50 */ {"{", 0, Literal, 123},
    /* 51 */ {"}", 0, Literal, 125},
    /* 52 */ {"\\", 0, Literal, 92},
    /* 53 */ {"uc", 1, Special, kSpecialUnicodeSkip},
    /* 54 */ {"manager", 0, Destination, kDestinationInfoText},
    /* 55 */ {"company", 0, Destination, kDestinationInfoText},
    /* 56 */ {"category", 0, Destination, kDestinationInfoText},
    /* 57 */ {"hlinkbase", 0, Destination, kDestinationInfoText},
    // The older words for the document's code page, as \ansicpg names it.
    /* 58 */ {"mac", 10000, Special, kSpecialCodePage},
    /* 59 */ {"pc", 437, Special, kSpecialCodePage},
    /* 60 */ {"pca", 850, Special, kSpecialCodePage},
    // A list level's label: a length byte and level placeholders, not text; copied as it is.
    /* 61 */ {"leveltext", 0, Destination, kDestinationSkip},
    /* 62 */ {"levelnumbers", 0, Destination, kDestinationSkip},
    // The parts of a font entry that are not its name.
    /* 63 */ {"falt", 0, Destination, kDestinationFontAlternative},
    /* 64 */ {"fname", 0, Destination, kDestinationSkip},
    /* 65 */ {"fontemb", 0, Destination, kDestinationSkip},
    /* 66 */ {"fontfile", 0, Destination, kDestinationSkip},
};
static_assert(std::size(ControlWordTable) == 67);

const int kControlWordCount = static_cast<int>(std::size(ControlWordTable));

namespace {

struct IndexEntry {
  int row;
  int length;
};

// The positions [begin, end) of the sorted index whose names start with a byte, so that a
// look-up compares only the few names of its first byte.
struct FirstByteBucket {
  uint8_t begin;
  uint8_t end;
};
static_assert(std::size(ControlWordTable) <= 255, "index positions must fit a byte");

// Rows by a hash of the name, open addressing; a quarter full at most.
constexpr uint32_t kHashSlots = 1024;
static_assert(std::size(ControlWordTable) * 4 <= kHashSlots, "the hash table stays sparse");

struct KeywordIndex {
  IndexEntry entries[std::size(ControlWordTable)];
  FirstByteBucket buckets[256];
  int16_t slots[kHashSlots];  // row + 1, 0 for an empty slot
  uint8_t lengths[std::size(ControlWordTable)];
};

uint32_t HashName(const char* name, int length) {
  uint32_t hash = 2166136261u;
  for (int i = 0; i < length; ++i) hash = (hash ^ static_cast<uint8_t>(name[i])) * 16777619u;
  return hash ^ (hash >> 15);
}

// C string order over (bytes, length): unsigned bytes, a prefix first.
int CompareName(const char* a, int aLength, const char* b, int bLength) {
  int shorter = aLength < bLength ? aLength : bLength;
  int c = std::memcmp(a, b, static_cast<size_t>(shorter));
  if (c != 0) return c;
  return aLength < bLength ? -1 : (aLength > bLength ? 1 : 0);
}

KeywordIndex BuildKeywordIndex() {
  KeywordIndex index{};
  IndexEntry* entries = index.entries;
  for (int row = 0; row < kControlWordCount; ++row) {
    entries[row] = {row, static_cast<int>(std::strlen(ControlWordTable[row].name))};
  }
  std::sort(entries, entries + kControlWordCount, [](const IndexEntry& a, const IndexEntry& b) {
    return CompareName(ControlWordTable[a.row].name, a.length, ControlWordTable[b.row].name,
                       b.length) < 0;
  });
  for (int position = 0; position < kControlWordCount; ++position) {
    const IndexEntry& entry = entries[position];
    if (entry.length == 0) continue;  // an empty name sorts first and is found there
    // The index is sorted, so the names of one first byte are consecutive.
    FirstByteBucket& bucket =
        index.buckets[static_cast<uint8_t>(ControlWordTable[entry.row].name[0])];
    if (bucket.begin == bucket.end) bucket.begin = static_cast<uint8_t>(position);
    bucket.end = static_cast<uint8_t>(position + 1);
  }
  for (int row = 0; row < kControlWordCount; ++row) {
    const int length = static_cast<int>(std::strlen(ControlWordTable[row].name));
    index.lengths[row] = static_cast<uint8_t>(length);
    if (length == 0) continue;
    uint32_t slot = HashName(ControlWordTable[row].name, length) & (kHashSlots - 1);
    while (index.slots[slot] != 0) slot = (slot + 1) & (kHashSlots - 1);
    index.slots[slot] = static_cast<int16_t>(row + 1);
  }
  return index;
}

// Built once, by the first thread to look a name up; the others wait for it.
const KeywordIndex& Index() {
  static const KeywordIndex index = BuildKeywordIndex();
  return index;
}

}  // namespace

void PrepareKeywordIndex() { Index(); }

int FindKeyword(const char* name, int length) {
  const KeywordIndex& index = Index();
  if (length <= 0) return index.entries[0].length == 0 ? index.entries[0].row : -1;
  for (uint32_t slot = HashName(name, length) & (kHashSlots - 1);;
       slot = (slot + 1) & (kHashSlots - 1)) {
    const int row = index.slots[slot] - 1;
    if (row < 0) return -1;
    if (index.lengths[row] == length &&
        std::memcmp(ControlWordTable[row].name, name, static_cast<size_t>(length)) == 0) {
      return row;
    }
  }
}

int KeywordIndexRow(int position) {
  return position >= 0 && position < kControlWordCount ? Index().entries[position].row : -1;
}

}  // namespace lorvex
