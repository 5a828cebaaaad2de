/*
 * Tests the conversion of whole Word and OpenDocument packages to Unicode, on stored sample files
 * and on small packages built in memory. Convert runs the conversion; Paragraphs reads the text
 * back through the library's own extraction, and EntryData reads single parts for what the text
 * does not show, such as font names and metadata. ExpectLossless then compares the input with the
 * output entry by entry, using Skeleton to ignore the text and font names that are meant to
 * change. The last test gives the results to LibreOffice, where it is installed.
 */
#include "office/office_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

#include "lorvex.h"
#include "office/xml_scan.h"
#include "office/zip_package.h"
#include "zip_fixture.h"

namespace lorvex {
namespace {

using testing::FixtureEntry;
using testing::MakeZip;
using testing::ReadFileBytes;
using testing::ReadZip;

std::string Fixture(const std::string& name) {
  return ReadFileBytes(std::string(LORVEX_TEST_DATA_DIR) + "/office/" + name);
}

// Splits at line feeds and drops one carriage return before each, so "a\r\nb\n" gives "a" and "b".
// A final line feed adds no empty line, so back() on an expected file is its last real line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Being a set, the result loses order and repeats: count gives 1 however often a paragraph occurs,
// and the checks say that a paragraph exists, not where.
std::set<std::string> Paragraphs(const std::string& package) {
  std::string text, reason;
  EXPECT_TRUE(ExtractPackageText(package, text, reason)) << reason;
  const std::vector<std::string> lines = Lines(text);
  return {lines.begin(), lines.end()};
}

// Gives the data of the first entry with that name, or an empty string when no entry has it.
std::string EntryData(const std::string& package, const std::string& name) {
  for (const auto& [entry, data] : ReadZip(package)) {
    if (entry == name) return data;
  }
  return {};
}

// A part's structure with its text and font names set aside: every tag as written, with the
// values of font-naming attributes blanked, every text node as "#", and the charset elements
// that a renamed font may gain left out.
class Skeleton final : public XmlHandler {
 public:
  // Keeps a reference, so the string must outlive the handler. It must also be the very text given
  // to ScanXml, because the ranges are used as offsets into it.
  explicit Skeleton(const std::string& xml) : xml_(xml) {}
  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, XmlRange tag) override {
    // depth_ counts open elements only from a charset element inwards. A charset met outside sets
    // both depth_ and skipping_ to 1; a child raises depth_ to 2, and its end brings it back to 1,
    // which is not below skipping_, so skipping goes on until the charset itself ends.
    depth_ += skipping_ > 0 || LocalName(name) == "charset" ? 1 : 0;
    if (LocalName(name) == "charset") skipping_ = depth_;
    if (skipping_ > 0) return;
    // Copies the tag piece by piece: up to a font value, then a star, then on from the end of that
    // value. The attributes have to come in document order, since this position only moves
    // forward.
    size_t at = tag.begin;
    for (const XmlAttribute& attribute : attributes) {
      static const std::set<std::string> kFontAttributes = {"ascii", "hAnsi", "eastAsia", "cs", "name",
                                                            "typeface", "font-family", "val", "font"};
      // The prefix is ignored, so val blanks w:val on every element, not only on those that name a
      // font.
      if (kFontAttributes.count(std::string(LocalName(attribute.name))) == 0) continue;
      out += xml_.substr(at, attribute.valueBegin - at) + "*";
      at = attribute.valueEnd;
    }
    out += xml_.substr(at, tag.end - at);
  }
  void EndElement(std::string_view, XmlRange tag) override {
    if (skipping_ > 0) {
      // Skipping stops when the charset element closes. An empty charset tag needs its EndElement
      // call too, or the rest of the part would be left out.
      if (--depth_ < skipping_) skipping_ = 0;
      return;
    }
    out += xml_.substr(tag.begin, tag.end - tag.begin);
  }
  void Text(std::string_view, XmlRange) override {
    // The wording is dropped, but a text node that appears or disappears still changes the
    // skeleton.
    if (skipping_ == 0) out += "#";
  }
  std::string out;

 private:
  const std::string& xml_;
  int depth_ = 0;
  int skipping_ = 0;
};

// Two parts can be compared through this string: they are equal when they differ only in what
// Skeleton blanks or leaves out.
std::string SkeletonOf(const std::string& xml) {
  Skeleton skeleton(xml);
  std::string error;
  EXPECT_TRUE(ScanXml(xml, skeleton, error)) << error;
  return skeleton.out;
}

// Same entries in the same order; an unchanged entry byte for byte (local header and data), a
// changed one an XML part equal to the original once text and font names are set aside.
void ExpectLossless(const std::string& before, const std::string& after) {
  ZipPackage in, out;
  std::string error;
  ASSERT_TRUE(ReadZipPackage(before, in, error)) << error;
  ASSERT_TRUE(ReadZipPackage(after, out, error)) << error;
  const auto readIn = ReadZip(before);
  const auto readOut = ReadZip(after);
  // The loop uses one index for both readers' lists, so the sizes are settled before anything is
  // indexed.
  ASSERT_EQ(readOut.size(), readIn.size());
  ASSERT_EQ(out.entries.size(), in.entries.size());
  for (size_t i = 0; i < in.entries.size(); ++i) {
    SCOPED_TRACE(in.entries[i].name);
    ASSERT_EQ(out.entries[i].name, in.entries[i].name);
    // fileOrder holds indexes into entries by position in the file, so this checks the physical
    // order on top of the order of the entry list.
    EXPECT_EQ(out.fileOrder[i], in.fileOrder[i]);
    const ZipEntry& a = in.entries[i];
    const ZipEntry& b = out.entries[i];
    // The unpacked data decides which rule applies. When it is equal, the raw spans must be equal
    // as well, so an untouched entry that was merely compressed again would fail.
    if (readIn[i].second == readOut[i].second) {
      // Each package uses its own offsets, because a converted part of another length shifts the
      // entries behind it.
      EXPECT_EQ(after.substr(b.localOffset, b.spanEnd - b.localOffset),
                before.substr(a.localOffset, a.spanEnd - a.localOffset));
    } else {
      EXPECT_EQ(SkeletonOf(readOut[i].second), SkeletonOf(readIn[i].second));
    }
  }
}

// The target is Unicode throughout these tests; only the source charset and the force option vary.
PackageOutcome Convert(int source, const std::string& input, std::string& output, bool force = false) {
  PackageOptions options;
  options.force = force;
  return ConvertPackage(source, LORVEX_UNICODE, input, options, output);
}

TEST(OfficeConvertTest, ConvertsEveryPartOfAWordDocumentLosslessly) {
  const std::string input = Fixture("legacy.docx");
  std::string output;
  const PackageOutcome outcome = Convert(LORVEX_AUTO, input, output);
  ASSERT_EQ(outcome.status, PackageStatus::Converted) << outcome.reason;
  EXPECT_EQ(outcome.kind, PackageKind::Word);
  EXPECT_EQ(outcome.detection.verdict, Verdict::Mixed);  // TCVN3 and VNI fonts

  const std::set<std::string> paragraphs = Paragraphs(output);
  std::vector<std::string> expected = Lines(Fixture("expected_docx.txt"));
  // The title is not part of the body text, so it is taken off the list and looked for in the core
  // properties instead.
  const std::string title = expected.back();  // the core properties' title
  expected.pop_back();
  for (const std::string& line : expected) EXPECT_EQ(paragraphs.count(line), 1u) << line;
  EXPECT_NE(EntryData(output, "docProps/core.xml").find("<dc:title>" + title + "</dc:title>"), std::string::npos);
  EXPECT_NE(EntryData(output, "docProps/app.xml").find("<Company>C\xC3\xB4ng ty S\xC3\xA1" "ch</Company>"),
            std::string::npos);

  // Field codes stay as they were; the legacy fonts are renamed wherever they are named.
  const std::string document = EntryData(output, "word/document.xml");
  // U+00B8 is á when read as TCVN3, so finding it unchanged shows that the field code was not
  // taken for text.
  EXPECT_NE(document.find("HYPERLINK \"http://a.vn/\xC2\xB8\""), std::string::npos);
  for (const char* part : {"word/document.xml", "word/styles.xml", "word/fontTable.xml", "word/theme/theme1.xml"}) {
    SCOPED_TRACE(part);
    const std::string xml = EntryData(output, part);
    EXPECT_EQ(xml.find(".VnTime"), std::string::npos);
    EXPECT_EQ(xml.find("VNI-Times"), std::string::npos);
  }
  const std::string fonts = EntryData(output, "word/fontTable.xml");
  // The first match of the whole pair has to start at the last charset element of the part, so the
  // pair occurs exactly once, after any other charset.
  EXPECT_EQ(fonts.find("<w:charset w:val=\"00\"/><w:family w:val=\"auto\"/>"), fonts.rfind("<w:charset")) << fonts;
  ExpectLossless(input, output);

  // Converted again, nothing is left to change.
  std::string again;
  // The second pass takes the first one's output as its input. Unchanged comes with an empty
  // output, so a caller who wants a copy has to use the input itself.
  EXPECT_EQ(Convert(LORVEX_AUTO, output, again).status, PackageStatus::Unchanged);
  EXPECT_TRUE(again.empty());
}

TEST(OfficeConvertTest, NamedSourceConvertsOnlyItsOwnFonts) {
  // The document mixes TCVN3 and VNI fonts, so naming one source must convert that part of the
  // text and leave the rest.
  const std::string input = Fixture("legacy.docx");
  std::string output;
  ASSERT_EQ(Convert(LORVEX_TCVN3, input, output).status, PackageStatus::Converted);
  const std::set<std::string> paragraphs = Paragraphs(output);
  EXPECT_EQ(paragraphs.count("\xC4\x90\xE1\xBB\x99" "c l\xE1\xBA\xADp \xE2\x80\x93 T\xE1\xBB\xB1 do \xE2\x80\x93 H\xE1\xBA\xA1nh ph\xC3\xBA" "c"), 1u);
  EXPECT_EQ(paragraphs.count("caf\xC3\xA9 Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t \xC4\x91\xC3\xA3 l\xC3\xA0 Unicode"), 1u);
  // The VNI text and its font are another charset's: left alone.
  EXPECT_NE(EntryData(output, "word/document.xml").find("VNI-Times"), std::string::npos);

  // A Unicode document named as TCVN3 is refused unless forced.
  std::string unicode = output;
  std::string refused;
  // The smallest package that is taken for a Word document here: a content type, the relationship
  // that leads to the main part, and one run in Arial whose text is already Unicode.
  const std::string onlyUnicode = MakeZip({
      {"[Content_Types].xml", "<Types><Default ContentType=\"wordprocessingml\"/></Types>"},
      {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Type=\"http://x/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
      {"word/document.xml", "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                            "<w:body><w:p><w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/></w:rPr>"
                            "<w:t>Vi\xE1\xBB\x87t</w:t></w:r></w:p></w:body></w:document>"},
  });
  PackageOutcome outcome = Convert(LORVEX_TCVN3, onlyUnicode, refused);
  EXPECT_EQ(outcome.status, PackageStatus::SourceMismatch);
  EXPECT_EQ(outcome.mismatch, SourceMismatch::AlreadyUnicode);
  EXPECT_TRUE(refused.empty());
  // With the source detected instead of named there is no claim to contradict, so the same
  // document counts as unchanged, not as a mismatch.
  EXPECT_EQ(Convert(LORVEX_AUTO, onlyUnicode, refused).status, PackageStatus::Unchanged);
}

// A minimal Word package around a body and styles.
std::string WordPackage(const std::string& body, const std::string& styles = "",
                        const std::string& fontTable = "") {
  const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  std::vector<FixtureEntry> entries = {
      {"[Content_Types].xml", "<Types><Default ContentType=\"wordprocessingml\"/></Types>"},
      {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Type=\"http://x/officeDocument\" Target=\"/word/document.xml\"/></Relationships>"},
      {"word/document.xml", "<w:document " + w + "><w:body>" + body + "</w:body></w:document>"},
  };
  if (!styles.empty()) entries.push_back({"word/styles.xml", "<w:styles " + w + ">" + styles + "</w:styles>"});
  if (!fontTable.empty()) entries.push_back({"word/fontTable.xml", "<w:fonts " + w + ">" + fontTable + "</w:fonts>"});
  return MakeZip(entries);
}

// Both arguments go into the XML as they are, so the text must already be escaped where it needs
// it.
std::string WordRun(const std::string& properties, const std::string& text) {
  return "<w:r><w:rPr>" + properties + "</w:rPr><w:t>" + text + "</w:t></w:r>";
}

// Every case holds the same TCVN3 text, and the result tells which font was found for the run:
// "Việt" means .VnTime was in force, the unchanged text means another font was.
TEST(OfficeConvertTest, ResolvesEachRunsFontAsWordDoes) {
  // "Việt" in TCVN3 is "Vi\xd6t": U+00D6 in the text.
  const std::string tcvn3 = "Vi\xC3\x96t";
  const std::string viet = "Vi\xE1\xBB\x87t";
  const std::string vnTime = "<w:rFonts w:ascii=\".VnTime\" w:hAnsi=\".VnTime\"/>";
  // Names .VnTime only for complex script. The two cases that use it differ in a single <w:rtl/>,
  // which makes the run take its font from that slot and so be converted.
  const std::string arial = "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\".VnTime\"/>";
  struct Case {
    const char* name;
    std::string body;
    std::string styles;
    std::string fontTable;
    std::string want;  // the paragraph's text after conversion from TCVN3
  };
  // In based_on_loop the styles A and B are based on each other, so the search has to end and
  // still find the font that B sets. In symbol_font_bytes the character is U+F0D6, the byte D6
  // moved into the private use area as symbol fonts do; it converts like U+00D6. The tab case
  // expects "a" directly followed by the word: the run with the tab adds nothing to the extracted
  // paragraph.
  const Case cases[] = {
      {"direct", "<w:p>" + WordRun(vnTime, tcvn3) + "</w:p>", "", "", viet},
      {"character_style", "<w:p>" + WordRun("<w:rStyle w:val=\"C\"/>", tcvn3) + "</w:p>",
       "<w:style w:type=\"character\" w:styleId=\"C\"><w:rPr>" + vnTime + "</w:rPr></w:style>", "", viet},
      {"based_on_loop",
       "<w:p><w:pPr><w:pStyle w:val=\"A\"/></w:pPr>" + WordRun("", tcvn3) + "</w:p>",
       "<w:style w:type=\"paragraph\" w:styleId=\"A\"><w:basedOn w:val=\"B\"/></w:style>"
       "<w:style w:type=\"paragraph\" w:styleId=\"B\"><w:basedOn w:val=\"A\"/><w:rPr>" + vnTime + "</w:rPr></w:style>",
       "", viet},
      {"table_style",
       "<w:tbl><w:tblPr><w:tblStyle w:val=\"T\"/></w:tblPr><w:tr><w:tc><w:p>" + WordRun("", tcvn3) +
           "</w:p></w:tc></w:tr></w:tbl>",
       "<w:style w:type=\"table\" w:styleId=\"T\"><w:rPr>" + vnTime + "</w:rPr></w:style>", "", viet},
      {"doc_defaults", "<w:p>" + WordRun("", tcvn3) + "</w:p>",
       "<w:docDefaults><w:rPrDefault><w:rPr>" + vnTime + "</w:rPr></w:rPrDefault></w:docDefaults>", "", viet},
      {"direct_beats_style",
       "<w:p><w:pPr><w:pStyle w:val=\"P\"/></w:pPr>" + WordRun("<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>", tcvn3) + "</w:p>",
       "<w:style w:type=\"paragraph\" w:styleId=\"P\"><w:rPr>" + vnTime + "</w:rPr></w:style>", "", tcvn3},
      {"complex_script_slot", "<w:p>" + WordRun(arial + "<w:rtl/>", tcvn3) + "</w:p>", "", "", viet},
      {"hansi_slot_only", "<w:p>" + WordRun(arial, tcvn3) + "</w:p>", "", "", tcvn3},
      {"symbol_font_bytes", "<w:p>" + WordRun(vnTime, "Vi\xEF\x83\x96t") + "</w:p>", "", "", viet},
      {"unlisted_symbol_font", "<w:p>" + WordRun("<w:rFonts w:ascii=\"Wingdings\" w:hAnsi=\"Wingdings\"/>", tcvn3) + "</w:p>",
       "", "<w:font w:name=\"Wingdings\"><w:charset w:val=\"02\"/></w:font>", tcvn3},
      {"tab_breaks_nothing_else", "<w:p>" + WordRun(vnTime, "a") + "<w:r><w:tab/></w:r>" + WordRun(vnTime, tcvn3) + "</w:p>",
       "", "", "a" + viet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = WordPackage(c.body, c.styles, c.fontTable);
    std::string output;
    // Forced, because some cases hold no text in a TCVN3 font and a named source could otherwise
    // be refused. Those cases may end unchanged, so only Failed is ruled out.
    const PackageOutcome outcome = Convert(LORVEX_TCVN3, input, output, true);
    ASSERT_NE(outcome.status, PackageStatus::Failed) << outcome.reason;
    // An unchanged document gives no output, and its text is then read from the input.
    const std::set<std::string> paragraphs = Paragraphs(output.empty() ? input : output);
    EXPECT_EQ(paragraphs.count(c.want), 1u) << *paragraphs.begin();
  }
}

TEST(OfficeConvertTest, ReportsBadPackagesAndWritesNothing) {
  // The run is closed while its text element is still open, so the zip is sound and the error lies
  // in the XML of one part.
  const std::string malformed = WordPackage("<w:p><w:r><w:t>open</w:r></w:p>");
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // The reasons are fragments to be found in the message, so its wording may grow around them. The
  // ole case carries the signature of a compound file, the container in which Office stores an
  // encrypted document, which explains the expected words.
  const Case cases[] = {
      {"text", "plain text, not a package", "not a zip package"},
      {"ole", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(2000, '\0'), "password-protected"},
      {"other_zip", MakeZip({{"readme.txt", "hello"}}), "not a Word or OpenDocument"},
      {"malformed_part", malformed, "word/document.xml: line 1"},
      {"traversal", MakeZip({{"../../etc/passwd", "x"}}), "points outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with content so that the check below proves a failed conversion empties the output,
    // rather than leaving the caller's old bytes there.
    std::string output = "stale";
    const PackageOutcome outcome = Convert(LORVEX_AUTO, c.bytes, output);
    EXPECT_EQ(outcome.status, PackageStatus::Failed);
    EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
    EXPECT_TRUE(output.empty());
    // DetectPackage must find no kind in the other inputs. The malformed case is left out because
    // its package still has the form of a Word document.
    if (std::string(c.name) != "malformed_part") {
      EXPECT_EQ(DetectPackage(c.bytes), PackageKind::None);
    }
  }
  // Only fonts that say nothing: the charset is not shown.
  std::string output;
  // The package is well formed, but the font Foo points to no charset. That is reported with a
  // status of its own, apart from Failed.
  EXPECT_EQ(Convert(LORVEX_AUTO, WordPackage("<w:p>" + WordRun("<w:rFonts w:ascii=\"Foo\" w:hAnsi=\"Foo\"/>", "abc") + "</w:p>"), output).status,
            PackageStatus::NotRecognised);
}

TEST(OfficeConvertTest, ConvertsOpenDocumentText) {
  // The last line is the document's title and belongs to the metadata. The loop below stops one
  // short of it, and the packaged file is checked for it in meta.xml.
  const std::vector<std::string> expected = Lines(Fixture("expected_odt.txt"));
  for (const char* name : {"legacy.odt", "legacy.fodt"}) {
    SCOPED_TRACE(name);
    const std::string input = Fixture(name);
    if (input.empty()) continue;  // the flat file is LibreOffice's, made where it is installed
    std::string output;
    const PackageOutcome outcome = Convert(LORVEX_AUTO, input, output);
    ASSERT_EQ(outcome.status, PackageStatus::Converted) << outcome.reason;
    const std::set<std::string> paragraphs = Paragraphs(output);
    for (size_t i = 0; i + 1 < expected.size(); ++i) EXPECT_EQ(paragraphs.count(expected[i]), 1u) << expected[i];
    // The font faces' families are renamed; their style:name, a key like a style's, stays.
    const bool packaged = std::string(name) == "legacy.odt";
    // Font faces can be declared in either part of a package, so both are searched as one string;
    // the flat file is a single XML document already.
    const std::string xml = packaged ? EntryData(output, "styles.xml") + EntryData(output, "content.xml") : output;
    EXPECT_EQ(xml.find("font-family=\".VnTime\""), std::string::npos);
    // The new family name contains spaces, so it is put in single quotes inside the attribute
    // value.
    EXPECT_NE(xml.find("font-family=\"'Times New Roman'\""), std::string::npos);
    if (packaged) {
      EXPECT_EQ(DetectPackage(input), PackageKind::OpenDocument);
      EXPECT_NE(EntryData(output, "meta.xml").find(expected.back()), std::string::npos);
      ZipPackage package;
      std::string error;
      ASSERT_TRUE(ReadZipPackage(output, package, error)) << error;
      // OpenDocument wants the mimetype entry first in the file and stored without compression, so
      // that a program can recognise the type from the first bytes. A rewritten package has to
      // keep both.
      EXPECT_EQ(package.entries[package.fileOrder[0]].name, "mimetype");
      EXPECT_EQ(package.entries[package.fileOrder[0]].method, 0);
      ExpectLossless(input, output);
    } else {
      EXPECT_EQ(DetectPackage(input), PackageKind::FlatOpenDocument);
    }
  }
}

// LibreOffice reads each converted document back as text: the Vietnamese of the body is there.
TEST(OfficeConvertTest, LibreOfficeReadsTheConvertedDocuments) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                     ("lorvex-office-" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  struct Document {
    const char* input;
    const char* copy;
    const char* expected;
    size_t bodyLines;  // the expected lines that are body text
  };
  // The body lines have to come first in each expected file, since only that many are compared.
  // The copies need different stems as well: word.txt and text.txt land in the same directory.
  const Document documents[] = {{"legacy.docx", "word.docx", "expected_docx.txt", 7},
                                {"legacy.odt", "text.odt", "expected_odt.txt", 5}};
  // One run of soffice converts all the documents. The loop below writes the copies and adds their
  // names, and the command is started only after it. The cd makes the text files appear in the
  // work directory, and the separate profile keeps a running LibreOffice out of it.
  std::string command = "cd '" + work.string() + "' && soffice -env:UserInstallation=file://" + work.string() +
                        "/profile --headless --convert-to txt:Text";
  for (const Document& document : documents) {
    std::string output;
    ASSERT_EQ(Convert(LORVEX_AUTO, Fixture(document.input), output).status, PackageStatus::Converted);
    std::ofstream(work / document.copy, std::ios::binary) << output;
    command += std::string(" ") + document.copy;
  }
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0);
  for (const Document& document : documents) {
    SCOPED_TRACE(document.input);
    const std::string stem = std::filesystem::path(document.copy).stem().string();
    const std::vector<std::string> read = Lines(ReadFileBytes((work / (stem + ".txt")).string()));
    const std::set<std::string> lines(read.begin(), read.end());
    const std::vector<std::string> expected = Lines(Fixture(document.expected));
    for (size_t i = 0; i < document.bodyLines; ++i) {
      std::string line = expected[i];
      // rfind with position 0 tests for a prefix. The three bytes are the UTF-8 byte order mark,
      // which may stand before the first line of either file, so it is taken off the expected line
      // and the line read back is looked for with and without it.
      if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
      bool found = lines.count(line) > 0 || lines.count("\xEF\xBB\xBF" + line) > 0;
      EXPECT_TRUE(found) << line;
    }
  }
  std::filesystem::remove_all(work);
}

}  // namespace
}  // namespace lorvex
