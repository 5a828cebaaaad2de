/*
 * Sends RTF snippets through the font table rewriting and compares the text that comes out, or
 * looks at what the reader then knows about each font. FontTableCopy holds the whole chain: a
 * memory source feeds the reader, the rewriting functions take tokens from the reader and put them
 * into the writer, and the writer fills a memory sink. Run drives that chain to the end of the
 * input, and the reader's font table can be queried afterwards. One test drives the reader and
 * writer by hand instead, to see the writer's state right after a charset is rewritten.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "font/font_map.h"
#include "rtf/control_word_table.h"
#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"
#include "rtf/windows_code_pages.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"
#include "testing/no_mark_source.h"

namespace lorvex {
namespace {

// Copies a document with the conversion's font rules only: names and \fcharset in font
// entries are rewritten, every other token is written back.
class FontTableCopy {
 public:
  // With canMark false the reader gets the wrapper around the same memory source, so the input
  // bytes are equal and only the ability to mark differs. The cast gives both branches of the
  // conditional the type ByteSource.
  FontTableCopy(const std::string& rtf, bool canMark = true)
      : input_(rtf.begin(), rtf.end()),
        memSource_(input_.data(), static_cast<int>(input_.size())),
        unmarkable_(memSource_),
        reader(canMark ? static_cast<ByteSource&>(memSource_) : unmarkable_),
        output_(1 << 16),
        sink_(output_.data(), static_cast<int>(output_.size())),
        writer(sink_) {
    PrepareKeywordIndex();
    PrepareWriterTables();
  }

  // Returns the rewritten document. The reader is used up afterwards, so a copy serves for one
  // Run.
  std::string Run(int sourceCharset, int targetCharset, int preferExact) {
    FontMapContext context =
        MakeFontMapContext(sourceCharset, targetCharset, preferExact, reader, writer);
    // The loop works on the current token, so the first one has to be read before it starts.
    reader.NextToken();
    while (reader.token().kind != TokenKind::None) {
      if (reader.destination() == RtfDestination::FontEntry &&
          reader.token().kind == TokenKind::Text && IsConvertedCodePage(reader.codePage()) &&
          !reader.inBinary()) {
        // Nothing is read in this branch: RewriteFontName itself has to move the reader past the
        // name, or the loop would stay on the same token.
        RewriteFontName(context);
      } else if (!RewriteFontCharset(context)) {
        // A zero from RewriteFontCharset means the token was not handled, so it is copied here and
        // the reader advanced. A non-zero result means the function has already moved on to the
        // next token.
        writer.WriteToken(reader.token());
        reader.NextToken();
      }
    }
    EXPECT_EQ(sink_.IsGood(), 1);
    // Capping at the buffer's size keeps the iterator range inside output_, whatever size the sink
    // asks for.
    size_t size = std::min(output_.size(), static_cast<size_t>(sink_.RequiredSize()));
    return std::string(output_.begin(), output_.begin() + size);
  }

  // Gives -1 for a number that has no font entry, so a missing entry cannot pass for a code page.
  // CapsMarkOf does the same for the marks 0 and 1.
  int CodePageOf(int number) {
    FontInfo* font = reader.FindFont(number);
    return font ? font->codePage : -1;
  }
  int CapsMarkOf(int number) {
    FontInfo* font = reader.FindFont(number);
    return font ? font->capsMark : -1;
  }

 private:
  // Members are constructed in the order of declaration, and each link of the chain needs the one
  // before it: the bytes, the source over them, the reader, then the output buffer, its sink and
  // the writer. That order is why public and private sections alternate here; moving a member
  // changes what exists when its user is built.
  std::vector<uint8_t> input_;
  MemByteSource memSource_;
  testing::NoMarkSource unmarkable_;

 public:
  RtfReader reader;

 private:
  std::vector<uint8_t> output_;
  MemByteSink sink_;

 public:
  RtfWriter writer;
};

constexpr int kUnicode = 0;
constexpr int kUniComp = 4;
constexpr int kUviqr = 11;  // no font table
constexpr int kTcvn3 = 20;
constexpr int kViscii = 22;

TEST(FontRewriteTest, RewritesFontTablesTableOfCases) {
  struct Case {
    const char* label;
    int source;
    int target;
    std::string rtf;
    std::string want;
  };
  // Longer than the 99 characters that survive when the name is written back unmapped; the mapped
  // case shows that a name this long still gets a target font.
  const std::string long120(120, 'x');
  std::string manyWords;
  // Puts 1100 control words, 4400 characters, between \fcharset2 and the name, enough for the
  // search for the name to give up.
  for (int i = 0; i < 1100; ++i) manyWords += "\\fs1";
  // Cases with the target kUviqr show how a name is written back when it has no replacement: \'E9
  // comes out as \'e9, and the second space after \fcharset0 survives because only the first is
  // the delimiter. In the symbol cases \fcharset2 stays only when a look ahead finds a name such
  // as Symbol in the same entry. If the name is missing, comes before the charset or lies too far
  // away, the charset is rewritten, and a Symbol name is then mapped like an unknown font.
  const Case kCases[] = {
      {"caps_font_to_unicode", kTcvn3, kUnicode, R"({\fonttbl{\f1\fcharset0 .VnTimeH;}})",
       R"({\fonttbl{\f1\fcharset0 Times New Roman;}})"},
      {"unicode_fonts_keep_names", kTcvn3, kUniComp,
       R"({\fonttbl{\f1\fcharset0 Calibri;}{\f2\fcharset0 DejaVu Sans;}{\f3 .VnTime;}})",
       R"({\fonttbl{\f1\fcharset163 Calibri;}{\f2\fcharset163 DejaVu Sans;})"
       R"({\f3 Times New Roman (Vietnamese);}})"},
      {"to_vietnamese_charset", kTcvn3, kUniComp, R"({\fonttbl{\f1\fcharset0 .VnTimeH;}})",
       R"({\fonttbl{\f1\fcharset163 Times New Roman (Vietnamese);}})"},
      {"charset_then_group", kTcvn3, kUniComp,
       R"({\fonttbl{\f1\fcharset0{\*\panose 02020603050405020304}.VnTime;}})",
       R"({\fonttbl{\f1\fcharset163{\*\panose 02020603050405020304}Times New Roman (Vietnamese);}})"},
      {"several_entries", kTcvn3, kUnicode,
       "{\\fonttbl{\\f0\\froman\\fcharset0 .VnTime;}\r\n{\\f1\\fcharset0 .VnArialH;}}",
       "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}\r\n{\\f1\\fcharset0 Arial;}}"},
      {"entry_without_semicolon", kTcvn3, kUnicode, R"({\fonttbl{\f0 .VnAvant}})",
       R"({\fonttbl{\f0 Verdana}})"},
      {"entries_not_grouped", kTcvn3, kUnicode, R"({\fonttbl\f0 .VnTime;\f1 .VnArial;})",
       R"({\fonttbl\f0 Times New Roman;\f1 Arial;})"},
      {"escaped_name_bytes", kViscii, kUnicode, R"({\fonttbl{\f0 MinhQu\'e2n 1.1;}})",
       R"({\fonttbl{\f0 Courier New;}})"},
      {"unmapped_name_as_read", kTcvn3, kUviqr, R"({\fonttbl{\f0\fcharset0  Caf\'E9\{x\} ;}})",
       R"({\fonttbl{\f0\fcharset0  Caf\'e9\{x\} ;}})"},
      {"long_name_cut", kTcvn3, kUviqr, "{\\fonttbl{\\f0 " + long120 + ";}}",
       "{\\fonttbl{\\f0 " + long120.substr(0, 99) + ";}}"},
      {"long_name_mapped", kTcvn3, kUnicode, "{\\fonttbl{\\f0 " + long120 + ";}}",
       R"({\fonttbl{\f0 Times New Roman;}})"},
      {"empty_name", kTcvn3, kUnicode, R"({\fonttbl{\f0\fcharset0;}})",
       R"({\fonttbl{\f0\fcharset0;}})"},
      {"other_document_code_page", kTcvn3, kUniComp,
       R"({\ansicpg1251{\fonttbl{\f0\fcharset0 .VnTime;}}})",
       R"({\ansicpg1251{\fonttbl{\f0\fcharset163 Times New Roman (Vietnamese);}}})"},
      {"charset_outside_entry", kTcvn3, kUniComp, R"({\fcharset0 .VnTime})",
       R"({\fcharset0 .VnTime})"},
      {"symbol_font_kept", kTcvn3, kUnicode, R"({\fonttbl{\f3\fnil\fcharset2 Symbol;}})",
       R"({\fonttbl{\f3\fnil\fcharset2 Symbol;}})"},
      {"symbol_font_word_style", kTcvn3, kUniComp,
       R"({\fonttbl{\f3\fbidi \froman\fcharset2\fprq2{\*\panose 05050102010706020507}Symbol;})"
       R"({\f4\fcharset0 .VnTime;}})",
       R"({\fonttbl{\f3\fbidi \froman\fcharset2\fprq2{\*\panose 05050102010706020507}Symbol;})"
       R"({\f4\fcharset163 Times New Roman (Vietnamese);}})"},
      {"symbol_charset_known_source_font", kTcvn3, kUnicode,
       R"({\fonttbl{\f3\fcharset2 .VnTime;}})", R"({\fonttbl{\f3\fcharset0 Times New Roman;}})"},
      {"symbol_charset_target_font", kTcvn3, kUniComp, R"({\fonttbl{\f3\fcharset2 Arial;}})",
       R"({\fonttbl{\f3\fcharset163 Arial;}})"},
      {"symbol_charset_after_name", kTcvn3, kUnicode, R"({\fonttbl{\f3 Symbol\fcharset2;}})",
       R"({\fonttbl{\f3 Times New Roman\fcharset0;}})"},
      {"symbol_charset_empty_name", kTcvn3, kUnicode, R"({\fonttbl{\f3\fcharset2;}})",
       R"({\fonttbl{\f3\fcharset0;}})"},
      {"symbol_lookahead_stays_in_entry", kTcvn3, kUnicode,
       R"({\fonttbl{\f3\fcharset2}{\f4 Symbol;}})",
       R"({\fonttbl{\f3\fcharset0}{\f4 Times New Roman;}})"},
      {"symbol_lookahead_gives_up", kTcvn3, kUnicode,
       "{\\fonttbl{\\f3\\fcharset2" + manyWords + " Symbol;}}",
       "{\\fonttbl{\\f3\\fcharset0" + manyWords + " Times New Roman;}}"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    FontTableCopy copy(c.rtf);
    EXPECT_EQ(copy.Run(c.source, c.target, 1), c.want);
  }
}

TEST(FontRewriteTest, StoresCapsMarksForLaterSelection) {
  // The text ends with font 0 selected, so font 1 has to be selected again before fontCaps is
  // asked. The mark must therefore come from the stored entry, not from the last name read.
  FontTableCopy copy(R"({\fonttbl{\f0\fcharset0 .VnTime;}{\f1\fcharset0 .VnTimeH;}}\f1 x\f0 y)");
  copy.Run(kTcvn3, kUnicode, 1);
  EXPECT_EQ(copy.CapsMarkOf(0), 0);
  EXPECT_EQ(copy.CapsMarkOf(1), 1);
  copy.reader.SelectFont(1);
  EXPECT_EQ(copy.reader.fontCaps(), 1);
}

TEST(FontRewriteTest, CapsMarkGoesToTheEntryWhoseNameItIs) {
  // The \f1 comes after the name but before the semicolon that ends the entry. The mark belongs to
  // font 0, the number in force when the name began.
  FontTableCopy copy(R"({\fonttbl{\f0 .VnTimeH\f1;}{\f1 .VnTime;}})");
  copy.Run(kTcvn3, kUnicode, 1);
  EXPECT_EQ(copy.CapsMarkOf(0), 1);
  EXPECT_EQ(copy.CapsMarkOf(1), 0);
}

TEST(FontRewriteTest, SymbolFontTextIsNotConvertible) {
  // Fonts 3 and 4 both declare \fcharset2, but .VnTime is a known source font. Its entry is
  // rewritten to charset 0 and gets code page 1252 like font 5, while Symbol keeps the symbol code
  // page.
  FontTableCopy copy(
      R"({\fonttbl{\f3\fnil\fcharset2 Symbol;}{\f4\fcharset2 .VnTime;}{\f5\fcharset0 .VnTime;}})"
      R"(\f3 \'b7)");
  EXPECT_EQ(copy.Run(kTcvn3, kUnicode, 1),
            R"({\fonttbl{\f3\fnil\fcharset2 Symbol;}{\f4\fcharset0 Times New Roman;})"
            R"({\f5\fcharset0 Times New Roman;}}\f3 \'b7)");
  EXPECT_EQ(copy.CodePageOf(3), kSymbolCodePage);
  EXPECT_EQ(copy.CodePageOf(4), 1252);
  EXPECT_EQ(copy.CodePageOf(5), 1252);
  EXPECT_EQ(copy.reader.codePage(), kSymbolCodePage);  // \f3 selected it
}

TEST(FontRewriteTest, NameRightAfterAControlWordIsDelimited) {
  // \'2e is the escaped full stop of .VnTime, so no space separates the name from the control word
  // in the input. The output needs one: \fromanTimes would read as a single control word.
  FontTableCopy copy(R"({\fonttbl{\f0\froman\'2eVnTime;}{\f1\fcharset0\'2eVnTime;}})");
  EXPECT_EQ(copy.Run(kTcvn3, kUnicode, 1),
            R"({\fonttbl{\f0\froman Times New Roman;}{\f1\fcharset0 Times New Roman;}})");
}

TEST(FontRewriteTest, SymbolCharsetWithoutLookaheadMapsTheFont) {
  // The same entry as symbol_font_kept, but the source cannot be marked, so the name cannot be
  // looked at before the charset is written. The charset becomes 0 and the name is mapped too,
  // which keeps the two consistent.
  FontTableCopy copy(R"({\fonttbl{\f3\fcharset2 Symbol;}})", /*canMark=*/false);
  EXPECT_EQ(copy.Run(kTcvn3, kUnicode, 1), R"({\fonttbl{\f3\fcharset0 Times New Roman;}})");
  EXPECT_EQ(copy.CodePageOf(3), 1252);
}

TEST(FontRewriteTest, CharsetIsWrittenAsTheWritersLastControlWord) {
  FontTableCopy copy(R"({\fonttbl{\f1\fcharset0 X;}})");
  FontMapContext context = MakeFontMapContext(kTcvn3, kUniComp, 1, copy.reader, copy.writer);
  while (copy.reader.NextToken() == ReadOk && copy.reader.token().kind != TokenKind::ControlWord) {
  }
  copy.writer.WriteToken(copy.reader.token());  // \fonttbl
  // Stops at \fcharset, told from \f1 by its eight letters. The tokens passed on the way are
  // dropped, not written.
  while (copy.reader.NextToken() == ReadOk &&
         !(copy.reader.token().kind == TokenKind::ControlWord &&
           copy.reader.token().name[0] == 'f' && copy.reader.token().nameLength == 8)) {
  }
  // With a brace as the last thing written, the control word state checked below can come only
  // from RewriteFontCharset.
  RtfToken brace;
  brace.kind = TokenKind::GroupOpen;
  copy.writer.WriteToken(brace);
  EXPECT_EQ(RewriteFontCharset(context), 1);
  // The name that follows must see the control word and its delimiter (no second space).
  EXPECT_EQ(copy.writer.lastKind(), 2);
  EXPECT_EQ(copy.writer.spaceWritten(), 1);
  EXPECT_EQ(copy.reader.token().kind, TokenKind::Text);  // moved on to the name
  EXPECT_EQ(RewriteFontCharset(context), 0);
}

TEST(FontRewriteTest, PreferExactChoosesFace) {
  // .VnAvant has two replacements, Verdana when an exact face is preferred and Arial otherwise.
  // Each setting needs its own copy because Run consumes the input.
  const std::string rtf = R"({\fonttbl{\f0 .VnAvant;}})";
  FontTableCopy exact(rtf);
  EXPECT_EQ(exact.Run(kTcvn3, kUnicode, 1), R"({\fonttbl{\f0 Verdana;}})");
  FontTableCopy generic(rtf);
  EXPECT_EQ(generic.Run(kTcvn3, kUnicode, 0), R"({\fonttbl{\f0 Arial;}})");
}

}  // namespace
}  // namespace lorvex
