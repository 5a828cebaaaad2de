// The conversion of whole documents through RtfMemConvert.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "api/convert_test_support.h"
#include "charset/codec_set.h"
#include "lorvex.h"

namespace lorvex {
namespace {

using testing::ConvertResult;
using testing::MemConvert;

// One row of the table: a whole document, the call's arguments and the exact bytes expected back.
// The input need not be complete RTF, since some rows are bare fragments or empty.
struct ConvertCase {
  const char* name;
  int source;
  int target;
  // Picks the replacement for a legacy face. With .VnAvant, 0 gives Verdana, the matching design,
  // and 1 gives the generic Arial.
  int fontOption;
  // Built from a C string literal, so a raw zero byte would cut the document short at that point.
  // Rows that need a zero write it as the RTF escape \'00.
  std::string input;
  // Compared byte for byte, so spaces, line ends and the case of hex digits count. A mark joined
  // to an earlier letter vanishes from its own place while its group stays: a{\b \'f9} in VNI
  // becomes \'e1{\b }, not \'e1 alone.
  std::string want;
};

const ConvertCase kConvertCases[] = {
    // Fonts, \fcharset and all-capitals fonts.
    {"fonts_mapped_and_caps_font_uppercased", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     R"({\rtf1{\fonttbl{\f0\fcharset0 .VnTime;}{\f1\fcharset0 .VnTimeH;}}\f0 \'b8{\f1 \'b8}})",
     R"({\rtf1{\fonttbl{\f0\fcharset0 Times New Roman;}{\f1\fcharset0 Times New Roman;}}\f0 \'e1{\f1 \'c1}})"},
    {"windows_1258_target_composes_with_cp1258_bytes", LORVEX_TCVN3, LORVEX_WINCP_1258, 0,
     R"({\rtf1{\fonttbl{\f0\fcharset0 .VnTime;}{\f1\fcharset0 .VnTimeH;}}\f0 \'b8{\f1 \'b8}})",
     R"({\rtf1{\fonttbl{\f0\fcharset163 Times New Roman (Vietnamese);}{\f1\fcharset163 Times New Roman (Vietnamese);}}\f0 a\'ec{\f1 A\'ec}})"},
    {"uni_comp_target_as_windows_1258", LORVEX_TCVN3, LORVEX_UNI_COMP, 0,
     R"({\rtf1{\fonttbl{\f0\fcharset0 .VnTime;}}\f0 \'b8})",
     R"({\rtf1{\fonttbl{\f0\fcharset163 Times New Roman (Vietnamese);}}\f0 a\'ec})"},
    {"font_same_face", LORVEX_TCVN3, LORVEX_UNICODE, 0, R"({\rtf1{\fonttbl{\f0 .VnAvant;}}})",
     R"({\rtf1{\fonttbl{\f0 Verdana;}}})"},
    {"font_generic_face", LORVEX_TCVN3, LORVEX_UNICODE, 1, R"({\rtf1{\fonttbl{\f0 .VnAvant;}}})",
     R"({\rtf1{\fonttbl{\f0 Arial;}}})"},
    {"hich_af_makes_associated_font_current", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     R"({\rtf1{\fonttbl{\f0 .VnTime;}{\f2 .VnTimeH;}}\f0 \'b8\hich\af2 \'b8})",
     R"({\rtf1{\fonttbl{\f0 Times New Roman;}{\f2 Times New Roman;}}\f0 \'e1\hich\af2 \'c1})"},
    {"numbering_text_in_symbol_pnf_copied", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     R"({\rtf1{\fonttbl{\f0 .VnTime;}{\f3\fcharset2 Symbol;}{\f5 .VnTimeH;}}\f0)"
     R"({\*\pn\pnlvlblt\pnf3{\pntxtb\'b7}}{\*\pn\pnlvlbody\pnf5{\pntxta \'b8}}\'b8})",
     R"({\rtf1{\fonttbl{\f0 Times New Roman;}{\f3\fcharset2 Symbol;}{\f5 Times New Roman;}}\f0)"
     R"({\*\pn\pnlvlblt\pnf3{\pntxtb\'b7}}{\*\pn\pnlvlbody\pnf5{\pntxta \'c1}}\'e1})"},
    {"symbol_font_text_copied", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     R"({\rtf1{\fonttbl{\f0\fcharset0 .VnTime;}{\f3\fnil\fcharset2 Symbol;}}\f0 \'b8{\f3 \'b7}})",
     R"({\rtf1{\fonttbl{\f0\fcharset0 Times New Roman;}{\f3\fnil\fcharset2 Symbol;}}\f0 \'e1{\f3 \'b7}})"},

    // Structure kept.
    {"document_without_text_unchanged", LORVEX_TCVN3, LORVEX_UNICODE, 0, R"({\rtf1\ansi\deff0 })",
     R"({\rtf1\ansi\deff0 })"},
    {"userprops_content_dropped", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     R"({\*\userprops {\propname Author}{\proptype 30}{\staticval X}})", R"({\*\userprops })"},
    {"line_break_after_control_word_is_text", LORVEX_TCVN3, LORVEX_UNICODE, 0, "\\par\r\nabc",
     "\\par\r\nabc"},
    {"line_ends_kept_after_words_and_braces", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     "{\\b C\\'e9NG\\par\r\n}\r\n\r\n{\\i \\'e9}\n\\par\r\n\\'e9\r\n",
     "{\\b C\\u7897\\'3fNG\\par\r\n}\r\n\r\n{\\i \\u7897\\'3f}\n\\par\r\n\\u7897\\'3f"},
    {"empty_input", LORVEX_TCVN3, LORVEX_UNICODE, 0, "", ""},
    {"bin_data_copied_as_raw_bytes", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     "{\\rtf1{\\pict\\bin5 {\\}\xe9\x81}\\'b8}", "{\\rtf1{\\pict\\bin5 {\\}\xe9\x81}\\'e1}"},
    {"bin_data_raw_under_cp1258_font", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     "{\\rtf1{\\fonttbl{\\f0\\fcharset163 Arial;}}\\f0{\\pict\\bin3 \xd2{\x81}\\'e1}",
     "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0{\\pict\\bin3 \xd2{\x81}\\'e1}"},
    {"ansicpg1251_text_copied", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     R"({\rtf1\ansi\ansicpg1251 \'e0b})", R"({\rtf1\ansi\ansicpg1251 \'e0b})"},

    // Runs of text.
    {"wide_char_ends_legacy_run", LORVEX_TCVN3, LORVEX_UNICODE, 0, R"({\rtf1 \'b8\u7843?\'b8})",
     R"({\rtf1 \'e1\u7843\'3f\'e1})"},
    {"u_below_256_in_tcvn3_text_is_the_legacy_byte", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     R"({\rtf1 \u233?\u233\'e9\u184\'3f})", R"({\rtf1 \u7897\'3f\u7897\'3f\'e1})"},
    {"ncr_decoder_peeks_twice", LORVEX_NCR_DEC, LORVEX_UNICODE, 0, R"({\rtf1 &#233;})",
     R"({\rtf1 \'e9})"},
    {"run_after_undelimited_control_word_gets_its_space", LORVEX_TCVN3, LORVEX_VNI, 0,
     R"({\rtf1\b\'b8})", R"({\rtf1\b a\'f9})"},
    {"escaped_line_breaks_stay_escaped", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     R"({\rtf1 foo\'0d\'0Abar\'b8\'0d})", R"({\rtf1 foo\'0d\'0abar\'e1\'0d})"},
    {"mac_text_copied_in_its_code_page", LORVEX_TCVN3, LORVEX_UNICODE, 0, R"({\rtf1\mac \'b8})",
     R"({\rtf1\mac \'b8})"},
    {"list_level_text_copied_as_it_is", LORVEX_UNICODE, LORVEX_UNICODE, 0,
     R"({\rtf1{\leveltext\leveltemplateid1\'02\'00.{\uc1 \u59 ?};}{\levelnumbers\u2 ?;}x})",
     R"({\rtf1{\leveltext\leveltemplateid1\'02\'00.{\uc1 \u59 ?};}{\levelnumbers\u2 ?;}x})"},
    {"list_level_text_in_legacy_source", LORVEX_TCVN3, LORVEX_UTF8, 0,
     R"({\rtf1{\leveltext\'03\'00.\'b8;}\'b8})", R"({\rtf1{\leveltext\'03\'00.\'b8;}\'c3\'a1})"},
    {"viscii_capitals_below_0x20", LORVEX_VISCII, LORVEX_UNICODE, 0, R"({\rtf1 \'02\'1e})",
     R"({\rtf1 \u7858\'3f\u7924\'3f})"},
    {"vps_capitals_below_0x20", LORVEX_VPS, LORVEX_UNICODE, 0, R"({\rtf1 \'02\'1c})",
     R"({\rtf1 \u7840\'3f\u7850\'3f})"},
    {"escape_after_undelimited_control_word_needs_no_space", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     R"({\rtf1\b\'b8\~\'b8})", R"({\rtf1\b\'e1\~\'e1})"},
    {"negative_unicode_is_a_character_not_a_mark", LORVEX_VIQR, LORVEX_UNICODE, 0,
     R"({\rtf1 a\u-3913 ?b})", R"({\rtf1 a\u61623\'3fb})"},
    {"uc0_written_as_uc1", LORVEX_UNICODE, LORVEX_UNICODE, 0, R"({\rtf1\uc0\u7879 t})",
     R"({\rtf1\uc1\u7879\'3ft})"},
    {"uc2_written_as_uc1", LORVEX_UNICODE, LORVEX_UNICODE, 0, R"({\rtf1\uc2 \u7879??t})",
     R"({\rtf1\uc1 \u7879\'3ft})"},
    {"uc_in_skipped_group_kept_with_its_fallbacks", LORVEX_UNICODE, LORVEX_UNICODE, 0,
     R"({\rtf1{\xe \uc2\u7879??}x})", R"({\rtf1{\xe \uc2\u7879??}x})"},
    {"info_text_converted_dates_kept", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     R"({\rtf1{\info{\title B\'b8o c\'b8o n\'a8m}{\*\company C\'abng ty}{\creatim\yr2024\mo3})"
     R"({\nofpages2}}x})",
     R"({\rtf1{\info{\title B\'e1o c\'e1o n\u259\'3fm}{\*\company C\'f4ng ty})"
     R"({\creatim\yr2024\mo3}{\nofpages2}}x})"},
    {"info_properties_each_converted", LORVEX_VNI, LORVEX_UNICODE, 0,
     R"({\rtf1{\info{\author Vie\'e4t}{\operator Vie\'e4t}{\keywords Vie\'e4t}}})",
     R"({\rtf1{\info{\author Vi\u7879\'3ft}{\operator Vi\u7879\'3ft}{\keywords Vi\u7879\'3ft}}})"},
    {"comment_outside_info_is_not_text", LORVEX_TCVN3, LORVEX_UNICODE, 0,
     R"({\rtf1{\comment \'b8}})", R"({\rtf1{\comment \'b8}})"},

    // Characters split by formatting.
    {"uni_comp_join_across_group", LORVEX_UNI_COMP, LORVEX_UNICODE, 0, R"({\rtf1 a{\b \u769?}})",
     R"({\rtf1 \'e1{\b }})"},
    {"uni_comp_join_after_line_break_in_group", LORVEX_UNI_COMP, LORVEX_UNICODE, 0,
     "{\\rtf1 a{\\b\n\\u769?}}", "{\\rtf1 \\'e1{\\b\n}}"},
    {"vni_mark_split_by_formatting", LORVEX_VNI, LORVEX_UNICODE, 0, R"({\rtf1 a{\b \'f9}})",
     R"({\rtf1 \'e1{\b }})"},
    {"viqr_join_past_italic", LORVEX_VIQR, LORVEX_UNICODE, 0, R"({\rtf1 a\i '\i0 b})",
     R"({\rtf1 \'e1\i \i0 b})"},
    {"viqr_join_drops_mark_and_delimits_control_word", LORVEX_VIQR, LORVEX_UNICODE, 0, "a\\i'b",
     "\\'e1\\i b"},
    {"viqr_hook_above_joined", LORVEX_VIQR, LORVEX_UNICODE, 0, R"({\rtf1 a{\b ?}})",
     R"({\rtf1 \u7843\'3f{\b }})"},
    {"viqr_dd_joined", LORVEX_VIQR, LORVEX_UNICODE, 0, R"({\rtf1 d{\b d}})",
     R"({\rtf1 \u273\'3f{\b }})"},
    {"viqr_second_mark_joined", LORVEX_VIQR, LORVEX_UNICODE, 0, R"({\rtf1 a^{\b '}})",
     R"({\rtf1 \u7845\'3f{\b }})"},
    {"no_join_across_paragraph_mark", LORVEX_VIQR, LORVEX_UNICODE, 0, R"({\rtf1 a\par '})",
     R"({\rtf1 a\par '})"},
    {"no_join_across_tab", LORVEX_VNI, LORVEX_UNICODE, 0, R"({\rtf1 a\tab \'f9})",
     R"({\rtf1 a\tab })"},
    {"tcvn3_never_joins", LORVEX_TCVN3, LORVEX_UNICODE, 0, R"({\rtf1 a{\b \'b8}})",
     R"({\rtf1 a{\b \'e1}})"},
};

// Runs each row on its own. The checks do not stop the loop, so one run lists all the rows that
// fail, and the trace with the row's name is what tells them apart.
TEST(ConvertRtfTest, ConvertsTableOfDocuments) {
  for (const ConvertCase& c : kConvertCases) {
    SCOPED_TRACE(c.name);
    // The input comes before the font option here, unlike the order of the fields in the row.
    const ConvertResult got = MemConvert(c.source, c.target, c.input, c.fontOption);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.output, c.want);
  }
}

// The charsets are checked before any input is used, so a bad id must leave the input count as it
// was and still hand back an empty, terminated string.
TEST(ConvertRtfTest, CharsetWithoutCodecGivesTwoBeforeReading) {
  const std::string doc = R"({\rtf1 abc})";
  // The first five pairs have a source without a codec, the last two a target without one. Both
  // sides are needed, as each id is looked up for a different role. An id that later gains a codec
  // has to leave this list.
  const int pairs[][2] = {{7, 0}, {8, 0}, {9, 0}, {12, 0}, {-1, 0}, {20, 7}, {0, 43}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::to_string(pair[0]) + " -> " + std::to_string(pair[1]));
    std::vector<unsigned char> input(doc.begin(), doc.end());
    // Filled with a nonzero byte so that the terminator expected at output[0] can only have been
    // written by the call.
    std::vector<unsigned char> output(64, 0xAA);
    int inputLength = static_cast<int>(input.size());
    int outputSize = static_cast<int>(output.size());
    EXPECT_EQ(
        RtfMemConvert(pair[0], pair[1], input.data(), output.data(), &inputLength, &outputSize, 0),
        2);
    // The size reported counts the terminator, so an empty result is 1 and not 0.
    EXPECT_EQ(outputSize, 1);
    EXPECT_EQ(output[0], 0);
    // Still 11, the whole document. A completed conversion sets this count to 0 instead, as the
    // next test checks.
    EXPECT_EQ(inputLength, static_cast<int>(doc.size()));
  }
}

// Covers the way a caller finds the size it needs: call with too small a buffer, read the size
// from the failure, call again with that size.
TEST(ConvertRtfTest, OutputOneByteShortGivesSixWithExactSize) {
  const std::string doc = R"({\rtf1{\fonttbl{\f0 .VnTime;}}\f0 Vi\'d6t Nam {\b \'b8\'b8}\par})";
  const ConvertResult full = MemConvert(LORVEX_TCVN3, LORVEX_UNICODE, doc, 0);
  ASSERT_EQ(full.result, 0);
  const int needed = static_cast<int>(full.output.size()) + 1;  // terminator included

  std::vector<unsigned char> input(doc.begin(), doc.end());
  // The buffer really has the full size, but the call is told one byte less. A write past the
  // stated size then lands on the last 0xAA, where the check below sees it, and not in memory
  // outside the vector.
  std::vector<unsigned char> output(needed, 0xAA);
  int inputLength = static_cast<int>(input.size());
  int outputSize = needed - 1;
  EXPECT_EQ(RtfMemConvert(LORVEX_TCVN3, LORVEX_UNICODE, input.data(), output.data(), &inputLength,
                          &outputSize, 0),
            6);
  // On failure the parameter changes meaning from the capacity given to the capacity required,
  // terminator included.
  EXPECT_EQ(outputSize, needed);
  EXPECT_EQ(output[needed - 1], 0xAA) << "nothing written beyond the given size";

  // Only the input count is set again, since a call may change it. The output size is deliberately
  // left as the failed call reported it, because that value is what the second call must accept.
  inputLength = static_cast<int>(input.size());
  EXPECT_EQ(RtfMemConvert(LORVEX_TCVN3, LORVEX_UNICODE, input.data(), output.data(), &inputLength,
                          &outputSize, 0),
            0);
  EXPECT_EQ(outputSize, needed);
  // The count is what remains unread, so a completed conversion of counted input leaves 0.
  EXPECT_EQ(inputLength, 0);
  EXPECT_EQ(std::string(output.begin(), output.end() - 1), full.output);
  EXPECT_EQ(output[needed - 1], 0);
}

// A length of -1 means that the input ends at its first zero byte.
TEST(ConvertRtfTest, NulTerminatedInputConvertsAsCounted) {
  const std::string doc = R"({\rtf1 \'b8})";
  std::vector<unsigned char> input(doc.begin(), doc.end());
  input.push_back(0);
  input.push_back('x');  // beyond the terminator: never read
  std::vector<unsigned char> output(64);
  int inputLength = -1;
  int outputSize = static_cast<int>(output.size());
  EXPECT_EQ(RtfMemConvert(LORVEX_TCVN3, LORVEX_UNICODE, input.data(), output.data(), &inputLength,
                          &outputSize, 0),
            0);
  // In this mode there is no count to run down, so the -1 comes back unchanged, unlike the 0 left
  // after counted input.
  EXPECT_EQ(inputLength, -1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(output.data())), R"({\rtf1 \'e1})");
  // The text has 12 characters, so the size reported is 13 with its terminator.
  EXPECT_EQ(outputSize, static_cast<int>(std::string(R"({\rtf1 \'e1})").size()) + 1);
}

// The capitals of a .VnTimeH run belong to that run: neither the text after it nor the next
// conversion is written in capitals.
TEST(ConvertRtfTest, ACapitalsRunChangesNothingAfterIt) {
  // VIQR writes á as a' and Á as A', which makes the case visible in plain text. The closing brace
  // in the searches ties each match to the end of a run: A'} ends the group in .VnTimeH, a'} ends
  // the document. If capitals leaked out of the group, the second search would find nothing.
  const ConvertResult caps =
      MemConvert(LORVEX_TCVN3, LORVEX_VIQR,
                 R"({\rtf1{\fonttbl{\f0 .VnTime;}{\f1 .VnTimeH;}}{\f1 \'b8}\f0 \'b8})", 0);
  EXPECT_EQ(caps.result, 0);
  EXPECT_NE(caps.output.find("A'}"), std::string::npos) << caps.output;
  EXPECT_NE(caps.output.find("a'}"), std::string::npos) << caps.output;
  // No capitals font appears in this document, so a capital here could only come from the
  // conversion before it.
  const ConvertResult plain =
      MemConvert(LORVEX_TCVN3, LORVEX_VIQR, R"({\rtf1{\fonttbl{\f0 .VnTime;}}\f0 \'b8})", 0);
  EXPECT_EQ(plain.result, 0);
  EXPECT_NE(plain.output.find("a'}"), std::string::npos) << plain.output;
}

}  // namespace
}  // namespace lorvex

namespace lorvex {
namespace {

// The count must not be negative: multiplied by size() it would turn into a huge unsigned number
// and reserve would throw. Zero gives an empty string.
std::string Repeat(const std::string& piece, int count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// Only the result code is checked, not the converted text. Malformed RTF is expected to succeed
// with 0 rather than be refused.
TEST(ConvertRtfTest, MalformedInputConvertsWithinTheBuffer) {
  // Ten thousand fonts numbered 0 to 9999, with the text set in the last one, so the whole table
  // has to be kept for its font to be found.
  std::string manyFonts = R"({\rtf1{\fonttbl)";
  for (int i = 0; i < 10000; ++i) manyFonts += "{\\f" + std::to_string(i) + " .VnTimeH;}";
  manyFonts += R"(}\f9999 \'b8})";
  struct Hostile {
    const char* name;
    int source;
    std::string rtf;
  };
  // Each row strains one thing. The lookahead rows put a letter that could take a mark before
  // 20000 group openings, or before 100000 characters of an ignored group. The two \bin rows claim
  // more data than follows: 2147483647 is the largest 32-bit int, and 99999999999999 does not fit
  // in one. Others nest 200000 groups that never close, close more groups than were opened, or end
  // on a lone backslash.
  const Hostile cases[] = {
      {"unbalanced_groups", LORVEX_VIQR, "{\\rtf1 a{\\b }}}}{{{a"},
      {"lookahead_runs_to_end", LORVEX_VIQR, "{\\rtf1 a" + Repeat("{\\b ", 20000)},
      {"lookahead_over_skipped_text", LORVEX_VNI,
       "{\\rtf1 a{\\*\\foo " + Repeat("x", 100000) + "}\\'f9}"},
      {"ten_thousand_fonts", LORVEX_TCVN3, manyFonts},
      {"megabyte_font_name", LORVEX_TCVN3,
       "{\\rtf1{\\fonttbl{\\f0 " + Repeat("N", 1 << 20) + ";}}\\f0 \\'b8}"},
      {"bin_count_beyond_input", LORVEX_TCVN3, "{\\rtf1 a\\bin2147483647 {\\}"},
      {"bin_count_beyond_int", LORVEX_VIQR, "{\\rtf1 a\\bin99999999999999 xy}"},
      {"text_in_other_code_page", LORVEX_VNI, "{\\rtf1\\ansicpg1251 a{\\b \\'f9}\\u7843?}"},
      {"deep_nesting", LORVEX_UNI_COMP, Repeat("{", 200000) + "a\\u769?"},
      {"final_backslash", LORVEX_VIQR, "{\\rtf1 a\\"},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lorvex::testing::MemConvert(c.source, LORVEX_UNICODE, c.rtf, 0).result, 0);
  }
}

// A conversion starts from codecs of its own: what an earlier one left in its encoder (here the
// escape state that makes the hex-escape encoder escape digits) does not reach it.
TEST(ConvertRtfTest, NoConversionInheritsAnEarliersCodecState) {
  // The letter a is also a hex digit. Straight after an escape such as \x1EBF it would read as a
  // further digit of that escape, so the encoder has to escape it there, but nowhere else.
  const std::string digit = R"({\rtf1 a})";
  // Taken before the conversion that writes an escape, to have an output for comparison that it
  // cannot have affected.
  const ConvertResult fresh = MemConvert(LORVEX_UNICODE, LORVEX_HEX_ESCAPE, digit, 0);
  const ConvertResult escaped =
      MemConvert(LORVEX_UNICODE, LORVEX_HEX_ESCAPE, R"({\rtf1 \u7871?})", 0);
  // Makes sure that the middle conversion really wrote an escape (7871 is 1EBF in hex). Without
  // one the comparison that follows would prove nothing.
  ASSERT_NE(escaped.output.find("\\x1EBF"), std::string::npos) << escaped.output;
  EXPECT_EQ(MemConvert(LORVEX_UNICODE, LORVEX_HEX_ESCAPE, digit, 0).output, fresh.output);
  // Rules out the case where both runs agree but both have escaped the letter.
  EXPECT_EQ(fresh.output, digit);
}

// Run in a process of its own, which calls nothing before the conversion.
TEST(ConvertRtfDeathTest, ConvertsWithoutInitLorvex) {
  // In this style the child starts the test program afresh and runs just this test. The fast style
  // may fork the current process instead, and the child would inherit whatever earlier tests had
  // set up.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Failed expectations inside the child would not reach the parent, so the outcome travels as the
  // exit code: 0 only when both the result and the text are right. The block has to end in
  // std::exit, because returning from it counts as a failed death test.
  EXPECT_EXIT(
      {
        unsigned char input[] = R"({\rtf1{\fonttbl{\f0 .VnTime;}}\f0 \'b8})";
        unsigned char output[256] = {};
        int inputLength = -1;
        int outputSize = sizeof output;
        const int result = RtfMemConvert(LORVEX_TCVN3, LORVEX_UNICODE, input, output, &inputLength,
                                         &outputSize, 0);
        const std::string text(reinterpret_cast<char*>(output));
        std::exit(result == LORVEX_OK &&
                          text == R"({\rtf1{\fonttbl{\f0 Times New Roman;}}\f0 \'e1})"
                      ? 0
                      : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lorvex
