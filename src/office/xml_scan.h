// An XML part read by expat with the byte place of every tag, text node and attribute value, and
// the edits made to it as splices: a part is written back as its own bytes with only the
// replaced ranges changed, so declarations, namespace prefixes, attribute order and quoting,
// entities, whitespace and unknown elements stay exactly as they were.
//
// Usage:
//   class Fonts final : public XmlHandler { ... };  // records splice.Replace(...) as it reads
//   XmlSplice splice;
//   std::string error;
//   if (!ScanXml(xml, handler, error)) report(error);   // malformed XML: "line 3: mismatched tag"
//   std::string edited = splice.Apply(xml);
#ifndef LORVEX_OFFICE_XML_SCAN_H_
#define LORVEX_OFFICE_XML_SCAN_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lorvex {

// Names are "namespace-uri local-name" (one space between), or the bare local name when the
// name has no namespace.
struct XmlAttribute {
  std::string_view name;
  std::string_view value;  // decoded (entities replaced), UTF-8
  // The raw value between its quotes in the part.
  size_t valueBegin;
  size_t valueEnd;
  char quote;  // '"' or '\''
};

// The byte range [begin, end) of something in the part.
struct XmlRange {
  size_t begin;
  size_t end;
};

class XmlHandler {
 public:
  // tag covers "<name ...>" (or "<name .../>", when an EndElement with an empty tag follows).
  virtual void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes,
                            XmlRange tag) = 0;
  // tag covers "</name>"; empty (begin == end) for an element written as "<name/>".
  virtual void EndElement(std::string_view name, XmlRange tag) = 0;
  // The character data between two tags (CDATA sections and references included), decoded;
  // raw is its whole range, reported once before the next tag.
  virtual void Text(std::string_view text, XmlRange raw) = 0;
  // Set by the handler to stop the reading (the scan then fails with this reason).
  std::string stop;

 protected:
  ~XmlHandler() = default;
};

// Reads the whole part; false with "line N: reason" for malformed XML, for a document type
// declaration (package parts have none; it would let entities expand), or with the handler's stop.
bool ScanXml(std::string_view xml, XmlHandler& handler, std::string& error);

// Replacements of byte ranges of one part, applied together.
class XmlSplice final {
 public:
  // Requires: no range overlaps another; they may be recorded in any order (an insertion at the
  // place where another edit starts goes before it).
  void Replace(XmlRange range, std::string text) { edits_.push_back({range, std::move(text)}); }
  void Insert(size_t at, std::string text) { Replace({at, at}, std::move(text)); }
  bool Empty() const { return edits_.empty(); }
  std::string Apply(std::string_view original);

 private:
  struct Edit {
    XmlRange range;
    std::string text;
  };
  std::vector<Edit> edits_;
};

// Text made safe for character data ("&", "<", ">" as references), or for an attribute value
// between quote.
std::string EscapeXmlText(std::string_view text);
std::string EscapeXmlAttribute(std::string_view text, char quote);

// Helpers for handlers: the local part of a name, and whether it is in namespace uri.
std::string_view LocalName(std::string_view name);
bool InNamespace(std::string_view name, std::string_view uri);

}  // namespace lorvex

#endif  // LORVEX_OFFICE_XML_SCAN_H_
