// \uN read in place from a counted memory source against the general byte-by-byte read, which
// every other source gets: token for token, the reader must see the same document.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rtf/control_word_table.h"
#include "rtf/rtf_reader.h"
#include "stream/mem_byte_source.h"
#include "testing/document_corpus.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using lorvex::testing::BytesOf;
using lorvex::testing::CorpusDocuments;
using lorvex::testing::CorpusWithUnicodeForms;
using lorvex::testing::VectorByteSource;

// Everything a caller can see after one NextToken.
struct Seen {
  int result;
  RtfToken token;
  int64_t tokenStart;
  RtfDestination destination;
  int inBinary;
  int codePage;
  int fontNumber;
};

// The fields are compared one by one, since a memcmp of the whole struct would also compare
// padding. The name array is compared to its full size, so bytes left over beyond nameLength count
// as a difference too, while paramText is compared only up to its terminating zero.
bool SameToken(const RtfToken& a, const RtfToken& b) {
  return a.kind == b.kind && a.spaceDelimited == b.spaceDelimited && a.unit == b.unit &&
         a.byteValue == b.byteValue && a.isUnicode == b.isUnicode && a.sourceByte == b.sourceByte &&
         a.sourceEscaped == b.sourceEscaped && a.nameLength == b.nameLength &&
         std::memcmp(a.name, b.name, sizeof a.name) == 0 && a.hasParam == b.hasParam &&
         std::strcmp(a.paramText, b.paramText) == 0 && a.param == b.param &&
         a.keywordIndex == b.keywordIndex;
}

// Renders a reading for failure messages. The name is cut by nameLength and not by a terminator,
// and the enums are shown as their numbers.
std::string Show(const Seen& s) {
  const RtfToken& t = s.token;
  return "result " + std::to_string(s.result) + " kind " +
         std::to_string(static_cast<int>(t.kind)) + " at " + std::to_string(s.tokenStart) +
         " unit " + std::to_string(t.unit) + " byte " + std::to_string(t.byteValue) + " name '" +
         std::string(t.name, t.nameLength) + "' param '" + t.paramText + "' sp " +
         std::to_string(t.spaceDelimited) + " dest " +
         std::to_string(static_cast<int>(s.destination));
}

// Int flags where 0 means off, in the order the tests' brace lists use: {0, 0, 1} is lookahead
// alone.
struct ReadSettings {
  int plainText;
  int byteImages;
  int lookahead;  // a Snapshot at every token, a few tokens read, then the Restore
};

// Every token of rtf, read from source.
std::vector<Seen> ReadAll(ByteSource& source, const ReadSettings& settings) {
  PrepareKeywordIndex();
  RtfReader reader(source);
  // Both modes are set before the first NextToken, so that they hold for the whole input.
  reader.SetPlainTextMode(settings.plainText);
  reader.SetReadByteImages(settings.byteImages);
  std::vector<Seen> seen;
  // Only a token of kind None ends the loop, not the result. A result that reports trouble is
  // therefore recorded and compared as long as a token comes with it; the None token itself is not
  // recorded.
  for (;;) {
    const int result = reader.NextToken();
    if (reader.token().kind == TokenKind::None) break;
    seen.push_back({result, reader.token(), reader.tokenStart(), reader.destination(),
                    reader.inBinary(), reader.codePage(), reader.fontNumber()});
    // The recorded token is copied before the lookahead starts. Up to three tokens are then read
    // and thrown away, possibly past the end of the input, and after Restore the next recorded
    // token must be the one that follows the snapshot. State that Restore did not bring back would
    // show up as a difference later on. A refused Snapshot just means reading on.
    if (settings.lookahead && reader.Snapshot()) {
      for (int i = 0; i < 3; ++i) reader.NextToken();
      reader.Restore();
    }
  }
  return seen;
}

// The general path's reading serves as the expected value, so a mistake that both paths share is
// not caught here.
void ExpectSameReads(const std::string& rtf, const ReadSettings& settings) {
  const std::vector<uint8_t> bytes = BytesOf(rtf);
  MemByteSource memory(bytes.data(), static_cast<int>(bytes.size()));
  VectorByteSource general(bytes);
  const std::vector<Seen> fast = ReadAll(memory, settings);
  const std::vector<Seen> plain = ReadAll(general, settings);
  // The sizes must agree first, because the loop indexes both vectors by the length of one.
  ASSERT_EQ(fast.size(), plain.size());
  for (size_t i = 0; i < fast.size(); ++i) {
    // The trace carries the general path's token and the messages below add the fast one, so a
    // failure shows both. An ASSERT returns from this function only: the first difference ends
    // this comparison, and the caller goes on to its next input.
    SCOPED_TRACE("token " + std::to_string(i) + ": " + Show(plain[i]));
    ASSERT_EQ(fast[i].result, plain[i].result) << Show(fast[i]);
    ASSERT_TRUE(SameToken(fast[i].token, plain[i].token)) << Show(fast[i]);
    ASSERT_EQ(fast[i].tokenStart, plain[i].tokenStart);
    ASSERT_EQ(fast[i].destination, plain[i].destination);
    ASSERT_EQ(fast[i].inBinary, plain[i].inBinary);
    ASSERT_EQ(fast[i].codePage, plain[i].codePage);
    ASSERT_EQ(fast[i].fontNumber, plain[i].fontNumber);
  }
}

struct UnicodeCase {
  const char* name;
  // A string and not a char pointer, so that the cases with a zero byte inside can give their
  // length and keep what follows it.
  std::string rtf;
};

const UnicodeCase kUnicodeCases[] = {
    {"hex_fallback", "a\\u7879\\'3fb"},
    {"question_mark", "\\u7879?b"},
    {"plain_byte", "\\u233e\\u234\xe9x"},
    {"space_then_fallback", "\\u7879 ?x"},
    {"space_as_fallback", "\\u7879  x"},
    {"input_ends_after_digits", "\\u7879"},
    {"input_ends_after_space", "\\u7879 "},
    {"input_ends_in_hex", "\\u7879\\'3"},
    {"input_ends_after_backslash", "\\u7879\\"},
    {"input_ends_after_quote", "\\u7879\\'"},
    {"input_ends_in_line_breaks", "\\u7879\r\n"},
    {"minus_one", "\\u-1?"},
    {"minus_zero", "\\u-0?"},
    {"zero", "\\u0?"},
    {"lowest_unit", "\\u-32768?"},
    {"below_lowest_unit", "\\u-32769?"},
    {"highest_unit", "\\u65535?"},
    {"beyond_highest_unit", "\\u65536?"},
    {"leading_zeros", "\\u0007879?"},
    {"many_digits", "\\u00000000000000000000000000000000000000065?"},
    {"saturating", "\\u99999999999999?"},
    {"minus_without_digits", "\\u-x"},
    {"minus_at_end", "\\u-"},
    {"other_words", "\\ul\\ulnone\\uc1\\upr{\\u1}\\u"},
    {"uc0", "\\uc0\\u7879\\'3fx"},
    {"uc0_then_word", "\\uc0\\u7879\\par x"},
    {"uc2", "\\uc2\\u7879\\'3f\\'3fx\\u7880ab\\u7881\\par"},
    {"uc2_brace", "{\\uc2\\u7879a}x"},
    {"uc_restored_by_group", "{\\uc2\\u7879ab}\\u7880?x"},
    {"bad_hex", "\\u7879\\'zz\\u7880\\'3z"},
    {"upper_hex", "\\u7879\\'AFx"},
    {"brace_open", "\\u7879{x}"},
    {"brace_close", "{\\u7879}x"},
    {"control_word", "\\u7879\\par x"},
    {"control_symbol", "\\u7879\\~x\\u7880\\\\x\\u7881\\{"},
    {"unicode_after_unicode", "\\u7879\\u7880\\'3f\\u7881?"},
    {"line_break_before_fallback", "\\u7879\r\n\\'3fx\\u7880\n?x\\u7881\r\r\n\\par"},
    {"line_break_before_brace", "\\u7879\r\n{x}"},
    {"space_then_line_break", "\\u7879 \r\n?x"},
    {"inside_bin", "\\bin9 \\u7879\\'3fx\\u7880?"},
    {"bin_as_fallback", "\\u7879\\bin2 ab\\u7880?"},
    {"skipped_group", "{\\*\\foo \\u7879\\'3fx}{\\pict \\u7880?}{\\xe \\u7881 ?}y"},
    {"skipped_out_of_range", "{\\*\\foo \\u65536 ?}"},
    {"star_before", "{\\*\\u7879?x}"},
    {"font_table", "{\\fonttbl{\\f0\\u7879?name;}}{\\info{\\title \\u7880\\'3f}}"},
    {"byte_images", "{\\fonttbl{\\f0 .VnTime;}}\\f0\\u8364\\'80\\u8220\\'93\\u7879?"},
    {"double_byte_trail", "{\\ansicpg932 \\'83\\u7879\\'3f\\'83}\\u65\\'83"},
    {"zero_byte_fallback", std::string("\\u7879\0x", 8)},
    {"zero_byte_in_number", std::string("\\u78\0x", 6)},
    {"hex_line_break_fallback", "\\u7879\\'0dx\\u7880\\'0a"},
};

TEST(UnicodeWordReadTest, MemorySourceReadsAsTheGeneralPath) {
  // Each mode alone, then lookahead together with plain text. Every case runs under all five
  // settings and at every length: the 12 bytes of hex_fallback give 13 cuts from empty to whole,
  // so 65 comparisons.
  const ReadSettings kSettings[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}};
  for (const UnicodeCase& c : kUnicodeCases) {
    for (const ReadSettings& settings : kSettings) {
      // Every cut of the input, so that the end falls inside each part of each form.
      for (size_t length = 0; length <= c.rtf.size(); ++length) {
        SCOPED_TRACE(std::string(c.name) + " plain " + std::to_string(settings.plainText) +
                     " images " + std::to_string(settings.byteImages) + " lookahead " +
                     std::to_string(settings.lookahead) + " cut at " + std::to_string(length));
        ExpectSameReads(c.rtf.substr(0, length), settings);
      }
    }
  }
}

TEST(UnicodeWordReadTest, CorpusDocumentsReadAsTheGeneralPath) {
  // An empty corpus fails the test outright, so a run without documents does not count as a pass.
  ASSERT_FALSE(CorpusDocuments().empty());
  for (const auto& document : CorpusWithUnicodeForms()) {
    SCOPED_TRACE(document.name);
    // Documents are read whole, without the cuts made above, and under two settings that between
    // them switch on all three flags.
    ExpectSameReads(document.bytes, {1, 0, 0});
    ExpectSameReads(document.bytes, {0, 1, 1});
  }
}

}  // namespace
}  // namespace lorvex
