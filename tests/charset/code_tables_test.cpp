// The code tables checked against the rules their columns follow (with glibc iconv as the
// reference for Unicode composition and the Windows code pages) and against the properties
// that the table codecs rely on.
#include "charset/tables/code_tables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/iconv_convert.h"

namespace lorvex {
namespace {

using testing::Bytes;
using testing::IconvConvert;
using testing::IconvFromUnit;

// The Vietnamese alphabet with F, J, W, Z, as upper-case letters in repertoire order; a
// vowel is followed by its five toned forms.
struct Letter {
  uint16_t upper;
  bool vowel;
  char ascii;     // the plain letter it is written with
  char viqrMark;  // VIQR modifier after the plain letter (Đ: a second D), 0 for none
};
const Letter kAlphabet[] = {
    {0x0041, true, 'A', 0},    {0x00C2, true, 'A', '^'}, {0x0102, true, 'A', '('},
    {0x0042, false, 'B', 0},   {0x0043, false, 'C', 0},  {0x0044, false, 'D', 0},
    {0x0110, false, 'D', 'D'}, {0x0045, true, 'E', 0},   {0x00CA, true, 'E', '^'},
    {0x0046, false, 'F', 0},   {0x0047, false, 'G', 0},  {0x0048, false, 'H', 0},
    {0x0049, true, 'I', 0},    {0x004A, false, 'J', 0},  {0x004B, false, 'K', 0},
    {0x004C, false, 'L', 0},   {0x004D, false, 'M', 0},  {0x004E, false, 'N', 0},
    {0x004F, true, 'O', 0},    {0x00D4, true, 'O', '^'}, {0x01A0, true, 'O', '+'},
    {0x0050, false, 'P', 0},   {0x0051, false, 'Q', 0},  {0x0052, false, 'R', 0},
    {0x0053, false, 'S', 0},   {0x0054, false, 'T', 0},  {0x0055, true, 'U', 0},
    {0x01AF, true, 'U', '+'},  {0x0056, false, 'V', 0},  {0x0057, false, 'W', 0},
    {0x0058, false, 'X', 0},   {0x0059, true, 'Y', 0},   {0x005A, false, 'Z', 0},
};

// Tones in repertoire order after the untoned letter: acute, grave, hook above, tilde, dot.
const uint16_t kToneMarks[6] = {0, 0x0301, 0x0300, 0x0309, 0x0303, 0x0323};
// Index 1 is acute in all three arrays, so RowFacts::tone picks the matching combining mark,
// Windows-1258 byte and VIQR sign. Index 0 stands for no tone and is never written out as one.
const uint8_t kCp1258ToneBytes[6] = {0, 0xEC, 0xCC, 0xD2, 0xDE, 0xF2};
const char kViqrTones[6] = {0, '\'', '`', '?', '~', '.'};

// The 12 vowels take 12 rows each and the 21 other letters two each: 144 + 42 = 186. The rows from
// here up hold the Windows-1252 characters.
constexpr int kLetterRows = 186;

// What the layout says about one row.
struct RowFacts {
  bool letter = false;
  // A letter without a tone is its own base, so its baseRow is its own row.
  int baseRow = -1;   // the untoned letter of the same case
  int tone = 0;       // index into the tone arrays
  int asciiRow = -1;  // the plain ASCII letter of the same case
  const Letter* family = nullptr;
  bool lower = false;
};

// Walks kAlphabet in order, numbering rows tone by tone with upper case before lower, so even
// letter rows are capitals and row i - 1 is the capital of an odd row i. The tests take this
// result as the expected shape of the tables, so a change to the alphabet's order moves every row
// after it.
std::vector<RowFacts> Layout() {
  std::vector<RowFacts> rows(kRepertoireSize);
  std::map<char, int> asciiRow;
  int row = 0;
  for (const Letter& letter : kAlphabet) {
    // Only a plain letter equals its own ASCII spelling. Â is also written with 'A' but must not
    // replace the row recorded for A.
    if (letter.upper == static_cast<uint16_t>(letter.ascii)) {
      asciiRow[letter.ascii] = row;
    }
    const int tones = letter.vowel ? 6 : 1;
    for (int tone = 0; tone < tones; ++tone) {
      for (int lower = 0; lower < 2; ++lower, ++row) {
        RowFacts& facts = rows[row];
        facts.letter = true;
        // Each tone step adds an upper and a lower row, so going back two rows per tone keeps the
        // case: row 15 (ấ, tone 1) gives 13 (â).
        facts.baseRow = row - 2 * tone;
        facts.tone = tone;
        facts.family = &letter;
        facts.lower = lower == 1;
      }
    }
  }
  EXPECT_EQ(row, kLetterRows);
  for (int i = 0; i < kLetterRows; ++i) {
    // The map holds the capital's row, and the lower-case letter is the next one: Đ in row 42
    // gives 40 (D), đ in row 43 gives 41 (d).
    rows[i].asciiRow = asciiRow[rows[i].family->ascii] + (rows[i].lower ? 1 : 0);
  }
  return rows;
}

// Windows-1252 bytes of the rows 186-212: the defined bytes of 0x80-0x9F in order.
std::vector<uint8_t> Cp1252HighBytes() {
  // glibc refuses the bytes that Windows-1252 leaves undefined, and those are skipped, so
  // positions in the result are not offsets from 0x80. Row 186 is 0x80 but row 187 is 0x82,
  // because 0x81 is undefined.
  std::vector<uint8_t> bytes;
  for (int b = 0x80; b <= 0x9F; ++b) {
    Bytes out;
    if (IconvConvert("UTF-16LE", "CP1252", Bytes{static_cast<uint8_t>(b)}, out) &&
        out.size() == 2) {
      bytes.push_back(static_cast<uint8_t>(b));
    }
  }
  return bytes;
}

// Joins the little-endian bytes, so C1 00 gives 0x00C1. Output that is not exactly one UTF-16 unit
// gives 0, which makes the caller's comparison fail instead of accepting part of a result.
uint16_t UnitOf(const Bytes& utf16) {
  return utf16.size() == 2 ? static_cast<uint16_t>(utf16[0] | (utf16[1] << 8)) : 0;
}

// A form as the tables hold it: one byte, or Pair(first, second).
uint16_t FormOf(const Bytes& bytes) {
  // A value below 0x100 is a one-byte form. In a pair the first byte is the low half and the
  // second the high half, as the two-byte test takes them apart.
  if (bytes.size() == 1) return bytes[0];
  if (bytes.size() == 2) return Pair(bytes[0], bytes[1]);
  return 0;
}

// Gives 0 when glibc needs two bytes or has no form. The callers pass untoned letters, which have
// one byte each in Windows-1258.
uint8_t Cp1258Byte(uint16_t unit) {
  const Bytes out = IconvFromUnit("CP1258", unit);
  return out.size() == 1 ? out[0] : 0;
}

// Packs the first character into the lowest byte, so "A^'" becomes 0x275E41. The result has room
// for four characters; a VIQR letter needs at most three: letter, modifier and tone.
uint32_t Spell(const std::string& text) {
  uint32_t v = 0;
  for (size_t i = 0; i < text.size(); ++i) v |= uint32_t{uint8_t(text[i])} << (8 * i);
  return v;
}

TEST(CodeTablesTest, RepertoireFollowsTheAlphabetAndWindows1252) {
#ifdef _WIN32
  GTEST_SKIP() << "glibc iconv, the reference here, is not on Windows";
#endif
  const std::vector<RowFacts> layout = Layout();
  // A set drops duplicates, so a full-sized set proves that no character has two rows.
  std::set<uint16_t> units(Repertoire, Repertoire + kRepertoireSize);
  EXPECT_EQ(units.size(), static_cast<size_t>(kRepertoireSize));

  for (int i = 0; i < kLetterRows; ++i) {
    SCOPED_TRACE(i);
    const RowFacts& row = layout[i];
    if (row.lower) {
      // Case partners: 0x20 apart in Latin-1, neighbours in the Latin Extended blocks.
      const uint16_t upper = Repertoire[i - 1];
      EXPECT_EQ(Repertoire[i], upper + (upper < 0x100 ? 0x20 : 1));
    } else if (row.tone == 0) {
      EXPECT_EQ(Repertoire[i], row.family->upper);
    }
    if (row.tone != 0) {
      // glibc composes the Windows-1258 letter byte and combining tone byte.
      Bytes composed;
      // For row 2 the input is 0x41 0xEC, A followed by the acute byte, and the composed result
      // must be U+00C1.
      ASSERT_TRUE(IconvConvert(
          "UTF-16LE", "CP1258",
          Bytes{Cp1258Byte(Repertoire[row.baseRow]), kCp1258ToneBytes[row.tone]}, composed));
      EXPECT_EQ(Repertoire[i], UnitOf(composed));
    }
  }

  const std::vector<uint8_t> high = Cp1252HighBytes();
  // Has to stop the test on a mismatch, since the loop below indexes high by row and would run
  // past its end if it were short.
  ASSERT_EQ(high.size(), static_cast<size_t>(kRepertoireSize - kLetterRows));
  for (int i = kLetterRows; i < kRepertoireSize; ++i) {
    SCOPED_TRACE(i);
    Bytes out;
    ASSERT_TRUE(IconvConvert("UTF-16LE", "CP1252", Bytes{high[i - kLetterRows]}, out));
    EXPECT_EQ(Repertoire[i], UnitOf(out));
  }
}

TEST(CodeTablesTest, RuleColumnsFollowTheirRulesInEveryRow) {
#ifdef _WIN32
  GTEST_SKIP() << "glibc iconv, the reference here, is not on Windows";
#endif
  const std::vector<RowFacts> layout = Layout();
  const std::vector<uint8_t> high = Cp1252HighBytes();
  int altRows = 0;
  for (int i = 0; i < kRepertoireSize; ++i) {
    SCOPED_TRACE(i);
    const uint16_t unit = Repertoire[i];
    // These rows have no case, tone or base letter. Both Windows-1258 columns are held to the
    // Windows-1252 byte here, without asking glibc for its CP1258 form, and AccentStripTable maps
    // the row to itself because it stores row numbers, not characters.
    if (i >= kLetterRows) {
      const uint8_t byte = high[i - kLetterRows];
      EXPECT_EQ(UniCompTable[i], unit);
      EXPECT_EQ(Cp1258Table[i], byte);
      EXPECT_EQ(Cp1258AltTable[i], byte);
      EXPECT_EQ(ViqrTable[i], byte);
      EXPECT_EQ(AccentStripTable[i], i);
      continue;
    }
    const RowFacts& row = layout[i];
    const uint16_t base = Repertoire[row.baseRow];

    // The base letter fills the low 16 bits and the combining mark the high 16. Ấ in row 14 has
    // base U+00C2 and mark U+0301, giving 0x030100C2.
    const uint32_t uniComp = row.tone == 0 ? unit : base | uint32_t{kToneMarks[row.tone]} << 16;
    EXPECT_EQ(UniCompTable[i], uniComp);

    // The main column spells every toned letter as letter plus tone byte, even where Windows-1258
    // has a single byte for it: Á is Pair(0x41, 0xEC) here and 0xC1 in the alternative column.
    const uint16_t cp1258 =
        row.tone == 0 ? Cp1258Byte(unit) : Pair(Cp1258Byte(base), kCp1258ToneBytes[row.tone]);
    EXPECT_NE(cp1258, 0);
    EXPECT_EQ(Cp1258Table[i], cp1258);
    // The form also read: glibc's, which is the one byte where Windows-1258 has one.
    const uint16_t alt = FormOf(IconvFromUnit("CP1258", unit));
    EXPECT_EQ(Cp1258AltTable[i], alt);
    if (alt != cp1258) {
      ++altRows;
      EXPECT_LT(alt, 0x100);
    }

    std::string viqr(
        1, row.lower ? static_cast<char>(std::tolower(row.family->ascii)) : row.family->ascii);
    if (row.family->viqrMark != 0) {
      // Lowering the modifier changes only the second D of Đ, so đ is "dd"; the signs ^, ( and +
      // stay as they are.
      viqr +=
          row.lower ? static_cast<char>(std::tolower(row.family->viqrMark)) : row.family->viqrMark;
    }
    if (row.tone != 0) viqr += kViqrTones[row.tone];
    EXPECT_EQ(ViqrTable[i], Spell(viqr));

    EXPECT_EQ(AccentStripTable[i], row.asciiRow);
    // Ties the row number back to a character: the stripped row must hold the very letter that the
    // VIQR spelling starts with.
    EXPECT_EQ(Repertoire[row.asciiRow], static_cast<uint16_t>(viqr[0]));
  }
  // Windows-1258 has single bytes for À, Á, È, É, Í, Ó, Ù and Ú in both cases, which makes 16
  // rows.
  EXPECT_EQ(altRows, 16);
}

// Every table, one column per charset, as forms (one byte, or Pair of two).
struct Column {
  const char* name;
  std::vector<uint16_t> forms;
};

std::vector<Column> SingleByteColumns() {
  const char* names[kSingleByteCharsets] = {"TCVN3", "VPS", "VISCII", "BKHCM1", "VIETWARE-F"};
  std::vector<Column> columns;
  for (int k = 0; k < kSingleByteCharsets; ++k) {
    Column column{names[k], {}};
    for (int i = 0; i < kRepertoireSize; ++i) {
      // The tables lie end to end, one block of kRepertoireSize rows per charset, so the order of
      // names must be the order of the blocks.
      column.forms.push_back(SingleByteTables[k * kRepertoireSize + i]);
    }
    columns.push_back(column);
  }
  return columns;
}

std::vector<Column> MarkColumns() {
  const char* names[kDoubleByteCharsets] = {"VNI", "BKHCM2", "VIETWARE-X"};
  std::vector<Column> columns;
  for (int k = 0; k < kDoubleByteCharsets; ++k) {
    Column column{names[k], {}};
    for (int i = 0; i < kRepertoireSize; ++i) {
      column.forms.push_back(DoubleByteTables[k * kRepertoireSize + i]);
    }
    columns.push_back(column);
  }
  // Appended last, so it lines up with the fourth set of kMarkBytes in the two-byte test.
  columns.push_back({"WINCP-1258", {Cp1258Table.begin(), Cp1258Table.end()}});
  return columns;
}

TEST(CodeTablesTest, AsciiLettersAreThemselvesInEveryCharset) {
  std::vector<Column> columns = SingleByteColumns();
  for (const Column& column : MarkColumns()) columns.push_back(column);
  for (int i = 0; i < kLetterRows; ++i) {
    const uint16_t unit = Repertoire[i];
    if (unit >= 0x80) continue;
    SCOPED_TRACE(i);
    for (const Column& column : columns) EXPECT_EQ(column.forms[i], unit) << column.name;
    EXPECT_EQ(Cp1258AltTable[i], unit);
    EXPECT_EQ(UniCompTable[i], unit);
    // Equality of the whole value also proves that no modifier or tone is packed above the letter.
    EXPECT_EQ(ViqrTable[i], unit);
  }
}

TEST(CodeTablesTest, SingleByteTablesShareBytesOnlyWhereListed) {
#ifdef _WIN32
  GTEST_SKIP() << "glibc iconv, the reference here, is not on Windows";
#endif
  struct Expected {
    // Even rows whose byte is also that of the next row, so the capital reads back as the
    // lower-case letter.
    std::set<int> upperSharingLower;
    std::map<int, std::set<int>> sharedByOthers;  // byte -> rows that are not neighbours
    std::map<int, int> asciiPunctuation;          // row -> byte below 0x80 not its own
    std::set<int> windows1252Rows;
  };
  std::set<int> tonedUpper;
  // The first row of each vowel. Its toned capitals are the five even rows after the untoned pair:
  // 2, 4, 6, 8 and 10 for A, 60 rows in all.
  for (int base : {0, 12, 24, 44, 56, 74, 96, 108, 120, 142, 154, 172}) {
    for (int row = base + 2; row < base + 12; row += 2) tonedUpper.insert(row);
  }
  std::set<int> all1252;
  for (int i = kLetterRows; i < kRepertoireSize; ++i) all1252.insert(i);
  std::set<int> vietwareF1252 = all1252;
  for (int i : {204, 205, 206, 207, 208, 209, 210, 212}) vietwareF1252.erase(i);

  // One entry per charset, in the order of SingleByteColumns. The sets are compared whole, so an
  // unlisted sharing fails, and so does a listed one that has gone.
  const Expected kExpected[kSingleByteCharsets] = {
      {tonedUpper, {}, {}, all1252},
      {{10, 20, 22, 34, 54, 66, 84, 106, 118, 130, 152, 162, 164, 182},
       {{0x8E, {28, 198}}, {0x9E, {124, 211}}},
       {},
       {198, 199, 200, 211}},
      {{20, 30, 32, 104, 178, 180, 182},
       {{0x80, {10, 186}}, {0x8E, {66, 198}}, {0x9E, {152, 211}}},
       {},
       {186, 198, 211}},
      {{},
       {{0x80, {2, 186}}, {0x8E, {84, 182, 198}}, {0x98, {34, 152}}},
       {{14, 0x7E}, {42, 0x7D}, {174, 0x7B}, {176, 0x5E}, {178, 0x60}, {180, 0x7C}},
       {186, 198, 211}},
      {tonedUpper, {}, {}, vietwareF1252},
  };
  const std::vector<uint8_t> high = Cp1252HighBytes();
  const std::vector<Column> columns = SingleByteColumns();
  for (int k = 0; k < kSingleByteCharsets; ++k) {
    SCOPED_TRACE(columns[k].name);
    const std::vector<uint16_t>& t = columns[k].forms;
    std::set<int> sharing;
    std::map<int, std::set<int>> rowsOfByte;
    std::map<int, int> punctuation;
    std::set<int> windows1252;
    for (int i = 0; i < kRepertoireSize; ++i) {
      // Zero means that the charset has no byte for the row. Only Windows-1252 rows may be
      // missing; the last loop demands a byte for every letter.
      if (t[i] == 0) continue;
      rowsOfByte[t[i]].insert(i);
      if (i < kLetterRows && i % 2 == 0 && t[i] == t[i + 1]) sharing.insert(i);
      if (t[i] < 0x80 && t[i] != Repertoire[i]) punctuation[i] = t[i];
      if (i >= kLetterRows) {
        windows1252.insert(i);
        EXPECT_EQ(t[i], high[i - kLetterRows]) << "row " << i;
      }
    }
    std::map<int, std::set<int>> shared;
    for (const auto& [byte, rows] : rowsOfByte) {
      // A byte is unremarkable if one row uses it, or a capital and its own lower-case letter do.
      // Rows {10, 11} pass, while {10, 186} is recorded, and so would {11, 12} be, since an odd
      // first row is not a capital.
      const bool onePair = rows.size() == 1 || (rows.size() == 2 && *rows.begin() % 2 == 0 &&
                                                *rows.rbegin() == *rows.begin() + 1);
      if (!onePair) shared[byte] = rows;
    }
    EXPECT_EQ(sharing, kExpected[k].upperSharingLower);
    EXPECT_EQ(shared, kExpected[k].sharedByOthers);
    EXPECT_EQ(punctuation, kExpected[k].asciiPunctuation);
    EXPECT_EQ(windows1252, kExpected[k].windows1252Rows);
    for (int i = 0; i < kLetterRows; ++i) EXPECT_NE(t[i], 0) << "letter row " << i;
  }
}

std::set<int> Range(int first, int last) {
  std::set<int> out;
  for (int b = first; b <= last; ++b) out.insert(b);
  return out;
}

std::set<int> Union(std::initializer_list<std::set<int>> parts) {
  std::set<int> out;
  for (const std::set<int>& part : parts) out.insert(part.begin(), part.end());
  return out;
}

TEST(CodeTablesTest, TwoByteFormsAreALetterByteAndAMarkByte) {
#ifdef _WIN32
  GTEST_SKIP() << "glibc iconv, the reference here, is not on Windows";
#endif
  // Indexed like MarkColumns: the bytes that may stand second in a two-byte form. The last set is
  // kCp1258ToneBytes without its zero.
  const std::set<int> kMarkBytes[] = {
      Union({Range(0xC0, 0xC5),
             Range(0xC8, 0xCB),
             {0xCF, 0xD5},
             Range(0xD8, 0xDC),
             Range(0xE0, 0xE5),
             Range(0xE8, 0xEB),
             {0xEF, 0xF5},
             Range(0xF8, 0xFC)}),
      Union({Range(0xC1, 0xC9), Range(0xCB, 0xCE), Range(0xE1, 0xE9), Range(0xEB, 0xEE)}),
      Union({Range(0xCC, 0xCF), Range(0xD1, 0xD6), Range(0xD8, 0xDC), Range(0xEC, 0xEF),
             Range(0xF1, 0xF6), Range(0xF8, 0xFC)}),
      {0xCC, 0xD2, 0xDE, 0xEC, 0xF2},
  };
  const std::vector<uint8_t> high = Cp1252HighBytes();
  const std::vector<Column> columns = MarkColumns();
  for (size_t k = 0; k < columns.size(); ++k) {
    SCOPED_TRACE(columns[k].name);
    const std::vector<uint16_t>& t = columns[k].forms;
    std::set<int> oneByte;
    std::set<int> marks;
    std::set<uint16_t> pairs;
    for (int i = 0; i < kRepertoireSize; ++i) {
      EXPECT_NE(t[i], 0) << "row " << i;
      if (t[i] < 0x100) {
        oneByte.insert(t[i]);
      } else {
        marks.insert(t[i] >> 8);
        // Only two-byte forms must be unique here; a repeated one would leave two characters with
        // the same spelling.
        EXPECT_TRUE(pairs.insert(t[i]).second) << "row " << i << " repeats a two-byte form";
      }
      if (i >= kLetterRows) {
        EXPECT_EQ(t[i], high[i - kLetterRows]) << "row " << i;
      }
    }
    if (columns[k].name == std::string("WINCP-1258")) {
      // The alternative one-byte forms are read as well, so they too must stay clear of the tone
      // bytes.
      for (uint16_t form : Cp1258AltTable) {
        if (form < 0x100) oneByte.insert(form);
      }
    }
    EXPECT_EQ(marks, kMarkBytes[k]);
    // No mark byte is a character by itself, so a byte following a letter can be recognised as its
    // mark without looking further.
    for (int mark : marks) EXPECT_EQ(oneByte.count(mark), 0u) << "mark byte " << mark;
    for (uint16_t pair : pairs) {
      // The first byte is also a complete character when it stands alone, so a reader cannot tell
      // which it has until it sees the next byte.
      EXPECT_EQ(oneByte.count(pair & 0xFF), 1u) << "first byte of form " << pair;
    }
  }
}

// TCVN3 is the lower-case subset of glibc's TCVN5712-1 (whose capitals it gives up for the
// Windows-1252 characters); VISCII is glibc's VISCII less seven capitals.
TEST(CodeTablesTest, SingleByteLettersAreGlibcsWhereItHasTheCharset) {
#ifdef _WIN32
  GTEST_SKIP() << "glibc iconv, the reference here, is not on Windows";
#endif
  struct Case {
    // Position in SingleByteColumns: 0 is TCVN3 and 2 is VISCII.
    int column;
    const char* glibcName;
  };
  const Case kCases[] = {{0, "TCVN5712-1"}, {2, "VISCII"}};
  const std::vector<Column> columns = SingleByteColumns();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.glibcName);
    const std::vector<uint16_t>& t = columns[c.column].forms;
    for (int i = 0; i < kLetterRows; ++i) {
      Bytes out;
      ASSERT_TRUE(IconvConvert("UTF-16LE", c.glibcName, Bytes{static_cast<uint8_t>(t[i])}, out));
      const uint16_t unit = UnitOf(out);
      // An upper-case letter without a byte of its own has its lower-case partner's.
      const bool sharesLower = i % 2 == 0 && t[i] == t[i + 1] && unit == Repertoire[i + 1];
      EXPECT_TRUE(unit == Repertoire[i] || sharesLower) << "row " << i;
    }
  }
}

}  // namespace
}  // namespace lorvex
