/*
 * Checks the conversion of PowerPoint packages from legacy Vietnamese fonts to Unicode, above all
 * which font a run has when it names none itself. Small string builders assemble a deck in memory,
 * whose slide leads through relationship parts to a layout, a master and a theme. The tests zip
 * it, run ConvertPackage, unzip the result and compare the parts. Others convert a stored deck
 * that LibreOffice reads back, resolve relationship paths and feed in a broken slide. The
 * in-memory tests pick entries by position, so the order of the built list matters.
 */
#include "office/presentation_convert.h"

#include "office/office_convert.h"

#include <gtest/gtest.h>

#include <map>

#include "lorvex.h"
#include "libreoffice_read.h"
#include "zip_fixture.h"

namespace lorvex {
namespace {

using testing::FixtureEntry;
using testing::MakeZip;
using testing::ReadZip;

// These declarations go on the root element of the built parts; without them the a: and p:
// prefixes would be unbound.
const std::string kA = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";
const std::string kP = "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

// Builds a relationships part with a single link. The type is only the last segment of the type
// URL, and the target is relative to the part that owns the link.
std::string Rels(const std::string& type, const std::string& target) {
  return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
         type + "\" Target=\"" + target + "\"/></Relationships>";
}

// An empty placeholder makes a plain text box, which has no layout or master shape to inherit
// from. The list style is where a layout sets its own fonts per level.
std::string Shape(const std::string& placeholder, const std::string& listStyle, const std::string& paragraphs) {
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"s\"/><p:cNvSpPr/><p:nvPr>" + placeholder +
         "</p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle>" + listStyle + "</a:lstStyle>" +
         paragraphs + "</p:txBody></p:sp>";
}

// Only a master gets text styles: titles point to the theme's major font (+mj-lt), body level 1 to
// the minor font (+mn-lt), and body level 2 names Arial outright.
std::string Part(const std::string& root, const std::string& inner) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<p:" + root + " " + kA + " " + kP +
         "><p:cSld><p:spTree>" + inner + "</p:spTree></p:cSld>" +
         (root == "sldMaster" ? "<p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr><a:latin typeface=\"+mj-lt\"/>"
                                "</a:defRPr></a:lvl1pPr></p:titleStyle><p:bodyStyle><a:lvl1pPr><a:defRPr>"
                                "<a:latin typeface=\"+mn-lt\"/></a:defRPr></a:lvl1pPr><a:lvl2pPr><a:defRPr>"
                                "<a:latin typeface=\"Arial\"/></a:defRPr></a:lvl2pPr></p:bodyStyle><p:otherStyle/>"
                                "</p:txStyles>"
                              : "") +
         "</p:" + root + ">";
}

// A presentation whose text inherits its fonts from every level: the theme's major and minor
// fonts through the master's text styles, a layout's list style, direct run fonts.
std::vector<FixtureEntry> Presentation() {
  // The two theme fonts differ so that a test can tell them apart: the major one, .VnTimeH, shows
  // capitals, and the minor one, .VnTime, keeps the case.
  const std::string theme =
      "<a:theme " + kA + " name=\"t\"><a:themeElements><a:fontScheme name=\"f\"><a:majorFont><a:latin "
      "typeface=\".VnTimeH\"/><a:ea typeface=\"\"/></a:majorFont><a:minorFont><a:latin typeface=\".VnTime\"/>"
      "</a:minorFont></a:fontScheme></a:themeElements></a:theme>";
  const std::string master = Part("sldMaster", Shape("<p:ph type=\"title\"/>", "", "") +
                                                   Shape("<p:ph type=\"body\" idx=\"1\"/>", "", ""));
  // Only level 1 is overridden, so a level 2 paragraph in the same placeholder still falls through
  // to the master's Arial.
  const std::string layout =
      Part("sldLayout", Shape("<p:ph type=\"body\" idx=\"1\"/>",
                              "<a:lvl1pPr><a:defRPr><a:latin typeface=\"VNI-Times\"/></a:defRPr></a:lvl1pPr>", ""));
  const std::string slide = Part(
      "sld",
      Shape("<p:ph type=\"title\"/>", "", "<a:p><a:r><a:rPr lang=\"vi\"/><a:t>c\u00e9ng h\u00dfa</a:t></a:r></a:p>") +
          Shape("<p:ph idx=\"1\"/>", "",
                "<a:p><a:r><a:t>Ha\u00f8 No\u00e4i</a:t></a:r></a:p>"
                "<a:p><a:pPr lvl=\"1\"/><a:r><a:t>caf\u00e9</a:t></a:r></a:p>"
                "<a:p><a:r><a:rPr><a:latin typeface=\".VnTime\"/></a:rPr><a:t>Tr\u00a9n tr\u00e4ng</a:t></a:r>"
                "<a:r><a:rPr><a:latin typeface=\"Arial\"/></a:rPr><a:t> C\u00e0 ph\u00ea</a:t></a:r></a:p>") +
          Shape("", "", "<a:p><a:r><a:t>H\u00b5 N\u00e9i</a:t></a:r><a:br/><a:fld type=\"slidenum\"><a:t>1</a:t></a:fld></a:p>"));
  // Tests address this list by index: entry 2 is the slide and entry 6 the master. Adding or
  // moving entries means changing those numbers.
  return {
      {"[Content_Types].xml", "<Types/>"},
      {"ppt/presentation.xml", "<p:presentation " + kP + " " + kA + "><p:defaultTextStyle/></p:presentation>"},
      {"ppt/slides/slide1.xml", slide},
      {"ppt/slides/_rels/slide1.xml.rels", Rels("slideLayout", "../slideLayouts/slideLayout1.xml")},
      {"ppt/slideLayouts/slideLayout1.xml", layout},
      {"ppt/slideLayouts/_rels/slideLayout1.xml.rels", Rels("slideMaster", "../slideMasters/slideMaster1.xml")},
      {"ppt/slideMasters/slideMaster1.xml", master},
      {"ppt/slideMasters/_rels/slideMaster1.xml.rels", Rels("theme", "../theme/theme1.xml")},
      {"ppt/theme/theme1.xml", theme},
      {"docProps/core.xml", "<cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\"><dc:title>H\u00b5 N\u00e9i</dc:title>"
                            "</cp:coreProperties>"},
  };
}

TEST(PresentationConvertTest, RunsTakeTheFontsTheyInherit) {
  const std::vector<FixtureEntry> entries = Presentation();
  std::string out;
  const PackageOutcome outcome = ConvertPackage(LORVEX_AUTO, LORVEX_UNICODE, MakeZip(entries), {}, out);
  ASSERT_EQ(outcome.status, PackageStatus::Converted) << outcome.reason;
  EXPECT_EQ(outcome.kind, PackageKind::Presentation);
  std::map<std::string, std::string> parts;
  const auto read = ReadZip(out);
  // This must stop the test on a mismatch, because the loop below uses the same index for both
  // lists.
  ASSERT_EQ(read.size(), entries.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].first, entries[i].name);
    parts[read[i].first] = read[i].second;
  }
  const std::string& slide = parts["ppt/slides/slide1.xml"];
  // The source run is lower case, so the capitals show that the title took the major font and not
  // the minor one.
  EXPECT_NE(slide.find("<a:t>CỘNG HÒA</a:t>"), std::string::npos) << slide;        // master title: theme major, capitals
  EXPECT_NE(slide.find("<a:t>Hà Nội</a:t></a:r></a:p><a:p><a:pPr"), std::string::npos);  // layout's VNI font
  EXPECT_NE(slide.find("<a:t>caf\u00e9</a:t>"), std::string::npos);                // level 2: Arial
  // Two runs of one paragraph: the one naming .VnTime has both its font and its text changed,
  // while the Arial run beside it keeps both.
  EXPECT_NE(slide.find("<a:latin typeface=\"Times New Roman\"/></a:rPr><a:t>Trân trọng</a:t>"), std::string::npos);
  EXPECT_NE(slide.find("<a:latin typeface=\"Arial\"/></a:rPr><a:t> C\u00e0 ph\u00ea</a:t>"), std::string::npos);
  EXPECT_NE(slide.find("<a:t>Hà Nội</a:t></a:r><a:br/>"), std::string::npos);     // a text box: theme minor
  // The search has no closing quote, so it covers .VnTime and .VnTimeH alike.
  EXPECT_EQ(parts["ppt/theme/theme1.xml"].find(".VnTime"), std::string::npos);
  EXPECT_NE(parts["ppt/slideLayouts/slideLayout1.xml"].find("typeface=\"Times New Roman\""), std::string::npos);
  // Two legacy charsets: the title, which names no font, is read in the one with the most text.
  EXPECT_NE(parts["docProps/core.xml"].find("<dc:title>Hà Nội</dc:title>"), std::string::npos);
  // The master names its legacy fonts only through the theme references, and Arial needs no
  // renaming, so the part must stay identical.
  EXPECT_EQ(parts["ppt/slideMasters/slideMaster1.xml"], entries[6].data);

  // Converting the result again must find nothing left to do; otherwise a second run could garble
  // text that is already Unicode.
  std::string again;
  EXPECT_EQ(ConvertPackage(LORVEX_AUTO, LORVEX_UNICODE, out, {}, again).status, PackageStatus::Unchanged);
}

// A deck LibreOffice saved, converted and read back by LibreOffice: the intended Unicode text in
// the renamed fonts, the Unicode run as it was.
TEST(PresentationConvertTest, LibreOfficeReadsTheConvertedDeck) {
  const std::string input = testing::ReadFileBytes(LORVEX_TEST_DATA_DIR "/office/legacy_deck.pptx");
  std::string out;
  const PackageOutcome outcome = ConvertPackage(LORVEX_TCVN3, LORVEX_UNICODE, input, {}, out);
  ASSERT_EQ(outcome.status, PackageStatus::Converted) << outcome.reason;
  const auto before = ReadZip(input);
  const auto after = ReadZip(out);
  // The loop indexes both lists up to the input's size, so a difference here has to end the test.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].first, before[i].first);
    if (before[i].first == "docProps/core.xml") {
      EXPECT_NE(after[i].second.find("<dc:title>Hà Nội</dc:title>"), std::string::npos);
    } else if (before[i].first != "ppt/slides/slide1.xml") {
      // In this deck only the slide and the document properties may change; the theme, master and
      // layouts must match byte for byte.
      EXPECT_EQ(after[i].second, before[i].second) << before[i].first;
    }
  }
  if (!testing::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  const std::string flat = testing::LibreOfficeSave(out, "pptx", "fodp", "fodp");
  // Stops on an empty result, for which the final check that no .VnTime is left would hold without
  // proving anything.
  ASSERT_FALSE(flat.empty());
  for (const char* text : {">CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM<", ">Kính gửi: Ông Nguyễn Văn An,<",
                           ">Trân trọng cảm ơn. <", ">Cà phê sữa đá<"}) {
    EXPECT_NE(flat.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(flat.find(".VnTime"), std::string::npos);
}

TEST(PresentationConvertTest, ResolvesRelationshipTargets) {
  // The target starts from the directory of the owning part: from ppt/slides, one step up gives
  // ppt, and the rest is appended.
  EXPECT_EQ(RelationshipTarget("ppt/slides/slide1.xml", "../slideLayouts/slideLayout2.xml"),
            "ppt/slideLayouts/slideLayout2.xml");
  // A leading slash means the package root, and the slash is dropped because entry names carry
  // none.
  EXPECT_EQ(RelationshipTarget("ppt/slides/slide1.xml", "/ppt/media/a.png"), "ppt/media/a.png");
  // Three steps up from ppt/slides is one more than there are directories; the extra step is
  // ignored and the path stays at the root.
  EXPECT_EQ(RelationshipTarget("ppt/slides/slide1.xml", "./../../../x.xml"), "x.xml");
}

TEST(PresentationConvertTest, ReportsMalformedParts) {
  std::vector<FixtureEntry> broken = Presentation();
  // Replaces the slide with XML whose elements are never closed.
  broken[2].data = "<p:sld><a:t>";
  std::string out;
  const PackageOutcome outcome = ConvertPackage(LORVEX_AUTO, LORVEX_UNICODE, MakeZip(broken), {}, out);
  EXPECT_EQ(outcome.status, PackageStatus::Failed);
  // Only the start of the message is compared, the part name and line, so the wording that follows
  // is free to change.
  EXPECT_EQ(outcome.reason.rfind("ppt/slides/slide1.xml: line 1", 0), 0u) << outcome.reason;
  // A failed conversion must not hand back a partial package.
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace lorvex
