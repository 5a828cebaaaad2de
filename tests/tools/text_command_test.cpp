/*
 * Runs the built command line tool through a shell and checks what it writes to standard output,
 * what it says on standard error and its exit code. The fixture gives each test a temporary
 * directory; Run puts the input in a file there, redirects the tool's streams to files beside it
 * and hands back their contents. Tables of cases pass through RunCases, while other tests call Run
 * directly, some to compare the result with the system's iconv. The last test stands apart from
 * the fixture: it forks pipelines of 32 MiB and looks at their peak memory instead of their
 * output.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "charset/tables/code_tables.h"
#include "testing/codec_runs.h"
#include "testing/iconv_convert.h"
#include "testing/tool_runs.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#endif

namespace {

using lorvex::testing::CliResult;
using lorvex::testing::ExitCode;
using lorvex::testing::ReadFile;
using lorvex::testing::WriteFile;

// The directory comes from mkdtemp and belongs to one test, so tests running at the same time
// cannot overwrite each other's in, out and err files.
class TextCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // A skip in SetUp keeps the test body from running, but TearDown is still called, with dir_
    // empty.
    GTEST_SKIP() << "runs the tool through a POSIX shell";
#else
    // mkdtemp replaces the six X in place, so this has to be a writable array and not a pointer to
    // a literal.
    char pattern[] = "/tmp/lorvex_text_XXXXXX";
    // On failure the assertion returns from SetUp before dir_ is set, which leaves TearDown
    // nothing to remove.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
#endif
  }
  void TearDown() override {
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // The result goes unquoted into the shell command in Run, so names must hold no spaces or shell
  // characters. The names in, out and err are taken by Run itself.
  std::string Path(const char* name) const { return dir_ + "/" + name; }

  // Runs the command line tool with input on standard input.
  CliResult Run(const std::string& arguments, const std::string& input = "") {
    // The input travels through a file and not the command line, so NUL bytes and invalid
    // sequences reach the tool unchanged. It is rewritten on each call: a call without input gives
    // the tool an empty standard input, not a terminal to wait on.
    WriteFile(Path("in"), input);
    // The shell splits the arguments, so one string can carry several options. The redirections
    // come last and overwrite the files of the previous call; a test that needs earlier results
    // keeps the CliResult, which holds the contents.
    const std::string command = std::string(LORVEX_CLI_PATH) + " " + arguments + " <" + Path("in") +
                                " >" + Path("out") + " 2>" + Path("err");
    const int status = std::system(command.c_str());
    return {ExitCode(status), ReadFile(Path("out")), ReadFile(Path("err"))};
  }

  // A command line, its standard input, and what it should write and exit with.
  struct Case {
    // Shown by SCOPED_TRACE when a check fails, since all cases share the same lines of code.
    const char* name;
    const char* arguments;
    // A std::string, so that UTF-16 input can hold NUL bytes; such cases must give the length, as
    // in std::string("a\0b", 3), or the text would end at the first NUL.
    std::string input;
    // Compared for failing cases too: what precedes the problem is expected on standard output,
    // and nothing at all for bad arguments.
    std::string out;
    std::string err;  // not compared for bad arguments (exit code 2)
    // 0 also covers losses the user asked for with -c or --substitute; 1 means that an input
    // failed or that //IGNORE dropped something; 2 means bad arguments.
    int exitCode;
  };
  // Taking the array by reference lets the compiler deduce its length, so a case can be added to a
  // table without a count to update.
  template <size_t kCount>
  void RunCases(const Case (&cases)[kCount]) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // No input is named here, so the tool has to fall back to standard input by itself.
      const CliResult result = Run(std::string("text ") + c.arguments, c.input);
      EXPECT_EQ(result.exitCode, c.exitCode);
      // Long outputs are compared inside EXPECT_TRUE, so a mismatch prints two sizes and not some
      // 180000 bytes of text.
      if (c.out.size() < 1000) {
        EXPECT_EQ(result.out, c.out);
      } else {
        EXPECT_TRUE(result.out == c.out) << result.out.size() << " bytes, want " << c.out.size();
      }
      if (c.exitCode != 2) {
        EXPECT_EQ(result.err, c.err);
      }
    }
  }

  // Stays empty until SetUp has made the directory; TearDown relies on that to tell whether there
  // is one to delete.
  std::string dir_;
};

TEST_F(TextCommandTest, ConvertsBetweenCharsets) {
  // Hides the fixture's Case: these conversions all succeed, so there is no expected message or
  // exit code to store.
  struct Case {
    const char* name;
    const char* arguments;
    std::string input;
    std::string output;
  };
  // UTF-16 is little-endian here: á (U+00E1) is the bytes E1 00. In UNI-COMP a letter may be split
  // into base and mark, so ấ (U+1EA5) becomes â and U+0301, the bytes E2 00 01 03, and in the
  // other direction A with U+0301 is joined to Á. Charsets can be given by name in either case or
  // by number.
  const Case kCases[] = {
      {"utf8_to_ncr_dec", "--from utf-8 --to NCR-DEC", "Tiếng Việt & đẹp",
       "Ti&#7871;ng Vi&#7879;t &#38; &#273;&#7865;p"},
      {"ncr_both_forms_to_utf8_by_number", "--from=2 --to=1", "&#x1EA5;&#7843;", "ấả"},
      {"utf8_bom_dropped", "--from utf8 --to unicode", "\xEF\xBB\xBF\xC3\xA1",
       std::string("\xE1\x00", 2)},
      {"utf16_bom_dropped", "--from UCS-2 --to UNI-COMP", "\xFF\xFE\xA5\x1E",
       std::string("\xE2\x00\x01\x03", 4)},
      {"uni_comp_to_utf8", "--from uni-comp --to utf8", std::string("A\x00\x01\x03", 4),
       "\xC3\x81"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The "-" names standard input explicitly, the other way to ask for it besides naming no
    // input.
    const CliResult result = Run(std::string("text ") + c.arguments + " -", c.input);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.output);
  }
}

// What a user types, what comes out, what is said on stderr, and the exit code.
TEST_F(TextCommandTest, ConvertsAndReportsAsIconvDoes) {
  // U+1F600 as the surrogates D83D DE00, low byte first: 3D D8 00 DE, where "=" is 3D. The
  // explicit length keeps the NUL in the third byte.
  const std::string utf16Emoji("=\xD8\x00\xDE", 4);
  // Lines and columns count characters from 1, offsets count bytes from 0: the bad byte in
  // "ab\xFF" is at 1:3, offset 2, and in UTF-16 the stray byte after one letter is at 1:2, also
  // offset 2. Some literals are split because a "b" or "d" right after \xA9 would be read as
  // another digit of the escape.
  const Case kCases[] = {
      {"short_options", "-f utf-8 -t VISCII", "Vi\xE1\xBB\x87t", "Vi\xAEt", "", 0},
      {"attached_values", "-futf-8 -tVISCII", "\xC3\xA1", "\xE1", "", 0},
      {"unrepresentable_stops_with_position", "-f utf-8 -t VISCII",
       "ab\nc\xCE\xA9"
       "d",
       "ab\nc", "lorvex: <stdin>:2:2: '\xCE\xA9' (U+03A9) cannot be represented in VISCII\n", 1},
      {"substitute_writes_hash_and_counts", "--substitute -f utf-8 -t VISCII",
       "ab\nc\xCE\xA9"
       "d",
       "ab\nc#d", "lorvex: 1 character substituted, 0 invalid bytes skipped\n", 0},
      {"c_omits_as_iconv_does", "-c -f utf-8 -t VISCII",
       "ab\nc\xCE\xA9"
       "d",
       "ab\ncd", "lorvex: 1 character omitted, 0 invalid bytes skipped\n", 0},
      {"grouped_flags", "-cf utf-8 -t TCVN3", "\xCE\xA9\xCE\xA9", "",
       "lorvex: 2 characters omitted, 0 invalid bytes skipped\n", 0},
      {"silent", "-cs -f utf-8 -t TCVN3", "a\xCE\xA9\xFF", "a", "", 0},
      {"ignore_suffix_omits_and_fails", "-f utf-8 -t VISCII//IGNORE",
       "a\xCE\xA9"
       "b",
       "ab", "lorvex: 1 character omitted, 0 invalid bytes skipped\n", 1},
      {"translit_suffix", "--from-code=utf-8 --to-code=tcvn3//translit", "\xE1\xBA\xA4n \xCE\xA9",
       "An ?", "", 0},
      {"suffix_on_the_source_is_ignored", "-f utf-8//IGNORE -t utf-8", "a", "a", "", 0},
      {"unknown_suffix", "-f utf-8 -t utf-8//FOO", "a", "", "", 2},
      {"utf8_bom_kept_in_utf8", "-f utf-8 -t utf-8",
       "\xEF\xBB\xBF"
       "a",
       "\xEF\xBB\xBF"
       "a",
       "", 0},
      {"tcvn3_has_no_capital_toned_letters", "-f utf-8 -t TCVN3", "\xC3\x81", "",
       "lorvex: <stdin>:1:1: '\xC3\x81' (U+00C1) cannot be represented in TCVN3\n", 1},
      {"invalid_byte_names_offset", "-f utf-8 -t utf-8", "ab\xFF", "ab",
       "lorvex: <stdin>:1:3: invalid UTF-8 input at offset 2 (1 byte, byte 0xFF)\n", 1},
      {"letter_before_an_invalid_byte_is_written", "-f utf-8 -t VNI", "ab\xFF", "ab",
       "lorvex: <stdin>:1:3: invalid UTF-8 input at offset 2 (1 byte, byte 0xFF)\n", 1},
      {"letter_before_a_cut_off_sequence_is_written", "-f utf-8 -t VISCII", "ab\xE1\xBA", "ab",
       "lorvex: <stdin>:1:3: incomplete UTF-8 input at offset 2 (2 bytes, starting with byte "
       "0xE1)\n",
       1},
      {"c_composes_across_a_skipped_byte", "-c -f utf-8 -t VISCII", "a\xFF\xCC\x81", "\xE1",
       "lorvex: 0 characters omitted, 1 invalid byte skipped\n", 0},
      {"c_skips_invalid_bytes", "-c -f utf-8 -t utf-8",
       "a\xFF\xFE"
       "b",
       "ab", "lorvex: 0 characters omitted, 2 invalid bytes skipped\n", 0},
      {"cut_off_sequence", "-f utf-8 -t utf-8", "a\xE1\xBA", "a",
       "lorvex: <stdin>:1:2: incomplete UTF-8 input at offset 1 (2 bytes, starting with byte "
       "0xE1)\n",
       1},
      {"odd_utf16_length", "-f UNICODE -t utf-8", std::string("a\0b", 3), "a",
       "lorvex: <stdin>:1:2: incomplete UNICODE input at offset 2 (1 byte, byte 0x62)\n", 1},
      {"lone_vni_mark_byte", "-f VNI -t utf-8", "\xD9", "",
       "lorvex: <stdin>:1:1: invalid VNI input at offset 0 (1 byte, byte 0xD9)\n", 1},
      {"emoji_utf8_to_utf8", "-f utf-8 -t utf-8", "a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80", "", 0},
      {"emoji_utf8_to_utf16", "-f utf-8 -t UNICODE", "\xF0\x9F\x98\x80", utf16Emoji, "", 0},
      {"emoji_utf16_to_utf8", "-f UNICODE -t utf-8", utf16Emoji, "\xF0\x9F\x98\x80", "", 0},
      // One reference per code point, every valid one read, invalid ones reported or kept.
      {"emoji_to_ncr_dec", "-f utf-8 -t NCR-DEC", "\xF0\x9F\x98\x80", "&#128512;", "", 0},
      {"emoji_to_ncr_hex", "-f utf-8 -t NCR-HEX", "\xF0\x9F\x98\x80", "&#x1F600;", "", 0},
      {"ncr_dec_beyond_ffff", "-f NCR-DEC -t utf-8", "&#128512;&#65536;&#99999;",
       "\xF0\x9F\x98\x80\xF0\x90\x80\x80\xF0\x98\x9A\x9F", "", 0},
      {"ncr_hex_beyond_ffff", "-f NCR-HEX -t utf-8", "&#x1F600;&#x10FFFF;",
       "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", "", 0},
      {"ampersand_escaped", "-f utf-8 -t NCR-DEC", "a&#b &", "a&#38;#b &#38;", "", 0},
      {"ampersand_escaped_hex", "-f utf-8 -t NCR-HEX", "a&#b", "a&#x26;#b", "", 0},
      {"ampersand_read_back", "-f NCR-HEX -t utf-8", "a&#x26;#b &#38;", "a&#b &", "", 0},
      {"ncr_without_semicolon", "-f NCR-DEC -t utf-8", "x&#12345 y", "x",
       "lorvex: <stdin>:1:2: invalid NCR-DEC input at offset 1 (7 bytes, starting with byte "
       "0x26)\n",
       1},
      {"ncr_surrogate", "-f NCR-HEX -t utf-8", "&#xD800;", "",
       "lorvex: <stdin>:1:1: invalid NCR-HEX input at offset 0 (8 bytes, starting with byte "
       "0x26)\n",
       1},
      {"ncr_invalid_kept_under_c", "-c -f NCR-DEC -t utf-8", "x&#12345 &#0;&#1114112;&#;&#65;",
       "x&#12345 &#0;&#1114112;&#;A", "lorvex: 4 invalid references kept as text\n", 0},
      {"emoji_to_hex_escape_omitted", "-c -f utf-8 -t HEX-ESCAPE",
       "a\xF0\x9F\x98\x80"
       "b",
       "ab", "lorvex: 1 character omitted, 0 invalid bytes skipped\n", 0},
      {"emoji_to_hex_escape_unrepresentable", "-f utf-8 -t HEX-ESCAPE", "a\xF0\x9F\x98\x80", "a",
       "lorvex: <stdin>:1:2: '\xF0\x9F\x98\x80' (U+1F600) cannot be represented in HEX-ESCAPE\n",
       1},
      {"hex_escape_backslash", "-f utf-8 -t HEX-ESCAPE", "C:\\x41dir \xC3\xA1\xE1\xBA\xA5",
       "C:\\x5Cx\\x34\\x31\\x64ir \xE1\\x1EA5", "", 0},
      {"hex_escape_backslash_read_back", "-f HEX-ESCAPE -t utf-8",
       "C:\\x5Cx\\x34\\x31\\x64ir \xE1\\x1EA5", "C:\\x41dir \xC3\xA1\xE1\xBA\xA5", "", 0},
      {"emoji_to_legacy_is_one_character", "-f utf-8 -t VNI", "\xF0\x9F\x98\x80", "",
       "lorvex: <stdin>:1:1: '\xF0\x9F\x98\x80' (U+1F600) cannot be represented in VNI\n", 1},
      {"lone_surrogate_to_utf8", "-f UNICODE -t utf-8", std::string("\x00\xD8", 2), "",
       "lorvex: <stdin>:1:1: '\xEF\xBF\xBD' (U+D800) cannot be represented in UTF-8\n", 1},
      {"nfd_to_legacy_composes", "-f utf-8 -t VISCII", "Vie\xCC\x82\xCC\xA3t", "Vi\xAEt", "", 0},
      {"composite_to_legacy_composes", "-f utf-8 -t TCVN3", "Vi\xC3\xAA\xCC\xA3t", "Vi\xD6t", "",
       0},
      {"nfd_utf16_to_vni_composes", "-f UNICODE -t VNI", std::string("e\0\x02\x03\x01\x03", 6),
       "e\xE1", "", 0},
      {"nfd_kept_to_unicode", "-f utf-8 -t utf-8", "e\xCC\x82\xCC\x81", "e\xCC\x82\xCC\x81", "", 0},
      {"nfc_composes_unicode", "--nfc -f utf-8 -t utf-8", "e\xCC\x82\xCC\x81", "\xE1\xBA\xBF", "",
       0},
      {"mark_that_joins_nothing", "--nfc -f utf-8 -t utf-8", "x\xCC\x81", "x\xCC\x81", "", 0},
      {"tcvn_is_not_tcvn3", "-f utf-8 -t TCVN", "a", "", "", 2},
      {"flag_with_value", "--nfc=1 -f utf-8 -t utf-8", "a", "", "", 2},
      {"double_dash_ends_options", "-f utf-8 -t utf-8 -- -", "x", "x", "", 0},
  };
  // With -c, invalid references stay as text where invalid bytes are dropped. In the case that
  // counts 4, &#12345 lacks its semicolon, &#0; is refused, &#1114112; is 0x110000, one past the
  // last code point, and &#; has no digits; only &#65; is read, as A.
  RunCases(kCases);
}

std::string Repeated(const std::string& text, size_t times) {
  std::string out;
  for (size_t k = 0; k < times; ++k) out += text;
  return out;
}

// Inputs of several blocks: what lies past the first block, or across the edge of one, is
// converted, reported and placed as in a short input.
TEST_F(TextCommandTest, ConvertsAndReportsPastTheFirstBlocks) {
  const std::string lines = Repeated("m\xE1\xBB\x99t\n", 30000);  // 180000 bytes, 30000 lines
  // The VNI form of the same lines: ộ takes two bytes, o and E4, instead of three, so a line
  // shrinks from 6 bytes to 5.
  const std::string vniLines = Repeated("mo\xE4t\n", 30000);
  // Two bytes short of 65536, so a four-byte character placed after it has two bytes on each side
  // of that boundary. The case with marks uses 65535 letters instead, which puts the e on the last
  // byte before the boundary and both its marks behind it.
  const std::string a64k(65534, 'a');
  const Case kCases[] = {
      {"unrepresentable_far_in", "-f utf-8 -t VNI", lines + "ab \xCE\xA9z\n", vniLines + "ab ",
       "lorvex: <stdin>:30001:4: '\xCE\xA9' (U+03A9) cannot be represented in VNI\n", 1},
      {"invalid_byte_far_in", "-f utf-8 -t utf-8", lines + "a\xFF", lines + "a",
       "lorvex: <stdin>:30001:2: invalid UTF-8 input at offset 180001 (1 byte, byte 0xFF)\n", 1},
      {"c_counts_over_all_blocks", "--substitute -f utf-8 -t VNI", lines + "\xCE\xA9\xFF" + lines,
       vniLines + "#" + vniLines, "lorvex: 1 character substituted, 1 invalid byte skipped\n", 0},
      {"four_byte_form_across_a_block_edge", "-f utf-8 -t utf-8", a64k + "\xF0\x9F\x98\x80z",
       a64k + "\xF0\x9F\x98\x80z", "", 0},
      {"letter_and_mark_across_a_block_edge", "-f utf-8 -t VISCII",
       std::string(65535, 'a') + "e\xCC\x82\xCC\xA3t", std::string(65535, 'a') + "\xAEt", "", 0},
      {"cut_off_at_the_end_of_many_blocks", "-f utf-8 -t utf-8", lines + "\xE1\xBA", lines,
       "lorvex: <stdin>:30001:1: incomplete UTF-8 input at offset 180000 (2 bytes, starting "
       "with byte 0xE1)\n",
       1},
  };
  RunCases(kCases);
}

TEST_F(TextCommandTest, ConcatenatesSeveralInputsAndNamesTheFileOfAProblem) {
  WriteFile(Path("one.txt"), "m\xE1\xBB\x99t\n");
  WriteFile(Path("two.txt"), "hai\nba \xCE\xA9\n");
  // Standard input can stand between files, and the outputs are joined with nothing added: the "+"
  // lands directly before the second copy of the line.
  CliResult both = Run("text -f utf-8 -t VNI " + Path("one.txt") + " - " + Path("one.txt"), "+");
  EXPECT_EQ(both.exitCode, 0) << both.err;
  EXPECT_EQ(both.out, "mo\xE4t\n+mo\xE4t\n");

  CliResult failed =
      Run("text -f utf-8 -t VNI " + Path("one.txt") + " " + Path("two.txt") + " -o " + Path("o"));
  EXPECT_EQ(failed.exitCode, 1);
  // Positions start again with each input: 2:4 is counted within two.txt, although one.txt has
  // already supplied a line.
  EXPECT_EQ(failed.err, "lorvex: " + Path("two.txt") +
                            ":2:4: '\xCE\xA9' (U+03A9) cannot be represented in VNI\n");
  // The first input converted well before the second failed, so this shows that -o leaves no file
  // at all after a failure.
  EXPECT_FALSE(std::ifstream(Path("o")).good()) << "no partial output file";

  CliResult missing = Run("text -f utf-8 -t utf-8 " + Path("none") + " " + Path("one.txt"));
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "m\xE1\xBB\x99t\n") << "the other inputs are still converted";
  EXPECT_NE(missing.err.find(Path("none") + ": No such file"), std::string::npos) << missing.err;
}

// //TRANSLIT writes what iconv's does: letters the target lacks as their base letters, the
// punctuation of Vietnamese text in ASCII.
TEST_F(TextCommandTest, TransliteratesAsIconvDoes) {
  // The six capitals and Õ that VISCII is not written with, and punctuation it lacks.
  const std::string text =
      "\xE1\xBA\xB2\xE1\xBA\xB4\xE1\xBA\xAA\xE1\xBB\xB6\xE1\xBB\xB8\xE1\xBB\xB4\xC3\x95 "
      "\xE2\x80\x93 \xE2\x80\x94 \xE2\x80\x9C\xE2\x80\x9D \xE2\x80\xA6 \xE2\x82\xAC "
      "\xC2\xAB\xC2\xBB\n";
  lorvex::testing::Bytes theirs;
  if (!lorvex::testing::IconvConvert("ASCII//TRANSLIT", "UTF-8",
                                     lorvex::testing::Bytes(text.begin(), text.end()), theirs)) {
    GTEST_SKIP() << "no glibc iconv with //TRANSLIT";
  }
  // iconv is asked for ASCII and the tool for VISCII. The results are comparable only because the
  // text consists of characters that neither can write; a letter that VISCII has would be kept by
  // the tool.
  const CliResult ours = Run("text -f utf-8 -t VISCII//TRANSLIT", text);
  EXPECT_EQ(ours.exitCode, 0) << ours.err;
  // iconv spells the letters so only in a UTF-8 locale (as the command runs); the
  // punctuation in any.
  const std::string iconvOut(theirs.begin(), theirs.end());
  // Comparing from the first space on leaves out the seven letters, whose spelling by iconv
  // depends on the locale. The next check pins them down as fixed text.
  EXPECT_EQ(ours.out.substr(ours.out.find(' ')), iconvOut.substr(iconvOut.find(' ')));
  EXPECT_EQ(ours.out, "AAAYYYO - -- \"\" ... EUR <<>>\n");
  // A character with no transliteration is "?", as iconv writes it; nothing is reported.
  const CliResult tcvn3 =
      Run("text -f utf-8 -t TCVN3//TRANSLIT", "\xE1\xBA\xA4\xE1\xBB\xB0 \xCE\xA9");
  EXPECT_EQ(tcvn3.exitCode, 0);
  // Ấ loses both its marks and becomes A, not Â; Ự becomes U in the same way.
  EXPECT_EQ(tcvn3.out, "AU ?");
  EXPECT_EQ(tcvn3.err, "");
}

// -f auto reads each input in the charset its text shows; one that shows none is not converted.
TEST_F(TextCommandTest, DetectsTheCharsetOfEachInput) {
  WriteFile(Path("tcvn3.txt"),
            "Ti\xD5ng Vi\xD6t c\xF1"
            "a ch\xF3ng t\xABi\n");
  WriteFile(Path("viqr.txt"), "Tie^'ng Vie^.t cu?a chu'ng to^i\n");
  WriteFile(Path("ascii.txt"), "plain words\n");
  // Bytes above 0x7F that are meant to fit no charset well, in contrast to ascii.txt, which has
  // none and is converted without complaint.
  WriteFile(Path("noise.txt"), "\xE9\xE8\xEA \xFC\xF6\xE4 \xDF\xF8\xE5 \xE6\xF0\xFE\n");
  const std::string utf8 =
      "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t c\xE1\xBB\xA7"
      "a ch\xC3\xBAng t\xC3\xB4i\n";

  // Three charsets in one run, each holding the same sentence, so a choice made once for all
  // inputs would garble at least two of them.
  CliResult run = Run("text -f auto -t utf-8 " + Path("tcvn3.txt") + " - " + Path("viqr.txt") +
                          " " + Path("ascii.txt"),
                      "Tie\xE1ng Vie\xE4t cu\xFB"
                      "a chu\xF9ng to\xE2i\n");  // VNI on stdin
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, utf8 + utf8 + utf8 + "plain words\n");
  EXPECT_EQ(run.err, "");

  // The undetectable file comes first, so the second one shows that the run goes on after it.
  run = Run("text -f auto -t utf-8 " + Path("noise.txt") + " " + Path("ascii.txt"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "plain words\n") << "the other inputs are still converted";
  // rfind with position 0 matches only at the start, which makes this a prefix check; the scores
  // that follow are not compared.
  EXPECT_EQ(run.err.rfind("lorvex: " + Path("noise.txt") +
                              ": the text does not tell its charset (best scores: ",
                          0),
            0u)
      << run.err;
}

// The names that `lorvex charsets` says iconv shares convert the whole repertoire as iconv
// does; those it says differ do not.
TEST_F(TextCommandTest, NamesListedAsSharedWithIconvConvertAsIconvDoes) {
  // The repertoire is a run of consecutive codes from RepBase, so this loop covers it whole.
  std::vector<lorvex::RepCode> repertoire;
  for (int i = 0; i < lorvex::kRepertoireSize; ++i) repertoire.push_back(lorvex::RepBase + i);
  const std::string text = lorvex::testing::Utf8Text(repertoire);
  const lorvex::testing::Bytes input(text.begin(), text.end());
  std::istringstream listing(Run("charsets").out);
  std::string line;
  int checked = 0;
  while (std::getline(listing, line)) {
    std::istringstream words(line);
    std::string name, verdict;
    // Entries are the lines indented by two spaces that hold at least two words; headings and
    // other lines are passed over.
    if (line.rfind("  ", 0) != 0 || !(words >> name >> verdict)) continue;
    SCOPED_TRACE(name);
    lorvex::testing::Bytes theirs;
    const bool iconvConverts = lorvex::testing::IconvConvert(name.c_str(), "UTF-8", input, theirs);
    const CliResult ours = Run("text -c -f UTF-8 -t " + name, text);
    // Only the first word after the name is looked at: "the" marks a name as shared. The test
    // therefore depends on the wording of the listing.
    if (verdict == "the") {
      ASSERT_TRUE(iconvConverts);
      EXPECT_EQ(ours.exitCode, 0) << ours.err;
      EXPECT_EQ(ours.out, std::string(theirs.begin(), theirs.end()));
      ++checked;
    } else if (ours.exitCode != 2) {
      EXPECT_FALSE(iconvConverts && ours.out == std::string(theirs.begin(), theirs.end()));
    }
  }
  // Without this, a reworded listing would match no line as shared and the test would pass with
  // nothing compared.
  EXPECT_GT(checked, 0) << "the listing names no shared name";
}

// A directory opens but cannot be read: it is reported, the other inputs are still converted,
// and the exit code says that one failed.
TEST_F(TextCommandTest, ReportsAnInputThatCannotBeReadAndGoesOn) {
  WriteFile(Path("one.txt"), "m\xE1\xBB\x99t\n");
  for (const char* to : {"VNI", "NCR-DEC"}) {
    SCOPED_TRACE(to);
    const CliResult result =
        Run(std::string("text -f utf-8 -t ") + to + " " + dir_ + " " + Path("one.txt"));
    EXPECT_EQ(result.exitCode, 1);
    // ộ is U+1ED9, which is 7897 in decimal.
    EXPECT_EQ(result.out, std::string(to) == "VNI" ? "mo\xE4t\n" : "m&#7897;t\n");
    // Only the beginning is checked, since the reason after the name is the system's own wording.
    EXPECT_EQ(result.err.rfind("lorvex: " + dir_ + ": ", 0), 0u) << result.err;
  }
}

TEST_F(TextCommandTest, ReadsAFileAndWritesTheOutputFile) {
  WriteFile(Path("text.txt"), "đ");
  // The option follows the input name, so options must be accepted after operands too.
  const CliResult result =
      Run("text --from UTF-8 --to NCR-HEX " + Path("text.txt") + " -o " + Path("text.ncr"));
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(Path("text.ncr")), "&#x111;");
}

TEST_F(TextCommandTest, RejectsBadArgumentsAndUnknownCharsets) {
  CliResult result = Run("text --from KOI8 --to UTF-8", "x");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("KOI8"), std::string::npos);
  EXPECT_NE(result.err.find("UNICODE, UTF-8"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("VIETWARE-X"), std::string::npos);

  // These three are errors in the command line and give 2. In the second, --to really is the last
  // argument, because the shell removes the redirections that follow it.
  EXPECT_EQ(Run("text --to UTF-8", "x").exitCode, 2);
  EXPECT_EQ(Run("text --from UTF-8 --to", "x").exitCode, 2);
  EXPECT_EQ(Run("text --from UTF-8 --to UTF-8 --frobnicate", "x").exitCode, 2);
  // Here the arguments are good and the input is at fault, so the code is 1: three bytes are one
  // UTF-16 unit and an odd byte.
  EXPECT_EQ(Run("text --from UNICODE --to UTF-8", "abc").exitCode, 1);
  EXPECT_EQ(Run("text --from UTF-8 --to UTF-8 " + Path("missing")).exitCode, 1);
}

TEST_F(TextCommandTest, ListsTheCharsetsAndShowsHelp) {
  const CliResult list = Run("charsets");
  EXPECT_EQ(list.exitCode, 0);
  // The spaces between number and name are part of the match, so a change in the column width of
  // the listing fails here.
  for (const char* line : {"0    UNICODE", "6    HEX-ESCAPE", "11   UVIQR", "42   VIETWARE-X"}) {
    EXPECT_NE(list.out.find(line), std::string::npos) << line;
  }
  EXPECT_NE(list.out.find("ABC, TCVN-3"), std::string::npos);
  // TCVN must not appear as an alias in the list, in line with the case above where -t TCVN is
  // refused.
  EXPECT_EQ(list.out.find("TCVN, "), std::string::npos) << "TCVN is iconv's TCVN 5712";
  EXPECT_EQ(Run("text -l").out, list.out);
  EXPECT_EQ(Run("charsets --help").exitCode, 0);
  EXPECT_EQ(Run("charsets extra").exitCode, 2);
  const CliResult help = Run("text --help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--from"), std::string::npos);
}

}  // namespace

#if !defined(_WIN32)
namespace {

// The peak memory, in KiB, of a shell command and the processes it ran.
long PeakKilobytesOf(const std::string& command) {
  // Forking by hand and not calling std::system gives access to wait4, which reports the resources
  // of this one child.
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit leaves without running the exit handlers or flushing the
    // buffers copied from the test process.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // Any failure gives -1: no fork, no wait, death by a signal or a nonzero exit. For a pipeline
  // the shell returns the status of its last command, which is the tool, so yes being stopped when
  // head closes the pipe does not count.
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1;
  }
  // The peak of the largest single process, not the sum over the pipeline. Linux gives it in KiB.
  return usage.ru_maxrss;
}

// 32 MiB through each command: holding the input, or the output, would show in its peak.
TEST(StreamingCommandsTest, TextAndExtractRunInConstantMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory is in every peak";
#endif
  const std::string tool = LORVEX_CLI_PATH;
  const std::string size = std::to_string(32 << 20);
  // head cuts at a byte count, not at a line. A line of the first two inputs has 15 bytes, and
  // 33554432 leaves a remainder of 2, so the input ends after "Ti"; another size or text could end
  // inside a letter and fail as incomplete. In the third, printf adds the closing brace after
  // head, so the limit cannot cut it off.
  const std::string commands[] = {
      "yes 'Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t' | head -c " + size + " | " + tool +
          " text -f utf-8 -t VNI >/dev/null",
      "yes 'Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t' | head -c " + size + " | " + tool +
          " text -f utf-8 -t UNICODE --nfc -o /dev/null",
      "{ printf '{\\\\rtf1 '; yes 'Ti\\\\u7871?ng Vi\\\\u7879?t\\\\par' | head -c " + size +
          "; printf '}'; } | " + tool + " extract >/dev/null",
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const long peak = PeakKilobytesOf(command);
    // Catches the -1 of a failed command, which would otherwise pass the upper limit below.
    EXPECT_GT(peak, 0) << "the command failed";
    // 16 MiB, half the input. The VNI output would not fit either: 13 bytes for each 15 read make
    // about 27.7 MiB.
    EXPECT_LT(peak, 16 * 1024);
  }
}

}  // namespace
#endif
