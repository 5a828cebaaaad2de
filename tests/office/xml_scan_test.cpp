/*
 * Checks that XML can be edited by replacing byte ranges while everything around them stays
 * exactly as written. ScanXml calls a small handler with decoded text and source positions, the
 * handler records replacements in an XmlSplice, and Apply then builds the new text from the
 * original string. A second test feeds in documents that the scan has to refuse with an error.
 */
#include "office/xml_scan.h"

#include <gtest/gtest.h>

namespace lorvex {
namespace {

constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Upper-cases every text node of w:t and renames every w:ascii value to "X", by splices.
class Upcase final : public XmlHandler {
 public:
  // Keeps a reference only, so the splice must outlive the handler.
  explicit Upcase(XmlSplice& splice) : splice_(splice) {}
  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes,
                    XmlRange) override {
    // The prefix is not compared, only the namespace and the local name, so x:unknown does not
    // count although the w:t inside it does.
    inText_ = InNamespace(name, kW) && LocalName(name) == "t";
    for (const XmlAttribute& attribute : attributes) {
      if (InNamespace(attribute.name, kW) && LocalName(attribute.name) == "ascii") {
        // The range lies between the quotes, so the original quote marks stay; the new value is
        // escaped to suit them and appears as X&amp;Y.
        splice_.Replace({attribute.valueBegin, attribute.valueEnd}, EscapeXmlAttribute("X&Y", attribute.quote));
      }
    }
  }
  void EndElement(std::string_view, XmlRange) override { inText_ = false; }
  void Text(std::string_view text, XmlRange raw) override {
    if (!inText_) return;
    std::string upper(text);
    // Shifts only a to z, for example 97 to 65; the bytes of other characters stay as they are.
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    // The raw range covers the source form of the text. That is why the CDATA section gives way to
    // escaped text and the reference &#x64;, decoded to d, ends up as D.
    splice_.Replace(raw, EscapeXmlText(upper));
  }

 private:
  XmlSplice& splice_;
  bool inText_ = false;
};

TEST(XmlScanTest, SplicesOnlyTextAndAttributeValues) {
  // The line ending, mixed quotes, uneven spaces and comment are deliberate: writing the document
  // out anew instead of splicing would lose some of them.
  const std::string xml =
      "<?xml version=\"1.0\" standalone='yes'?>\r\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:x='urn:x'  x:keep = 'k' >\n"
      "<!-- a comment --><x:unknown a=\"1\"><w:t>kept</w:t></x:unknown>"
      "<w:r><w:rFonts  w:hAnsi='H'   w:ascii='.VnTime'/><w:t xml:space=\"preserve\">a&amp;b"
      "<![CDATA[<c>]]>&#x64;</w:t><w:t/></w:r></w:document>";
  XmlSplice splice;
  Upcase handler(splice);
  std::string error;
  ASSERT_TRUE(ScanXml(xml, handler, error)) << error;
  // The recorded positions are offsets into this very string, so Apply must be given the same text
  // that was scanned.
  EXPECT_EQ(splice.Apply(xml),
            "<?xml version=\"1.0\" standalone='yes'?>\r\n"
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
            "xmlns:x='urn:x'  x:keep = 'k' >\n"
            "<!-- a comment --><x:unknown a=\"1\"><w:t>KEPT</w:t></x:unknown>"
            "<w:r><w:rFonts  w:hAnsi='H'   w:ascii='X&amp;Y'/><w:t xml:space=\"preserve\">A&amp;B"
            "&lt;C&gt;D</w:t><w:t/></w:r></w:document>");
}

TEST(XmlScanTest, RefusesMalformedXmlAndDoctypes) {
  // Besides broken nesting, the list holds a repeated attribute, an undefined entity, a document
  // type with its own entity, empty input and a second root element.
  const char* cases[] = {
      "<a><b></a>",
      "<a>",
      "<a x='1' x='2'/>",
      "<a>&undefined;</a>",
      "<!DOCTYPE a [<!ENTITY e \"eeeeeeee\">]><a>&e;&e;</a>",
      "",
      "<a/><b/>",
  };
  for (const char* xml : cases) {
    SCOPED_TRACE(xml);
    XmlSplice splice;
    Upcase handler(splice);
    std::string error;
    EXPECT_FALSE(ScanXml(xml, handler, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace lorvex
