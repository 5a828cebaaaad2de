/*
 * Reads OpenDocument XML into parts whose pieces of text each carry a font id. One handler walks
 * the XML with a stack of open elements: font faces and styles met on the way go into tables, and
 * text in a paragraph gets its font by following those tables outward from the innermost span. The
 * lookup is made as the text arrives, so styles must be read before the text that uses them; that
 * is why styles.xml comes before content.xml and both share one set of tables. Document properties
 * are collected without a font.
 */
#include "office/open_document.h"

#include <unordered_map>

#include "office/word_document.h"

namespace lorvex {

namespace {

constexpr std::string_view kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kStyleNs = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr std::string_view kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kFoNs = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr std::string_view kSvgNs = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
constexpr std::string_view kMetaNs = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
constexpr std::string_view kDcNs = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kDrawNs = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr std::string_view kPresentationNs = "urn:oasis:names:tc:opendocument:xmlns:presentation:1.0";
// Text documents, spreadsheets and presentations, and their templates and master documents.
constexpr std::string_view kMimetypes[] = {"application/vnd.oasis.opendocument.text",
                                           "application/vnd.oasis.opendocument.spreadsheet",
                                           "application/vnd.oasis.opendocument.presentation"};

// A known type has to match only at the start: application/vnd.oasis.opendocument.text-template
// begins with the first entry and is accepted.
bool IsReadMimetype(std::string_view type) {
  for (std::string_view known : kMimetypes) {
    if (type.rfind(known, 0) == 0) return true;
  }
  return false;
}
// The font of text whose styles name none.
constexpr std::string_view kDefaultFont = "Times New Roman";

// A Container is an element whose style gives the font of the paragraphs inside it: a
// spreadsheet's cell, a drawing's or presentation's shape.
enum class El { Other, FontFace, Style, DefaultStyle, TextProperties, Paragraph, Span, Container, Meta, Property };

// Names are matched by namespace URI, so the prefix a document uses does not matter. Tables,
// columns and rows give Other; StartElement hands those to CellStyles.
El ElementOf(std::string_view name) {
  const std::string_view local = LocalName(name);
  if (InNamespace(name, kStyleNs)) {
    if (local == "font-face") return El::FontFace;
    if (local == "style") return El::Style;
    if (local == "default-style") return El::DefaultStyle;
    if (local == "text-properties") return El::TextProperties;
  } else if (InNamespace(name, kTextNs)) {
    if (local == "p" || local == "h") return El::Paragraph;
    if (local == "span" || local == "a") return El::Span;
  } else if (InNamespace(name, kTableNs)) {
    if (local == "table-cell" || local == "covered-table-cell") return El::Container;
  } else if (InNamespace(name, kDrawNs)) {
    if (local == "frame" || local == "custom-shape" || local == "rect" || local == "ellipse" ||
        local == "polygon" || local == "line" || local == "connector") {
      return El::Container;
    }
  } else if (InNamespace(name, kOfficeNs)) {
    if (local == "meta") return El::Meta;
  } else if ((InNamespace(name, kDcNs) && (local == "title" || local == "description" || local == "subject")) ||
             (InNamespace(name, kMetaNs) && local == "keyword")) {
    return El::Property;
  }
  return El::Other;
}

const XmlAttribute* Find(const std::vector<XmlAttribute>& attributes, std::string_view uri,
                         std::string_view local) {
  for (const XmlAttribute& attribute : attributes) {
    if (InNamespace(attribute.name, uri) && LocalName(attribute.name) == local) return &attribute;
  }
  return nullptr;
}

// parent is a full key as Key makes it, empty when there is none; font is an id from PackageFonts,
// or -1 when the style names no font.
struct OdfStyle {
  std::string parent;
  int font = -1;
};

// The styles and font faces of a document, shared by the readers of its parts.
struct OdfStyles {
  std::unordered_map<std::string, int> faces;        // style:name -> font
  std::unordered_map<std::string, OdfStyle> styles;  // family + '\n' + name
  std::unordered_map<std::string, int> defaults;     // family -> font
};

// The line feed keeps families apart: a paragraph style P1 and a text style P1 are different
// entries. CurrentFont splits a key at the first line feed to get the family back.
std::string Key(std::string_view family, std::string_view name) {
  std::string key(family);
  key += '\n';
  key += name;
  return key;
}

// The style of each cell of a table: its own, else its row's default, else its column's.
class CellStyles {
 public:
  void Element(std::string_view local, const std::vector<XmlAttribute>& attributes) {
    if (local == "table") {
      columns_.clear();
    } else if (local == "table-column") {
      const XmlAttribute* style = Find(attributes, kTableNs, "default-cell-style-name");
      // A column without a style is stored too, since CellStyle finds a column by adding up the
      // counts before it.
      columns_.push_back({Repeated(attributes), style != nullptr ? std::string(style->value) : std::string()});
    } else if (local == "table-row") {
      const XmlAttribute* style = Find(attributes, kTableNs, "default-cell-style-name");
      row_ = style != nullptr ? std::string(style->value) : std::string();
      column_ = 0;
    }
  }
  // At a cell: its style name, and the columns it spans counted.
  std::string CellStyle(const std::vector<XmlAttribute>& attributes) {
    std::string style;
    if (const XmlAttribute* own = Find(attributes, kTableNs, "style-name")) {
      style = std::string(own->value);
    } else if (!row_.empty()) {
      style = row_;
    } else {
      // With 2 columns in style A and then 3 in style B, the cell at column_ 2 fails 2 < 2, first
      // becomes 2, and 2 < 5 gives B. A cell past the last column gets an empty style.
      uint64_t first = 0;
      for (const Column& column : columns_) {
        if (column_ < first + column.count) {
          style = column.style;
          break;
        }
        first += column.count;
      }
    }
    // Cells with a style of their own move the count on as well, or the later cells of the row
    // would be matched to the wrong columns.
    column_ += Repeated(attributes);
    return style;
  }

 private:
  struct Column {
    uint64_t count;
    std::string style;
  };
  // Reads leading digits, so 12x gives 12; a missing, empty or zero value, or one that starts with
  // another character, gives 1. Stopping once count is above 2^32 keeps the result at 42949672969
  // or less, far from overflow.
  static uint64_t Repeated(const std::vector<XmlAttribute>& attributes) {
    const XmlAttribute* repeated = Find(attributes, kTableNs, "number-columns-repeated");
    uint64_t count = 0;
    if (repeated != nullptr) {
      for (char c : repeated->value) {
        if (c < '0' || c > '9' || count > (uint64_t{1} << 32)) break;
        count = count * 10 + static_cast<uint64_t>(c - '0');
      }
    }
    return count == 0 ? 1 : count;
  }

  std::vector<Column> columns_;
  std::string row_;
  uint64_t column_ = 0;
};

// part, fonts and styles must outlive the reader. path_ has an entry for every open element, even
// those of no interest, so that EndElement can pop without looking at names.
class OdfPartReader final : public XmlHandler {
 public:
  OdfPartReader(PartModel& part, PackageFonts& fonts, OdfStyles& styles)
      : part_(part), fonts_(fonts), styles_(styles) {}

  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, XmlRange) override {
    const El el = ElementOf(name);
    const El parent = path_.empty() ? El::Other : path_.back().el;
    path_.push_back({el, {}});
    switch (el) {
      case El::FontFace:
        ReadFontFace(attributes);
        break;
      case El::Style:
      case El::DefaultStyle:
        StartStyle(el, attributes);
        break;
      case El::TextProperties:
        // Only text properties directly in a style count; those elsewhere, such as in a list
        // level, are passed over.
        if (parent == El::Style || parent == El::DefaultStyle) ReadTextProperties(attributes);
        break;
      case El::Paragraph:
      case El::Span:
        if (el == El::Paragraph) {
          part_.OpenParagraph();
        }
        if (const XmlAttribute* style = Find(attributes, kTextNs, "style-name")) {
          path_.back().style = Key(el == El::Paragraph ? "paragraph" : "text", style->value);
        }
        break;
      case El::Container:
        // The presentation style of a placeholder, else the drawing's graphic style, else the cell's.
        if (const XmlAttribute* style = Find(attributes, kPresentationNs, "style-name")) {
          path_.back().style = Key("presentation", style->value);
        } else if (const XmlAttribute* graphic = Find(attributes, kDrawNs, "style-name")) {
          path_.back().style = Key("graphic", graphic->value);
        } else if (InNamespace(name, kTableNs)) {
          // CellStyle also moves the column count on, so it must be called once per cell.
          path_.back().style = Key("table-cell", cells_.CellStyle(attributes));
        } else {
          // The key keeps the family though the name is empty, so that the default graphic style
          // can still be found.
          path_.back().style = Key("graphic", "");
        }
        if (InParagraph()) part_.BreakParagraphText();
        break;
      default:
        if (InNamespace(name, kTableNs)) cells_.Element(LocalName(name), attributes);
        if (InParagraph()) part_.BreakParagraphText();  // a tab, space run, note, frame, ...
        break;
    }
  }

  void EndElement(std::string_view, XmlRange) override {
    if (path_.empty()) return;
    const El el = path_.back().el;
    // Popped first, so that InParagraph below asks about the elements that remain open.
    path_.pop_back();
    if (el == El::Paragraph) {
      part_.CloseParagraph();
    } else if (el == El::Style || el == El::DefaultStyle) {
      style_ = nullptr;
      defaultFamily_.clear();
    } else if (el != El::Span && InParagraph()) {
      part_.BreakParagraphText();
    }
  }

  void Text(std::string_view text, XmlRange raw) override {
    if (path_.empty()) return;
    const El el = path_.back().el;
    if (el == El::Property) {
      // A title or keyword counts only with office:meta somewhere above it. The break keeps it
      // from being added twice.
      for (const Open& open : path_) {
        if (open.el == El::Meta) {
          part_.properties.push_back(part_.AddNode(raw, text));
          break;
        }
      }
      return;
    }
    // Text directly in another element, even one inside a paragraph, is not recorded.
    if (el != El::Paragraph && el != El::Span) return;
    const uint32_t node = part_.AddNode(raw, text);
    part_.AddPiece(node, 0, static_cast<uint32_t>(text.size()), CurrentFont());
  }

 private:
  struct Open {
    El el;
    std::string style;  // a paragraph's or span's style key
  };

  bool InParagraph() const {
    for (const Open& open : path_) {
      if (open.el == El::Paragraph) return true;
    }
    return false;
  }

  // A font family as a value holds it: 'Times New Roman' in quotes when it has spaces.
  int UseFamily(const XmlAttribute& attribute) {
    // 'Arial' with its quotes is 7 characters, and substr(1, 5) leaves Arial. A lone quote mark is
    // too short to be a pair and stays.
    std::string_view family = attribute.value;
    // A new name is written in quotes, as a family with spaces must be.
    char innerQuote = '\'';
    if (family.size() >= 2 && (family.front() == '\'' || family.front() == '"') && family.back() == family.front()) {
      innerQuote = family.front();
      family = family.substr(1, family.size() - 2);
    }
    const int font = fonts_.Intern(family);
    // The range covers the whole value with its inner quotes, so innerQuote is kept to tell which
    // marks go around a new name.
    part_.fontUses.push_back({{attribute.valueBegin, attribute.valueEnd}, attribute.quote, font, innerQuote});
    return font;
  }

  void ReadFontFace(const std::vector<XmlAttribute>& attributes) {
    const XmlAttribute* name = Find(attributes, kStyleNs, "name");
    const XmlAttribute* family = Find(attributes, kSvgNs, "font-family");
    if (name == nullptr) return;
    // A face without a family is the family of its name.
    const int font = family != nullptr ? UseFamily(*family) : fonts_.Intern(name->value);
    styles_.faces[std::string(name->value)] = font;
  }

  void StartStyle(El el, const std::vector<XmlAttribute>& attributes) {
    const XmlAttribute* family = Find(attributes, kStyleNs, "family");
    if (family == nullptr) return;
    if (el == El::DefaultStyle) {
      defaultFamily_ = family->value;
      return;
    }
    const XmlAttribute* name = Find(attributes, kStyleNs, "name");
    if (name == nullptr) return;
    // The entry is made even if the style turns out to name no font, so that StyleFont can pass
    // through it to the parent. Pointers to unordered_map elements stay good when the map grows,
    // so style_ holds until EndElement clears it.
    style_ = &styles_.styles[Key(family->value, name->value)];
    if (const XmlAttribute* parent = Find(attributes, kStyleNs, "parent-style-name")) {
      // The parent is looked up later, by StyleFont, so it may be defined after this style.
      style_->parent = Key(family->value, parent->value);
    }
  }

  void ReadTextProperties(const std::vector<XmlAttribute>& attributes) {
    int font = -1;
    // UseFamily runs even when style:font-name then wins, so that the family written here is
    // recorded as a font use too. A face name not in the table leaves the family's font standing.
    if (const XmlAttribute* family = Find(attributes, kFoNs, "font-family")) font = UseFamily(*family);
    if (const XmlAttribute* face = Find(attributes, kStyleNs, "font-name")) {
      const auto found = styles_.faces.find(std::string(face->value));
      if (found != styles_.faces.end()) font = found->second;
    }
    if (font < 0) return;
    if (style_ != nullptr) style_->font = font;
    if (!defaultFamily_.empty()) styles_.defaults[defaultFamily_] = font;
  }

  int StyleFont(const std::string& key) const {
    std::string current = key;
    // The limit of 32 steps ends a chain that loops, such as A with parent B and B with parent A.
    for (int hop = 0; hop < 32 && !current.empty(); ++hop) {
      const auto found = styles_.styles.find(current);
      if (found == styles_.styles.end()) break;
      if (found->second.font >= 0) return found->second.font;
      current = found->second.parent;
    }
    return -1;
  }

  // The innermost span's style chain, then the paragraph's, then the enclosing cell's or shape's
  // and the default style of its family, then the default paragraph style.
  int CurrentFont() {
    // The first loop goes outward to the nearest paragraph and leaves i there; the second goes on
    // from that place. If the stack has no paragraph, i wraps round to the largest size_t and the
    // test against path_.size() ends the second loop at once.
    size_t i = path_.size();
    while (i-- > 0) {
      const Open& open = path_[i];
      if (open.el != El::Span && open.el != El::Paragraph) continue;
      const int font = open.style.empty() ? -1 : StyleFont(open.style);
      if (font >= 0) return font;
      if (open.el == El::Paragraph) break;
    }
    while (i-- > 0 && i < path_.size()) {
      const Open& open = path_[i];
      if (open.el != El::Container) continue;
      const size_t newline = open.style.find('\n');
      const std::string family = open.style.substr(0, newline);
      // For a graphic key with no name, newline is 7 and the size 8, so 8 < 8 is false and the
      // family's default is tried next.
      const int font = newline + 1 < open.style.size() ? StyleFont(open.style) : -1;
      if (font >= 0) return font;
      const auto familyDefault = styles_.defaults.find(family);
      if (familyDefault != styles_.defaults.end()) return familyDefault->second;
      // Only the nearest container is asked; one further out has no say.
      break;
    }
    const auto found = styles_.defaults.find("paragraph");
    if (found != styles_.defaults.end()) return found->second;
    if (defaultFont_ < 0) defaultFont_ = fonts_.Intern(kDefaultFont);
    return defaultFont_;
  }

  PartModel& part_;
  PackageFonts& fonts_;
  OdfStyles& styles_;
  int defaultFont_ = -1;  // interned on first use: an unused font is no evidence
  std::vector<Open> path_;
  OdfStyle* style_ = nullptr;
  CellStyles cells_;
  std::string defaultFamily_;
};

bool ReadOdfPart(const ZipPackage& package, const char* name, PackageFonts& fonts, OdfStyles& styles,
                 std::vector<PartModel>& parts, std::string& error) {
  const int entry = package.IndexOf(name);
  if (entry < 0) return true;
  parts.emplace_back();
  // On failure the half-read part stays in parts, so the caller has to give up the whole list.
  PartModel& part = parts.back();
  part.entry = static_cast<size_t>(entry);
  if (!InflateEntry(package, package.entries[part.entry], part.xml, error)) return false;
  OdfPartReader reader(part, fonts, styles);
  if (!ScanXml(part.xml, reader, error)) {
    error = std::string(name) + ": " + error;
    return false;
  }
  return true;
}

}  // namespace

bool IsOpenDocumentTextPackage(const ZipPackage& package) {
  const ZipEntry* mimetype = package.Find("mimetype");
  std::string type, error;
  // The entry's size is checked before it is inflated; a real mimetype is far shorter than 256
  // bytes.
  if (mimetype == nullptr || mimetype->size > 256 || !InflateEntry(package, *mimetype, type, error)) return false;
  return IsReadMimetype(type) && package.Find("content.xml") != nullptr;
}

bool IsFlatOpenDocumentText(std::string_view xml) {
  // A text search of the first 64 KiB, not a parse: the name office:document, with that very
  // prefix, and a known mimetype must both occur there.
  const std::string_view start = xml.substr(0, 64 * 1024);
  if (start.find("office:document") == std::string_view::npos) return false;
  for (std::string_view known : kMimetypes) {
    if (start.find(known) != std::string_view::npos) return true;
  }
  return false;
}

bool ReadOpenDocumentPackage(const ZipPackage& package, PackageFonts& fonts, std::vector<PartModel>& parts,
                             std::string& error) {
  OdfStyles styles;
  // Reading content.xml first would leave its text without the named styles and faces that
  // styles.xml defines, and text relying on them would fall to default fonts.
  if (!ReadOdfPart(package, "styles.xml", fonts, styles, parts, error)) return false;
  if (!ReadOdfPart(package, "content.xml", fonts, styles, parts, error)) return false;
  const int meta = package.IndexOf("meta.xml");
  if (meta >= 0) {
    parts.emplace_back();
    PartModel& part = parts.back();
    part.entry = static_cast<size_t>(meta);
    if (!InflateEntry(package, package.entries[part.entry], part.xml, error)) return false;
    if (!ReadPropertiesPart(part, error)) {
      error = "meta.xml: " + error;
      return false;
    }
  }
  return true;
}

bool ReadFlatOpenDocument(PartModel& part, PackageFonts& fonts, std::string& error) {
  if (!IsFlatOpenDocumentText(part.xml)) {
    error = "an XML file that is not an OpenDocument document";
    return false;
  }
  OdfStyles styles;
  OdfPartReader reader(part, fonts, styles);
  return ScanXml(part.xml, reader, error);
}

}  // namespace lorvex
