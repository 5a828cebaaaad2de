/*
 * Reads a word processing package into part models that hold its text cut into pieces of one font
 * each, plus the places where the XML names a font or a charset. ReadWordPackage finds the main
 * part through the package relationships, then scans the parts of its folder in an order that puts
 * theme, font table and styles ahead of text. Each scan uses a new WordPartReader, while one
 * WordStyles carries the style data from part to part. A run's font is resolved when its text is
 * met, so the definitions it depends on must have been read by then. Parts ranked as holding no
 * text are only inflated, and wait for ReadDeferredWordPart, which needs the renamed fonts to be
 * settled.
 */
#include "office/word_document.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_map>

#include "office/package_text.h"

namespace lorvex {

namespace {

constexpr std::string_view kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kRelationshipsNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// Compared with the end of a relationship's Type, because the part of the URI before it differs
// between the transitional and strict forms of the format.
constexpr std::string_view kOfficeDocumentType = "/officeDocument";
// Word's font for text whose font no level names.
constexpr std::string_view kWordDefaultFont = "Times New Roman";

// Other stands for an element that neither table lists. It still takes a place on the reader's
// path, which keeps the parent and grandparent tests exact.
enum class El {
  Other, P, PPr, PStyle, R, RPr, RStyle, RFonts, Rtl, Cs, T, DelText, Tbl, TblPr, TblStyle,
  Style, BasedOn, DocDefaults, RPrDefault, Font, AltName, Panose1, Charset, Sym,
  TextBreak,  // tab, break and the like: no text joins across them
  Change,     // a tracked insertion or deletion: its text joins no text outside it
  SoftHyphen, // U+00AD written as an element: in a legacy font, the byte 0xAD (TCVN3's ư)
  MajorFont, MinorFont, ThemeLatin, ThemeEa, ThemeCs, ThemeScriptFont,
};

struct Name {
  std::string_view local;
  El el;
};

constexpr Name kWordElements[] = {
    {"p", El::P}, {"pPr", El::PPr}, {"pStyle", El::PStyle}, {"r", El::R}, {"rPr", El::RPr},
    {"rStyle", El::RStyle}, {"rFonts", El::RFonts}, {"rtl", El::Rtl}, {"cs", El::Cs},
    {"t", El::T}, {"delText", El::DelText}, {"tbl", El::Tbl}, {"tblPr", El::TblPr},
    {"tblStyle", El::TblStyle}, {"style", El::Style}, {"basedOn", El::BasedOn},
    {"docDefaults", El::DocDefaults}, {"rPrDefault", El::RPrDefault}, {"font", El::Font},
    {"altName", El::AltName}, {"panose1", El::Panose1}, {"charset", El::Charset}, {"sym", El::Sym},
    {"tab", El::TextBreak}, {"br", El::TextBreak}, {"cr", El::TextBreak}, {"ptab", El::TextBreak},
    {"noBreakHyphen", El::TextBreak}, {"softHyphen", El::SoftHyphen}, {"fldChar", El::TextBreak},
    {"instrText", El::TextBreak}, {"drawing", El::TextBreak}, {"pict", El::TextBreak},
    {"object", El::TextBreak}, {"footnoteReference", El::TextBreak},
    {"endnoteReference", El::TextBreak}, {"commentReference", El::TextBreak},
    {"ins", El::Change}, {"del", El::Change}, {"moveFrom", El::Change}, {"moveTo", El::Change},
};

// The names cs and font also occur in the Word table with another meaning, so the namespace has to
// choose the table before the local name is looked up.
constexpr Name kDrawingElements[] = {
    {"majorFont", El::MajorFont}, {"minorFont", El::MinorFont}, {"latin", El::ThemeLatin},
    {"ea", El::ThemeEa}, {"cs", El::ThemeCs}, {"font", El::ThemeScriptFont},
};

El ElementOf(std::string_view name) {
  if (InNamespace(name, kWordNs)) {
    const std::string_view local = LocalName(name);
    for (const Name& entry : kWordElements) {
      if (entry.local == local) return entry.el;
    }
  } else if (InNamespace(name, kDrawingNs)) {
    const std::string_view local = LocalName(name);
    for (const Name& entry : kDrawingElements) {
      if (entry.local == local) return entry.el;
    }
  }
  return El::Other;
}

bool IsWordAttribute(const XmlAttribute& attribute, std::string_view local) {
  return InNamespace(attribute.name, kWordNs) && LocalName(attribute.name) == local;
}

// The result points into the caller's vector and is null when the attribute is missing, which
// callers treat differently from an empty value.
const XmlAttribute* WordAttribute(const std::vector<XmlAttribute>& attributes, std::string_view local) {
  for (const XmlAttribute& attribute : attributes) {
    if (IsWordAttribute(attribute, local)) return &attribute;
  }
  return nullptr;
}

// An on/off property: present without w:val, or with a value other than false.
bool IsOn(const std::vector<XmlAttribute>& attributes) {
  const XmlAttribute* value = WordAttribute(attributes, "val");
  return value == nullptr ||
         !(value->value == "0" || value->value == "false" || value->value == "off");
}

// The order is shared by both name tables below and by the arrays in FontSlots and RunState, all
// indexed by slot; kSlots is their size.
enum Slot { kAscii, kHAnsi, kEastAsia, kCs, kSlots };
constexpr std::string_view kSlotNames[kSlots] = {"ascii", "hAnsi", "eastAsia", "cs"};
constexpr std::string_view kThemeSlotNames[kSlots] = {"asciiTheme", "hAnsiTheme", "eastAsiaTheme", "cstheme"};

// The theme's fonts: major and minor, each Latin, East Asian and complex script.
constexpr int kThemeFonts = 6;
// The index is 0 for major or 3 for minor, plus 0 for Latin, 1 for East Asian or 2 for complex
// script: minorEastAsia gives 3 + 1 = 4. ReadThemeFont computes the same index when it stores the
// fonts, so the two must change together. An unknown value gives -1, which means no theme font.
int ThemeFontIndex(std::string_view value) {
  static constexpr std::pair<std::string_view, int> kThemeValues[] = {
      {"majorAscii", 0}, {"majorHAnsi", 0}, {"majorEastAsia", 1}, {"majorBidi", 2},
      {"minorAscii", 3}, {"minorHAnsi", 3}, {"minorEastAsia", 4}, {"minorBidi", 5},
  };
  for (const auto& [name, index] : kThemeValues) {
    if (name == value) return index;
  }
  return -1;
}

// A level of the font resolution: per slot a font id, a theme font index, or neither (-1).
struct FontSlots {
  std::array<int, kSlots> font{-1, -1, -1, -1};
  std::array<int, kSlots> theme{-1, -1, -1, -1};
  bool eastAsiaHint = false;
};

// What a style sets itself, and the id of the style it inherits from; an empty id ends the chain.
struct StyleInfo {
  FontSlots fonts;
  std::string basedOn;
};

// The state of one open run. The resolved array caches the font per slot from the first character
// that needs it, so the run's properties must come before its text, as the format orders them. The
// unresolved mark is -2 because -1 already means that a level names no font.
struct RunState {
  FontSlots direct;
  std::string style;
  bool complexScript = false;
  std::array<int, kSlots> resolved{-2, -2, -2, -2};  // -2: not yet resolved
};

// Covers CJK radicals through kana and the unified ideographs, Hangul syllables, compatibility
// ideographs, half and full width forms, and the supplementary ideographs from U+20000. A
// Vietnamese letter such as U+01B0 lies outside and is left to the hint or the hAnsi slot.
bool IsEastAsianCharacter(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// A continuation byte met as a lead counts as one byte, so a loop over damaged text still moves
// forward. The lead 0xC6 of U+01B0 gives 2.
size_t Utf8Length(uint8_t lead) { return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// The styles, theme fonts and defaults of one document, shared by the readers of its parts.
struct WordStyles {
  // Keyed by style id. The reader keeps a pointer to the entry it is filling, which holds because
  // an unordered_map does not move its elements when it grows.
  std::unordered_map<std::string, StyleInfo> styles;
  std::string defaultParagraph, defaultCharacter, defaultTable;
  FontSlots docDefaults;
  std::array<int, kThemeFonts> themeFonts{-1, -1, -1, -1, -1, -1};
};

// Paragraphs, tables and runs are kept on stacks because they nest: a run may hold a drawing whose
// text box has paragraphs and runs of its own, and a table cell may hold another table. The
// innermost entry is the one in force, and closing it brings back the outer one.
class WordPartReader final : public XmlHandler {
 public:
  WordPartReader(PartModel& part, PackageFonts& fonts, WordStyles& styles)
      : part_(part), fonts_(fonts), styles_(styles) {}

  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes,
                    XmlRange tag) override {
    const El el = ElementOf(name);
    // Taken before the element itself is pushed, so Up(0) is the parent here and Up(1) the
    // grandparent.
    const El parent = Up(0);
    const El grand = Up(1);
    path_.push_back(el);
    switch (el) {
      case El::P:
        part_.OpenParagraph();
        paragraphStyles_.emplace_back();
        break;
      case El::PStyle:
        // The grandparent test keeps out the former properties stored in a tracked formatting
        // change: there the inner pPr sits under a pPrChange, not directly under the paragraph.
        // The run style below is guarded in the same way.
        if (parent == El::PPr && grand == El::P && !paragraphStyles_.empty()) {
          paragraphStyles_.back() = Value(attributes);
        }
        break;
      case El::R:
        runs_.emplace_back();
        break;
      case El::RStyle:
        if (parent == El::RPr && grand == El::R && !runs_.empty()) runs_.back().style = Value(attributes);
        break;
      case El::RFonts:
        // The font names are recorded for renaming wherever the element stands, but they set a
        // resolution level only when FontsOf knows the owner of the enclosing rPr.
        ReadRunFonts(attributes, parent == El::RPr ? FontsOf(grand) : nullptr);
        break;
      case El::Rtl:
      case El::Cs:
        // Either property moves the whole run to the complex script slot, whatever its characters
        // are. One that is switched off leaves the flag as it was.
        if (parent == El::RPr && grand == El::R && !runs_.empty() && IsOn(attributes)) {
          runs_.back().complexScript = true;
        }
        break;
      case El::T:
      case El::DelText:
        inText_ = parent == El::R && !runs_.empty();
        break;
      case El::Tbl:
        // An empty name until a tblStyle is read; FontOfSlot then takes the default table style.
        tableStyles_.emplace_back();
        break;
      case El::TblStyle:
        if (parent == El::TblPr && grand == El::Tbl && !tableStyles_.empty()) {
          tableStyles_.back() = Value(attributes);
        }
        break;
      case El::Style:
        StartStyle(attributes);
        break;
      case El::BasedOn:
        if (parent == El::Style && style_ != nullptr) style_->basedOn = Value(attributes);
        break;
      case El::Font:
        StartFontEntry(attributes, tag);
        break;
      case El::AltName:
        if (parent == El::Font && font_ >= 0) {
          if (const XmlAttribute* value = WordAttribute(attributes, "val")) UseFont(*value, 0);
          // The place for a charset element that the entry may lack. The format wants it after
          // altName and panose1, so each of these moves the place behind itself.
          insertAt_ = tag.end;
        }
        break;
      case El::Panose1:
        if (parent == El::Font) insertAt_ = tag.end;
        break;
      case El::Charset:
        if (parent == El::Font && font_ >= 0) ReadFontCharset(attributes);
        break;
      case El::Sym:
        // The symbol's font is recorded for renaming, but its character is no run text and
        // therefore splits the text around it.
        if (const XmlAttribute* font = WordAttribute(attributes, "font")) UseFont(*font, 0);
        part_.BreakParagraphText();
        break;
      case El::TextBreak:
      case El::Change:
        part_.BreakParagraphText();
        break;
      case El::SoftHyphen:
        // The element becomes a text node whose range is its own tag and whose text is U+00AD in
        // UTF-8, with the name of a run text element passed along. Its font is resolved like that
        // of any other character.
        if (parent == El::R && !runs_.empty()) {
          inText_ = false;
          AddRunText(part_.AddNode(tag, "\xC2\xAD", TextElementName(tag)), "\xC2\xAD");
        }
        break;
      case El::ThemeLatin:
      case El::ThemeEa:
      case El::ThemeCs:
      case El::ThemeScriptFont:
        ReadThemeFont(el, parent, attributes);
        break;
      default:
        break;
    }
  }

  void EndElement(std::string_view, XmlRange tag) override {
    // The kind pushed at the start is used again, so the name needs no second lookup. Once it is
    // popped, Up(0) is the parent, just as at the start of StartElement.
    const El el = path_.empty() ? El::Other : path_.back();
    if (!path_.empty()) path_.pop_back();
    switch (el) {
      case El::P:
        part_.CloseParagraph();
        if (!paragraphStyles_.empty()) paragraphStyles_.pop_back();
        break;
      case El::R:
        if (!runs_.empty()) runs_.pop_back();
        break;
      case El::T:
      case El::DelText:
        inText_ = false;
        break;
      case El::Tbl:
        if (!tableStyles_.empty()) tableStyles_.pop_back();
        break;
      case El::Style:
        style_ = nullptr;
        break;
      case El::AltName:
      case El::Panose1:
        // An empty range means there is no separate end tag, and the place set at the start tag
        // stands. Otherwise the place moves past the end tag, so that nothing is inserted inside
        // the element.
        if (Up(0) == El::Font && tag.end > tag.begin) insertAt_ = tag.end;
        break;
      case El::Change:
        // The second break of a tracked change: the one at its start cuts it off from the text
        // before, this one from the text after.
        part_.BreakParagraphText();
        break;
      case El::SoftHyphen:
        // Written with an end tag of its own, the element ends there.
        if (Up(0) == El::R && tag.end > tag.begin && !part_.nodes.empty()) part_.nodes.back().raw.end = tag.end;
        break;
      case El::Font:
        // An entry without a charset is recorded with an empty value range and the place and
        // prefix for adding one. If a charset was seen, ReadFontCharset has already recorded it
        // with the range of its value.
        if (font_ >= 0 && !charsetSeen_) part_.charsets.push_back({font_, {0, 0}, insertAt_, prefix_});
        font_ = -1;
        break;
      default:
        break;
    }
  }

  void Text(std::string_view text, XmlRange raw) override {
    // The flag says that the text element lay directly in a run; the path test also rejects
    // character data inside a child of that element.
    if (!inText_ || (Up(0) != El::T && Up(0) != El::DelText)) return;
    AddRunText(part_.AddNode(raw, text), text);
  }

 private:
  // The run text element's name with the prefix the tag at range is written with.
  std::string TextElementName(XmlRange tag) const {
    // For a tag <w:softHyphen/> this view starts at "w:", the colon at 1 comes before the slash,
    // and the result is "w:t". A colon after the first space belongs to an attribute and is not
    // taken for a prefix.
    const std::string_view raw = std::string_view(part_.xml).substr(tag.begin + 1, tag.end - tag.begin - 1);
    const size_t colon = raw.find(':');
    const bool prefixed = colon != std::string_view::npos && colon < raw.find_first_of(" \t\r\n/>");
    return (prefixed ? std::string(raw.substr(0, colon + 1)) : std::string()) + "t";
  }

  // The text of node in the current run, in pieces of one font each.
  void AddRunText(uint32_t node, std::string_view text) {
    // A run must be open; both callers make sure of it. Offsets are bytes within the node's text.
    // With "a" in font 3 and U+01B0 in font 5, the pieces are 0 to 1 in font 3 and 1 to 3 in font
    // 5; if both slots give the same font, there is one piece, 0 to 3.
    RunState& run = runs_.back();
    size_t start = 0;
    int pieceFont = -1;
    for (size_t i = 0; i < text.size();) {
      const size_t length = Utf8Length(static_cast<uint8_t>(text[i]));
      const char32_t c = DecodeUtf8(text.substr(i, length)).front();
      const int font = FontOfSlot(run, SlotOf(run, c));
      // The test i > start keeps the first character, where pieceFont is still -1, from closing an
      // empty piece.
      if (font != pieceFont && i > start) {
        part_.AddPiece(node, static_cast<uint32_t>(start), static_cast<uint32_t>(i), pieceFont);
        start = i;
      }
      pieceFont = font;
      i += length;
    }
    // The last piece has no font change after it to close it. Empty text gets a single empty piece
    // with font -1.
    part_.AddPiece(node, static_cast<uint32_t>(start), static_cast<uint32_t>(text.size()), pieceFont);
  }

  // Past the root the answer is Other, so callers can test ancestors without checking the depth.
  El Up(size_t levels) const {
    return path_.size() > levels ? path_[path_.size() - 1 - levels] : El::Other;
  }

  static std::string Value(const std::vector<XmlAttribute>& attributes) {
    const XmlAttribute* value = WordAttribute(attributes, "val");
    return value != nullptr ? std::string(value->value) : std::string();
  }

  // Interns the name and records where its value stands and how it is quoted, so that this very
  // place can be rewritten later.
  int UseFont(const XmlAttribute& attribute, char innerQuote) {
    const int font = fonts_.Intern(attribute.value);
    part_.fontUses.push_back({{attribute.valueBegin, attribute.valueEnd}, attribute.quote, font, innerQuote});
    return font;
  }

  // The properties that a w:rFonts under w:rPr inside this element sets, or null.
  FontSlots* FontsOf(El owner) {
    // The pointer leads into a stack or map and is meant for immediate use. The paragraph mark's
    // rPr, whose owner is a pPr, gets null: its fonts do not apply to the runs. The same holds for
    // the conditional parts of a table style.
    if (owner == El::R && !runs_.empty()) return &runs_.back().direct;
    if (owner == El::Style && style_ != nullptr) return &style_->fonts;
    if (owner == El::RPrDefault) return &styles_.docDefaults;
    return nullptr;
  }

  void ReadRunFonts(const std::vector<XmlAttribute>& attributes, FontSlots* slots) {
    for (const XmlAttribute& attribute : attributes) {
      if (!InNamespace(attribute.name, kWordNs)) continue;
      const std::string_view local = LocalName(attribute.name);
      // Each slot has a named and a theme attribute, and both are kept when both are present;
      // LevelFont decides between them.
      for (int slot = 0; slot < kSlots; ++slot) {
        if (local == kSlotNames[slot]) {
          const int font = UseFont(attribute, 0);
          if (slots != nullptr) slots->font[slot] = font;
        } else if (local == kThemeSlotNames[slot] && slots != nullptr) {
          slots->theme[slot] = ThemeFontIndex(attribute.value);
        }
      }
      if (local == "hint" && slots != nullptr) slots->eastAsiaHint = attribute.value == "eastAsia";
    }
  }

  void StartStyle(const std::vector<XmlAttribute>& attributes) {
    const XmlAttribute* id = WordAttribute(attributes, "styleId");
    // Without an id style_ stays null, so the fonts in the style are still recorded for renaming
    // but set no level.
    if (id == nullptr) return;
    // Creates the entry, or goes on with one that exists under this id.
    style_ = &styles_.styles[std::string(id->value)];
    const XmlAttribute* type = WordAttribute(attributes, "type");
    const XmlAttribute* isDefault = WordAttribute(attributes, "default");
    if (type == nullptr || isDefault == nullptr || !(isDefault->value == "1" || isDefault->value == "true")) {
      return;
    }
    if (type->value == "paragraph") styles_.defaultParagraph = id->value;
    if (type->value == "character") styles_.defaultCharacter = id->value;
    if (type->value == "table") styles_.defaultTable = id->value;
  }

  void StartFontEntry(const std::vector<XmlAttribute>& attributes, XmlRange tag) {
    // Cleared first: for an entry without a name, font_ stays -1, and its altName, charset and end
    // tag then do nothing.
    font_ = -1;
    charsetSeen_ = false;
    const XmlAttribute* name = WordAttribute(attributes, "name");
    if (name == nullptr) return;
    font_ = UseFont(*name, 0);
    insertAt_ = tag.end;
    // The prefix the entry is written with, for an element added to it.
    const std::string_view raw = std::string_view(part_.xml).substr(tag.begin + 1, tag.end - tag.begin - 1);
    const size_t colon = raw.find(':');
    prefix_ = colon != std::string_view::npos && colon < raw.find_first_of(" \t\r\n/>")
                  ? std::string(raw.substr(0, colon + 1))
                  : std::string();
  }

  void ReadFontCharset(const std::vector<XmlAttribute>& attributes) {
    const XmlAttribute* value = WordAttribute(attributes, "val");
    if (value == nullptr) return;
    charsetSeen_ = true;
    // The value is hexadecimal: "A3" becomes 163. Text that does not start with a hex digit
    // becomes 0.
    fonts_.SetFcharset(font_, static_cast<int>(std::strtol(std::string(value->value).c_str(), nullptr, 16)));
    part_.charsets.push_back({font_, {value->valueBegin, value->valueEnd}, 0, prefix_});
  }

  void ReadThemeFont(El el, El parent, const std::vector<XmlAttribute>& attributes) {
    for (const XmlAttribute& attribute : attributes) {
      // An empty typeface is common for the East Asian and complex script fonts of a theme.
      // Skipping it leaves the index at -1, and LevelFont falls back to the named font.
      if (attribute.name != "typeface" || attribute.value.empty()) continue;
      const int font = UseFont(attribute, 0);
      // Fonts listed per script, and typefaces outside the major and minor groups, are only
      // recorded for renaming; they do not become theme fonts.
      if (el == El::ThemeScriptFont || (parent != El::MajorFont && parent != El::MinorFont)) continue;
      const int kind = el == El::ThemeLatin ? 0 : el == El::ThemeEa ? 1 : 2;
      styles_.themeFonts[static_cast<size_t>((parent == El::MajorFont ? 0 : 3) + kind)] = font;
    }
  }

  int SlotOf(const RunState& run, char32_t c) const {
    // The order of the tests matters. The complex script flag wins over the character, and ASCII
    // is settled before the hint: with an eastAsia hint "a" stays in the ascii slot while U+01B0
    // moves from hAnsi to eastAsia. Only a hint in the run's own rFonts counts.
    if (run.complexScript) return kCs;
    if (IsEastAsianCharacter(c)) return kEastAsia;
    if (c < 0x80) return kAscii;
    return HasEastAsiaHint(run) ? kEastAsia : kHAnsi;
  }

  bool HasEastAsiaHint(const RunState& run) const { return run.direct.eastAsiaHint; }

  // The font at one level for slot: its theme font, its named font, or -1.
  int LevelFont(const FontSlots& slots, int slot) const {
    const int theme = slots.theme[static_cast<size_t>(slot)];
    // The theme font wins over a font named at the same level, but only if the theme gave a
    // typeface for that index.
    if (theme >= 0 && styles_.themeFonts[static_cast<size_t>(theme)] >= 0) {
      return styles_.themeFonts[static_cast<size_t>(theme)];
    }
    return slots.font[static_cast<size_t>(slot)];
  }

  // The first font along a style's w:basedOn chain (bounded: chains may loop).
  int StyleFont(const std::string& id, int slot) const {
    std::string current = id;
    // The nearest style that gives a font for the slot wins. An id that is not defined ends the
    // search, and a loop such as A based on B based on A ends with -1 after 32 steps.
    for (int hop = 0; hop < 32 && !current.empty(); ++hop) {
      const auto found = styles_.styles.find(current);
      if (found == styles_.styles.end()) break;
      const int font = LevelFont(found->second.fonts, slot);
      if (font >= 0) return font;
      current = found->second.basedOn;
    }
    return -1;
  }

  // Tries the levels from the nearest outwards: the run itself, its character style, the paragraph
  // style, the innermost table's style, the document defaults, then Word's own default. A level
  // with no style named uses the default style of its type. The result is cached per slot, so the
  // search runs at most once per slot in a run.
  int FontOfSlot(RunState& run, int slot) {
    int& resolved = run.resolved[static_cast<size_t>(slot)];
    if (resolved != -2) return resolved;
    int font = LevelFont(run.direct, slot);
    if (font < 0) font = StyleFont(run.style.empty() ? styles_.defaultCharacter : run.style, slot);
    if (font < 0) {
      // One branch is a temporary, so the conditional yields a copy, which the reference keeps
      // alive until the end of this block.
      const std::string& paragraph = paragraphStyles_.empty() ? std::string() : paragraphStyles_.back();
      font = StyleFont(paragraph.empty() ? styles_.defaultParagraph : paragraph, slot);
    }
    if (font < 0 && !tableStyles_.empty()) {
      font = StyleFont(tableStyles_.back().empty() ? styles_.defaultTable : tableStyles_.back(), slot);
    }
    if (font < 0) font = LevelFont(styles_.docDefaults, slot);
    if (font < 0) {
      if (defaultFont_ < 0) defaultFont_ = fonts_.Intern(kWordDefaultFont);
      font = defaultFont_;
    }
    return resolved = font;
  }

  PartModel& part_;
  PackageFonts& fonts_;
  WordStyles& styles_;
  int defaultFont_ = -1;  // interned on first use: an unused font is no evidence
  std::vector<El> path_;
  std::vector<std::string> paragraphStyles_;
  std::vector<std::string> tableStyles_;
  // The last entry is the run whose text is being read; it becomes current again when a run nested
  // in its drawing closes.
  std::vector<RunState> runs_;
  // Points into styles_.styles while a style element is open and is null otherwise.
  StyleInfo* style_ = nullptr;
  bool inText_ = false;
  int font_ = -1;  // the font table entry being read
  bool charsetSeen_ = false;
  // A byte offset into part_.xml, meaningful only while a named font entry is open.
  size_t insertAt_ = 0;
  std::string prefix_;
};

// The text of the properties a conversion changes: title, subject, keywords, description,
// company (Word), and title, subject, keywords, description (OpenDocument).
class PropertiesReader final : public XmlHandler {
 public:
  explicit PropertiesReader(PartModel& part) : part_(part) {}
  void StartElement(std::string_view name, const std::vector<XmlAttribute>&, XmlRange) override {
    static constexpr std::pair<std::string_view, std::string_view> kProperties[] = {
        {"http://purl.org/dc/elements/1.1/", "title"},
        {"http://purl.org/dc/elements/1.1/", "subject"},
        {"http://purl.org/dc/elements/1.1/", "description"},
        {"http://schemas.openxmlformats.org/package/2006/metadata/core-properties", "keywords"},
        {"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties", "Company"},
        {"urn:oasis:names:tc:opendocument:xmlns:meta:1.0", "keyword"},
    };
    // Reset at each start and each end, so only character data directly in a listed property is
    // taken, not that of an element inside it.
    inProperty_ = false;
    for (const auto& [uri, local] : kProperties) {
      if (InNamespace(name, uri) && LocalName(name) == local) inProperty_ = true;
    }
  }
  void EndElement(std::string_view, XmlRange) override { inProperty_ = false; }
  void Text(std::string_view text, XmlRange raw) override {
    // The node gets no font pieces, since a property belongs to no run that could name a font.
    if (inProperty_) part_.properties.push_back(part_.AddNode(raw, text));
  }

 private:
  PartModel& part_;
  bool inProperty_ = false;
};

class RelationshipsReader final : public XmlHandler {
 public:
  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, XmlRange) override {
    if (!InNamespace(name, kRelationshipsNs) || LocalName(name) != "Relationship") return;
    std::string_view type, target;
    for (const XmlAttribute& attribute : attributes) {
      if (attribute.name == "Type") type = attribute.value;
      if (attribute.name == "Target") target = attribute.value;
    }
    // The first relationship of this type wins; later ones are ignored because main is then no
    // longer empty.
    if (type.size() > kOfficeDocumentType.size() &&
        type.substr(type.size() - kOfficeDocumentType.size()) == kOfficeDocumentType && main.empty()) {
      // Leading slashes are dropped to match the names of package entries: "/word/document.xml"
      // becomes "word/document.xml".
      main = std::string(target);
      while (!main.empty() && main[0] == '/') main.erase(0, 1);
    }
  }
  void EndElement(std::string_view, XmlRange) override {}
  void Text(std::string_view, XmlRange) override {}
  std::string main;
};

bool EndsWithXml(const std::string& name) {
  // The length test must come first: on a shorter name size() - 4 would wrap around and substr
  // would throw. The case folding covers ASCII only and does not depend on the locale.
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return end == ".xml";
}

bool ReadPart(const ZipPackage& package, size_t entry, PartModel& part, std::string& error) {
  part.entry = entry;
  if (!InflateEntry(package, package.entries[entry], part.xml, error)) return false;
  return true;
}

// The order the parts are read in: the theme, font table and styles before the text that uses
// them; the parts that hold no text (numbering, settings, Word 2010's styles copy) last, read
// only when they name a font that the conversion renames.
constexpr int kFontsOnlyRank = 4;
// The name must start with folder, which the caller has checked. The rfind calls with position 0
// are prefix tests, so numbered parts match as well: with folder "word/", "word/header2.xml" ranks
// 3 and "word/settings.xml" ranks 4.
int ReadingRank(const std::string& name, const std::string& folder) {
  const std::string local = name.substr(folder.size());
  if (local.rfind("theme/", 0) == 0) return 0;
  if (local == "fontTable.xml") return 1;
  if (local == "styles.xml") return 2;
  for (const char* text : {"document", "header", "footer", "footnotes", "endnotes", "comments", "glossary/"}) {
    if (local.rfind(text, 0) == 0) return 3;
  }
  return kFontsOnlyRank;
}

}  // namespace

// Returns an empty name when the relationships are missing, cannot be inflated or parsed, or name
// no main part; the reason is not passed on.
std::string MainPartName(const ZipPackage& package) {
  const ZipEntry* rels = package.Find("_rels/.rels");
  if (rels == nullptr) return {};
  std::string xml, error;
  if (!InflateEntry(package, *rels, xml, error)) return {};
  RelationshipsReader reader;
  if (!ScanXml(xml, reader, error)) return {};
  return reader.main;
}

// The main part must be named and present, since any Office package has relationships. The content
// types then tell a word processing package from a spreadsheet or presentation.
bool IsWordPackage(const ZipPackage& package) {
  const std::string main = MainPartName(package);
  if (main.empty() || package.Find(main) == nullptr) return false;
  const ZipEntry* types = package.Find("[Content_Types].xml");
  std::string xml, error;
  return types != nullptr && InflateEntry(package, *types, xml, error) &&
         xml.find("wordprocessingml") != std::string::npos;
}

// Call it after the new font names are set, because it looks for the old name of each renamed font
// in the raw XML. If none occurs, the part is left without nodes or font uses and the call still
// succeeds.
bool ReadDeferredWordPart(PartModel& part, PackageFonts& fonts, std::string& error) {
  part.deferred = false;
  bool names = false;
  for (int font = 0; font < fonts.Count() && !names; ++font) {
    names = !fonts.Of(font).newName.empty() && part.xml.find(fonts.NameOf(font)) != std::string::npos;
  }
  if (!names) return true;
  // The part gets a style set of its own, so a second copy of the styles cannot alter the one that
  // the text was resolved with.
  WordStyles styles;
  WordPartReader reader(part, fonts, styles);
  return ScanXml(part.xml, reader, error);
}

bool ReadPropertiesPart(PartModel& part, std::string& error) {
  PropertiesReader reader(part);
  return ScanXml(part.xml, reader, error);
}

bool ReadWordPackage(const ZipPackage& package, PackageFonts& fonts, std::vector<PartModel>& parts,
                     std::string& error) {
  const std::string main = MainPartName(package);
  const size_t slash = main.rfind('/');
  // Keeps the slash: "word/document.xml" gives "word/". A main part at the root gives an empty
  // folder, which every entry name starts with.
  const std::string folder = slash == std::string::npos ? std::string() : main.substr(0, slash + 1);
  std::vector<std::pair<int, size_t>> order;
  for (size_t i = 0; i < package.entries.size(); ++i) {
    const std::string& name = package.entries[i].name;
    if (name.rfind(folder, 0) != 0 || !EndsWithXml(name) || name.find("_rels/") != std::string::npos) continue;
    order.emplace_back(ReadingRank(name, folder), i);
  }
  // A stable sort keeps the package's own order among parts of equal rank.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  WordStyles styles;
  for (const auto& [rank, entry] : order) {
    parts.emplace_back();
    // Valid only until the next emplace_back, which may move the vector's elements; the reader
    // built on it therefore lives for one pass of the loop.
    PartModel& part = parts.back();
    if (!ReadPart(package, entry, part, error)) return false;
    if (rank == kFontsOnlyRank) {
      // The XML is already inflated at this point; only the scan is put off.
      part.deferred = true;
      continue;
    }
    WordPartReader reader(part, fonts, styles);
    if (!ScanXml(part.xml, reader, error)) {
      error = package.entries[entry].name + ": " + error;
      return false;
    }
  }
  // The properties lie outside the main part's folder and are read by name. A package may lack
  // either of them, which is no error.
  for (const char* name : {"docProps/core.xml", "docProps/app.xml"}) {
    const int entry = package.IndexOf(name);
    if (entry < 0) continue;
    parts.emplace_back();
    if (!ReadPart(package, static_cast<size_t>(entry), parts.back(), error)) return false;
    if (!ReadPropertiesPart(parts.back(), error)) {
      error = std::string(name) + ": " + error;
      return false;
    }
  }
  return true;
}

}  // namespace lorvex
