/*
 * Converts the text and font names of a spreadsheet package between charsets and, separately,
 * extracts its cells as tab-separated text. WorkbookConversion first reads the parts to gather
 * which text is set in which font, lets FontChoices decide, then reads them again and records
 * edits as splices. Cells find their font through Styles, and StringUses leads from a shared
 * string's index to the fonts of its cells. Shared strings must be converted before the sheets are
 * read again, because that step fills the remap the sheets look up. ExtractWorkbookText has its
 * own handlers and edits nothing.
 */
#include "office/workbook_convert.h"

#include <algorithm>
#include <set>
#include <vector>

#include "charset/codec_set.h"
#include "lorvex.h"
#include "office/font_choice.h"
#include "office/loose_text.h"
#include "office/package_text.h"
#include "office/xml_scan.h"
#include "office/zip_package.h"

namespace lorvex {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr clamps its length, so a text shorter than the prefix compares unequal and does not
  // throw.
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size test must come first: the subtraction is unsigned and would wrap for a text shorter
  // than the suffix.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// An attribute kept past its element's reading (the reader's values do not outlive it).
struct KeptAttribute {
  // begin and end bound the value in the part's raw XML; quote is the mark around it, passed on
  // with each replacement so that the new value fits inside the same quotes.
  size_t begin;
  size_t end;
  char quote;
  std::string value;
};

KeptAttribute Keep(const XmlAttribute& attribute) {
  return {attribute.valueBegin, attribute.valueEnd, attribute.quote, std::string(attribute.value)};
}

// offset is where the text being edited begins in the part. A shared string is edited as a cut-out
// piece: with the item at 1000, a font name at 1040 to 1045 becomes 40 to 45. It must not exceed
// attribute.begin, since the subtraction is unsigned.
void RenameAttribute(XmlSplice& splice, const KeptAttribute& attribute, const FontDecision& choice,
                     size_t offset = 0) {
  RenameFontAttribute(splice, attribute.begin - offset, attribute.end - offset, attribute.quote, choice);
}

// The text runs of a string item (<si>, <is>, a comment's <text>): each <t> in the font of its
// run's <rFont>, or in the item's font; phonetic runs (<rPh>) are left alone.
class RichText final {
 public:
  struct Piece {
    // raw bounds the text as it is written in the part, entities included, while text is the
    // decoded form. Their lengths can differ, so a replacement always covers raw and is escaped
    // again.
    XmlRange raw;
    std::string text;
    std::string font;  // the run's font; empty: the item's
  };

  // Sheet reuses one RichText for its inline strings, so the pieces of the last one must go, or
  // they would be counted or converted a second time.
  void Start() {
    pieces_.clear();
    fonts_.clear();
    runFont_.clear();
  }
  // Follows the item's content; false when the tag is none of it.
  void Element(std::string_view local, const std::vector<XmlAttribute>& attributes) {
    if (local == "r") {
      runFont_.clear();
    } else if (local == "rPh") {
      ++phonetic_;
    } else if (local == "t") {
      inT_ = phonetic_ == 0;
    } else if (local == "rFont") {
      const XmlAttribute* attribute = nullptr;
      runFont_ = std::string(AttributeValue(attributes, "val", &attribute));
      // The name is kept whether or not its run has text, so a font on an empty run is renamed as
      // well.
      if (attribute != nullptr) fonts_.push_back(Keep(*attribute));
    }
  }
  void End(std::string_view local) {
    if (local == "rPh" && phonetic_ > 0) --phonetic_;
    if (local == "t") inT_ = false;
    if (local == "r") runFont_.clear();
  }
  void Text(std::string_view text, XmlRange raw) {
    // The font is copied into the piece because runFont_ is cleared when the run ends. A t element
    // directly in the item has no run and so gets the empty font.
    if (inT_) pieces_.push_back({raw, std::string(text), runFont_});
  }

  const std::vector<Piece>& Pieces() const { return pieces_; }
  // Counts the item's text set in itemFont for runs that name none, and names its fonts.
  void Count(std::string_view itemFont, FontChoices& fonts) const {
    // For a shared string this is called once for each font of the cells using it, so one item can
    // add its text to several fonts.
    for (const Piece& piece : pieces_) fonts.Count(piece.font.empty() ? itemFont : piece.font, piece.text);
    for (const KeptAttribute& attribute : fonts_) fonts.Name(attribute.value);
  }

  // The item converted with itemFont for runs that name none: its splices into splice, at
  // places offset bytes before the part's.
  void Convert(std::string_view itemFont, FontChoices& fonts, PackageText& converter,
               XmlSplice& splice, size_t offset = 0) const {
    // The fonts must be decided by now, because Of supplies the charset for each piece. The pieces
    // go in under their indexes and the results are read back by the same indexes.
    converter.Begin();
    for (size_t i = 0; i < pieces_.size(); ++i) {
      const FontDecision& choice = fonts.Of(pieces_[i].font.empty() ? itemFont : pieces_[i].font);
      converter.Add(i, pieces_[i].text, choice.charset, choice.caps);
    }
    std::vector<std::string> text;
    converter.Convert(text);
    for (size_t i = 0; i < pieces_.size() && i < text.size(); ++i) {
      // A piece that comes back the same leaves no splice. ConvertSharedStrings relies on this: it
      // takes an empty splice to mean that the item needs no new form.
      if (text[i] != pieces_[i].text) {
        splice.Replace({pieces_[i].raw.begin - offset, pieces_[i].raw.end - offset}, EscapeXmlText(text[i]));
      }
    }
    for (const KeptAttribute& attribute : fonts_) {
      RenameAttribute(splice, attribute, fonts.Of(attribute.value), offset);
    }
  }

 private:
  std::vector<Piece> pieces_;
  std::vector<KeptAttribute> fonts_;
  std::string runFont_;
  // The depth of open rPh elements. End never takes it below zero, since a negative depth would
  // hide the text of all later t elements.
  int phonetic_ = 0;
  bool inT_ = false;
};

// xl/styles.xml: the fonts and each cell format's font; every font name renamed.
class Styles final : public XmlHandler {
 public:
  Styles(FontChoices& fonts, XmlSplice& splice) : fonts_(fonts), splice_(splice) {}

  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes,
                    XmlRange) override {
    const std::string_view local = LocalName(name);
    if (local == "fonts") inFonts_ = true;
    // Only cellXfs may fill xfFont_, because a cell's s attribute is a position in that list. The
    // xf elements of cellStyleXfs would shift every format if they were taken too.
    if (local == "cellXfs") inCellXfs_ = true;
    // Each font gets an entry even if it turns out to have no name, so that a position in names_
    // stays equal to a fontId.
    if (local == "font" && inFonts_) names_.emplace_back();
    if (local == "name") {
      const XmlAttribute* attribute = nullptr;
      const std::string_view value = AttributeValue(attributes, "val", &attribute);
      if (attribute != nullptr) {
        if (inFonts_ && !names_.empty()) names_.back() = std::string(value);
        // Names outside the fonts list, such as those in differential formats, are renamed too,
        // though no cell format can point at them by number.
        renames_.push_back(Keep(*attribute));
        fonts_.Name(value);
      }
    }
    if (local == "xf" && inCellXfs_) {
      const std::string_view id = AttributeValue(attributes, "fontId");
      int font = 0;
      // A missing fontId gives 0, the first font. Once the number reaches 1000000 no more digits
      // are taken, so it stays below 10000000 and the int cannot overflow.
      for (char c : id) font = c >= '0' && c <= '9' && font < 1000000 ? font * 10 + (c - '0') : font;
      xfFont_.push_back(font);
    }
  }
  void EndElement(std::string_view name, XmlRange) override {
    const std::string_view local = LocalName(name);
    if (local == "fonts") inFonts_ = false;
    if (local == "cellXfs") inCellXfs_ = false;
  }
  void Text(std::string_view, XmlRange) override {}

  // The font of a cell of format xf (the default format's for an unknown one).
  const std::string& FontOf(size_t xf) const {
    // The result is returned by reference and Sheet holds its address for the length of a cell, so
    // the empty name must be static, and names_ must not grow once the sheets are being read.
    static const std::string kNone;
    // With fonts Arial and Symbol and formats pointing at fonts 0 and 5, format 9 falls back to
    // format 0 and gives Arial, while format 1 points past the fonts and gives the empty name.
    const size_t format = xf < xfFont_.size() ? xf : 0;
    if (format >= xfFont_.size()) return names_.empty() ? kNone : names_[0];
    const size_t font = static_cast<size_t>(xfFont_[format]);
    return font < names_.size() ? names_[font] : kNone;
  }
  // Kept apart from the reading because the new names are known only after the fonts are decided,
  // and styles.xml is read long before that.
  void Rename() {
    for (const KeptAttribute& attribute : renames_) RenameAttribute(splice_, attribute, fonts_.Of(attribute.value));
  }

 private:
  FontChoices& fonts_;
  XmlSplice& splice_;
  std::vector<std::string> names_;
  std::vector<int> xfFont_;
  std::vector<KeptAttribute> renames_;
  bool inFonts_ = false;
  bool inCellXfs_ = false;
};

// SIZE_MAX stands for an empty text, any character that is not a digit (a blank included) or a
// number too large. The limit is tested before each multiplication, so a value never passes about
// ten times 2 to the 40th, and "12" gives 12.
size_t ParseIndex(std::string_view text) {
  size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > (size_t{1} << 40)) return SIZE_MAX;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  return text.empty() ? SIZE_MAX : value;
}

// How a shared string is used: by the cells of which fonts.
using StringUses = std::vector<std::set<std::string>>;

// A worksheet, read twice: first for the fonts its shared strings are used in, then converted.
class Sheet final : public XmlHandler {
 public:
  Sheet(const Styles& styles, FontChoices& fonts, StringUses& uses)
      : styles_(styles), fonts_(fonts), uses_(uses) {}
  // For the conversion: what each cell's shared string becomes, and the converter.
  void ConvertWith(const std::map<std::pair<size_t, std::string>, size_t>* remap,
                   const std::map<std::string, std::string>* sheetNames, PackageText* converter,
                   XmlSplice* splice) {
    // Setting splice_ is what turns the first reading into the second: the methods below test it
    // for null. Once it is set, remap_ and converter_ are used untested and must be given too;
    // sheetNames_ may stay null.
    remap_ = remap;
    sheetNames_ = sheetNames;
    converter_ = converter;
    splice_ = splice;
  }

  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes,
                    XmlRange) override {
    const std::string_view local = LocalName(name);
    if (local == "c") {
      const size_t xf = ParseIndex(AttributeValue(attributes, "s"));
      // A missing or malformed s attribute means format 0. The pointer leads into styles_, which
      // must outlive this sheet, and it holds until the next cell starts.
      cellFont_ = &styles_.FontOf(xf == SIZE_MAX ? 0 : xf);
      cellType_ = std::string(AttributeValue(attributes, "t"));
    } else if (local == "v" || local == "f") {
      inValue_ = local == "v";
      inFormula_ = local == "f";
    } else if (local == "is") {
      inInline_ = true;
      rich_.Start();
    } else if (inInline_) {
      rich_.Element(local, attributes);
    } else if (local == "headerFooter") {
      inHeaderFooter_ = true;
    }
  }
  void EndElement(std::string_view name, XmlRange) override {
    const std::string_view local = LocalName(name);
    if (local == "v" || local == "f") {
      inValue_ = inFormula_ = false;
    } else if (local == "is") {
      inInline_ = false;
      // The item is handled at its end tag because only then are all its runs gathered, each with
      // its own font.
      if (splice_ == nullptr) {
        rich_.Count(*cellFont_, fonts_);
      } else {
        rich_.Convert(*cellFont_, fonts_, *converter_, *splice_);
      }
    } else if (inInline_) {
      rich_.End(local);
    } else if (local == "headerFooter") {
      inHeaderFooter_ = false;
    }
  }
  void Text(std::string_view text, XmlRange raw) override {
    if (inInline_) {
      rich_.Text(text, raw);
    } else if (inValue_ && cellType_ == "s") {
      // Only in a cell of type s is the value an index into the shared strings. A plain number 5
      // in another cell must not be looked up, or the cell's value would change.
      SharedValue(ParseIndex(text), raw);
    } else if (inFormula_ && splice_ != nullptr && sheetNames_ != nullptr && !sheetNames_->empty()) {
      // Only references to renamed sheets change in a formula; its string literals and function
      // names stay as they are.
      const std::string renamed = RenameSheetReferences(text, *sheetNames_);
      if (renamed != text) splice_->Replace(raw, EscapeXmlText(renamed));
    } else if (inHeaderFooter_) {
      HeaderFooter(text, raw);
    }
  }

 private:
  void SharedValue(size_t index, XmlRange raw) {
    if (index == SIZE_MAX) return;
    if (splice_ == nullptr) {
      // The limit keeps a single absurd index in a cell from making uses_ grow to an enormous
      // size. Indexes above it are simply not recorded.
      if (index < (size_t{1} << 24)) {
        if (uses_.size() <= index) uses_.resize(index + 1);
        uses_[index].insert(*cellFont_);
      }
      return;
    }
    // The font is part of the key because one string can need different forms for different cells.
    // No entry means the cell keeps its index: the item was left unchanged or was replaced in its
    // old place.
    auto found = remap_->find({index, *cellFont_});
    if (found != remap_->end() && found->second != index) {
      splice_->Replace(raw, std::to_string(found->second));
    }
  }
  void HeaderFooter(std::string_view text, XmlRange raw) {
    // Header and footer text belongs to no cell, so it starts in the font of the default format.
    const std::string& font = styles_.FontOf(0);
    const std::string converted = ConvertHeaderFooter(text, font, fonts_, splice_ == nullptr ? nullptr : converter_);
    if (splice_ != nullptr && converted != text) splice_->Replace(raw, EscapeXmlText(converted));
  }

  const Styles& styles_;
  FontChoices& fonts_;
  StringUses& uses_;
  const std::map<std::pair<size_t, std::string>, size_t>* remap_ = nullptr;
  const std::map<std::string, std::string>* sheetNames_ = nullptr;
  PackageText* converter_ = nullptr;
  XmlSplice* splice_ = nullptr;
  RichText rich_;
  const std::string* cellFont_ = nullptr;
  std::string cellType_;
  bool inValue_ = false;
  bool inFormula_ = false;
  bool inInline_ = false;
  bool inHeaderFooter_ = false;
};

// xl/sharedStrings.xml: each item's range and runs.
class SharedStrings final : public XmlHandler {
 public:
  struct Item {
    XmlRange range;  // "<si>" to "</si>"
    RichText rich;
  };
  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes,
                    XmlRange tag) override {
    const std::string_view local = LocalName(name);
    if (local == "si") {
      items_.emplace_back();
      // The range starts as the start tag alone and is stretched to the end tag when that arrives.
      items_.back().range = tag;
      items_.back().rich.Start();
      inItem_ = true;
    } else if (local == "sst") {
      const XmlAttribute* unique = nullptr;
      AttributeValue(attributes, "uniqueCount", &unique);
      hasUnique_ = unique != nullptr;
      if (hasUnique_) unique_ = Keep(*unique);
    } else if (inItem_) {
      items_.back().rich.Element(local, attributes);
    }
  }
  void EndElement(std::string_view name, XmlRange tag) override {
    const std::string_view local = LocalName(name);
    if (local == "si" && inItem_) {
      // An end event with an empty range leaves the end at the start tag's, so the item's range
      // still covers the element.
      items_.back().range.end = tag.begin == tag.end ? items_.back().range.end : tag.end;
      inItem_ = false;
    } else if (local == "sst") {
      // New items are inserted just before this end tag. SIZE_MAX remains if none was seen.
      sstEnd_ = tag.begin;
    } else if (inItem_) {
      items_.back().rich.End(local);
    }
  }
  void Text(std::string_view text, XmlRange raw) override {
    if (inItem_) items_.back().rich.Text(text, raw);
  }

  std::vector<Item>& Items() { return items_; }
  const KeptAttribute* UniqueCount() const { return hasUnique_ ? &unique_ : nullptr; }
  size_t End() const { return sstEnd_; }

 private:
  // A position here is the index that cells use, so no item may be skipped, even one without text.
  std::vector<Item> items_;
  KeptAttribute unique_{};
  bool hasUnique_ = false;
  size_t sstEnd_ = SIZE_MAX;
  bool inItem_ = false;
};

// xl/workbook.xml: sheet names and defined-name comments in the workbook's charset, and the
// sheet references of defined names.
class WorkbookPart final : public XmlHandler {
 public:
  WorkbookPart(PackageText& converter, int charset, XmlSplice& splice)
      : converter_(converter), charset_(charset), splice_(splice) {}
  // First reading: the sheets' new names; second: the edits.
  void Edit(const std::map<std::string, std::string>* names) { names_ = names; }
  const std::map<std::string, std::string>& Renamed() const { return renamed_; }

  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes,
                    XmlRange) override {
    const std::string_view local = LocalName(name);
    inDefinedName_ = local == "definedName";
    if (local != "sheet" && local != "definedName") return;
    const XmlAttribute* attribute = nullptr;
    const std::string_view value = AttributeValue(attributes, local == "sheet" ? "name" : "comment", &attribute);
    if (attribute == nullptr) return;
    const std::string converted = converter_.ConvertWhole(value, charset_);
    // Unchanged names stay out of the map, so an empty map means that no reference anywhere needs
    // rewriting.
    if (converted == value) return;
    // A null names_ marks the first reading. An empty map still counts as the second, so the
    // comments of defined names are edited even when no sheet is renamed.
    if (names_ == nullptr) {
      if (local == "sheet") renamed_[std::string(value)] = converted;
    } else {
      splice_.Replace({attribute->valueBegin, attribute->valueEnd},
                      EscapeXmlAttribute(converted, attribute->quote));
    }
  }
  void EndElement(std::string_view, XmlRange) override { inDefinedName_ = false; }
  void Text(std::string_view text, XmlRange raw) override {
    if (!inDefinedName_ || names_ == nullptr || names_->empty()) return;
    const std::string renamed = RenameSheetReferences(text, *names_);
    if (renamed != text) splice_.Replace(raw, EscapeXmlText(renamed));
  }

 private:
  PackageText& converter_;
  int charset_;
  XmlSplice& splice_;
  const std::map<std::string, std::string>* names_ = nullptr;
  std::map<std::string, std::string> renamed_;
  bool inDefinedName_ = false;
};

class WorkbookConversion : private PackageEdits {
 public:
  WorkbookConversion(int source, int target, const PackageOptions& options)
      : source_(source), options_(options), packageFonts_(source, target, options.preferExact, codecs_),
        fonts_(packageFonts_), converter_(codecs_, target) {}

  // Reads and decides; converts too when out is given.
  PackageOutcome Run(std::string_view bytes, std::string* out) {
    outcome_.kind = PackageKind::Workbook;
    if (!converter_.Ready()) return Fail("a codec cannot be made", LORVEX_NO_MEMORY);
    if (!ReadZipPackage(bytes, package_, outcome_.reason)) return Fail();
    if (package_.Find("xl/workbook.xml") == nullptr) return Fail("a zip package that is not a workbook");

    XmlSplice stylesSplice;
    // Styles comes before everything else because each Sheet asks it for the font of every cell.
    Styles styles(fonts_, stylesSplice);
    if (!Scan("xl/styles.xml", styles, /*required=*/false)) return Fail();

    // The fonts each shared string is used in, and the text set in each font.
    StringUses uses;
    std::vector<size_t> sheets;
    for (size_t i = 0; i < package_.entries.size(); ++i) {
      if (!PartIn(package_.entries[i].name, "xl/worksheets/")) continue;
      sheets.push_back(i);
      Sheet sheet(styles, fonts_, uses);
      if (!ScanEntry(i, sheet)) return Fail();
    }
    SharedStrings strings;
    if (!Scan("xl/sharedStrings.xml", strings, false)) return Fail();
    std::vector<SharedStrings::Item>& items = strings.Items();
    // Either list can be the longer: strings at the end may be used by no cell, and a cell may
    // name an index past the table. A string that no cell uses adds nothing to the counts.
    for (size_t i = 0; i < items.size() && i < uses.size(); ++i) {
      for (const std::string& font : uses[i]) items[i].rich.Count(font, fonts_);
    }
    std::vector<size_t> looseParts;
    for (size_t i = 0; i < package_.entries.size(); ++i) {
      const std::string& name = package_.entries[i].name;
      // Comment parts lie directly in xl, as in xl/comments1.xml, so they are found by the start
      // and end of the name and not by a folder.
      const bool comments = StartsWith(name, "xl/comments") && EndsWith(name, ".xml");
      if (!comments && !PartIn(name, "xl/charts/") && !PartIn(name, "xl/drawings/")) continue;
      looseParts.push_back(i);
      // In this first reading LooseText gets neither converter nor sheet names, and its splice is
      // thrown away.
      XmlSplice none;
      LooseText text(fonts_, nullptr, std::string(), kKeepText, nullptr, none);
      if (!ScanEntry(i, text)) return Fail();
    }
    // All counting must be finished here, since the charsets and new names used below follow from
    // it.
    if (!fonts_.Decide(source_, options_, outcome_)) return outcome_;
    outcome_.status = PackageStatus::Unchanged;
    outcome_.result = LORVEX_OK;
    // Without out the caller wants only the decision, so no conversion is started.
    if (out == nullptr) return outcome_;
    const int charset = fonts_.DocumentCharset();

    XmlSplice workbookSplice;
    WorkbookPart workbook(converter_, charset, workbookSplice);
    if (!Scan("xl/workbook.xml", workbook, true)) return Fail();
    // A copy that lives until Run returns: the workbook's second reading, the sheets and the loose
    // parts all hold pointers to it.
    const std::map<std::string, std::string> sheetNames = workbook.Renamed();
    workbook.Edit(&sheetNames);
    if (!Scan("xl/workbook.xml", workbook, true)) return Fail();
    Keep("xl/workbook.xml", workbookSplice);

    styles.Rename();
    Keep("xl/styles.xml", stylesSplice);

    std::map<std::pair<size_t, std::string>, size_t> remap;
    // This must come before the loop over the sheets, which reads remap to point cells at the new
    // items.
    if (!ConvertSharedStrings(strings, uses, remap)) return Fail();

    for (size_t index : sheets) {
      XmlSplice splice;
      // A new Sheet for each part begins with no cell, type or open element left over from another
      // one. The same uses is passed, but a converting sheet does not add to it.
      Sheet sheet(styles, fonts_, uses);
      sheet.ConvertWith(&remap, &sheetNames, &converter_, &splice);
      if (!ScanEntry(index, sheet)) return Fail();
      KeepEntry(index, splice);
    }
    for (size_t index : looseParts) {
      XmlSplice splice;
      LooseText text(fonts_, &converter_, std::string(), charset, &sheetNames, splice);
      if (!ScanEntry(index, text)) return Fail();
      KeepEntry(index, splice);
    }
    for (const char* name : {"docProps/core.xml", "docProps/app.xml"}) {
      XmlSplice splice;
      PropertyText properties(converter_, charset, splice);
      if (!Scan(name, properties, false)) return Fail();
      Keep(name, splice);
    }
    return Finish(*out);
  }

 private:

  bool Scan(const char* name, XmlHandler& handler, bool required) {
    const int index = package_.IndexOf(name);
    if (index < 0) {
      // Only a required part sets a reason. A missing optional one counts as read, and its handler
      // simply sees no elements.
      if (required) outcome_.reason = std::string(name) + ": missing";
      return !required;
    }
    return ScanEntry(static_cast<size_t>(index), handler);
  }
  // The splices of the part last scanned.
  void Keep(const char* name, XmlSplice& splice) {
    const int index = package_.IndexOf(name);
    if (index >= 0) KeepEntry(static_cast<size_t>(index), splice);
  }

  // Converts each shared string in the fonts of its cells. An item that reads differently in
  // different fonts keeps its text for the cells it does not change, and each converted form
  // becomes a new item at the table's end that the cells of its fonts point at.
  bool ConvertSharedStrings(SharedStrings& strings, const StringUses& uses,
                            std::map<std::pair<size_t, std::string>, size_t>& remap) {
    const int index = package_.IndexOf("xl/sharedStrings.xml");
    if (index < 0) return true;
    // The ranges in items were recorded in the first reading and are cut out of xml_ below, so
    // this part must be loaded again. Nothing in the loop may load another, as original points
    // into xml_.
    if (!Load(static_cast<size_t>(index))) return false;
    std::vector<SharedStrings::Item>& items = strings.Items();
    XmlSplice splice;
    std::string appended;
    // The index the next added item will have. In a table of 10 items the first addition is item
    // 10, the second item 11.
    size_t next = items.size();
    for (size_t i = 0; i < items.size(); ++i) {
      const SharedStrings::Item& item = items[i];
      const std::string_view original =
          std::string_view(xml_).substr(item.range.begin, item.range.end - item.range.begin);
      // Each font's form of the item; the fonts that leave it unchanged need nothing.
      std::map<std::string, std::vector<std::string>> forms;
      if (i < uses.size()) {
        for (const std::string& font : uses[i]) {
          XmlSplice local;
          // The item's start is passed as the offset because the splices are applied to the
          // cut-out item, not to the whole part.
          item.rich.Convert(font, fonts_, converter_, local, item.range.begin);
          if (local.Empty()) continue;
          std::string form = local.Apply(original);
          // Fonts that give the same form share one entry, so the table gains at most one new item
          // for each distinct form.
          if (form != original) forms[form].push_back(font);
        }
      }
      if (forms.empty()) continue;
      // Say item 5 is used in fonts A, B and C, where A and B each give a form of their own and C
      // changes nothing. Then 2 is less than 3, so item 5 must keep its text for C, and both forms
      // are added at the end.
      const bool someUnchanged = i < uses.size() && [&] {
        size_t changed = 0;
        for (const auto& form : forms) changed += form.second.size();
        return changed < uses[i].size();
      }();
      bool first = true;
      for (const auto& form : forms) {
        if (first && !someUnchanged) {
          // No cell needs the old text, so the first form takes its place. Its fonts get no remap
          // entry, because their cells already point at this index.
          splice.Replace(item.range, form.first);
        } else {
          appended += form.first;
          // Items are appended in the same order as next counts up, which is what makes the
          // recorded index the true place of this form.
          for (const std::string& font : form.second) remap[{i, font}] = next;
          ++next;
        }
        first = false;
      }
    }
    if (next != items.size()) {
      if (strings.End() == SIZE_MAX) return true;  // no end tag to add before: leave the table
      splice.Insert(strings.End(), appended);
      if (const KeptAttribute* unique = strings.UniqueCount()) {
        const size_t old = ParseIndex(unique->value);
        if (old != SIZE_MAX) {
          // Grows by the number of items added: a uniqueCount of 10 with two additions becomes 10
          // + 12 - 10 = 12. An unreadable value is left alone. The count attribute stands for
          // references, whose number does not change.
          splice.Replace({unique->begin, unique->end}, std::to_string(old + next - items.size()));
        }
      }
    }
    KeepEntry(static_cast<size_t>(index), splice);
    return true;
  }

  int source_;
  PackageOptions options_;
  // Members are initialised in the order they are declared. packageFonts_ and converter_ are built
  // from codecs_, and fonts_ from packageFonts_, so this order must be kept.
  CodecSet codecs_;
  PackageFonts packageFonts_;
  FontChoices fonts_;
  PackageText converter_;
};

}  // namespace

std::string RenameSheetReferences(std::string_view formula,
                                  const std::map<std::string, std::string>& renamed) {
  if (renamed.empty()) return std::string(formula);
  std::string out;
  size_t i = 0;
  // A new name is written in quotes even if the old one had none, since it may hold characters
  // that an unquoted name cannot. Quotes inside are doubled: it's becomes 'it''s'.
  auto quoted = [](const std::string& name) {
    std::string text = "'";
    for (char c : name) text += c == '\'' ? std::string("''") : std::string(1, c);
    return text + "'";
  };
  while (i < formula.size()) {
    const char c = formula[i];
    if (c == '"') {  // a string literal, "" inside it
      size_t end = i + 1;
      // A quote followed by another quote is an escaped one and is stepped over as a pair, so
      // "a""b" is taken as one literal. Literals are copied whole, so a sheet name that appears
      // inside one is not renamed.
      while (end < formula.size() && !(formula[end] == '"' && (end + 1 >= formula.size() || formula[end + 1] != '"'))) {
        end += formula[end] == '"' ? 2 : 1;
      }
      end = end < formula.size() ? end + 1 : end;
      out.append(formula.substr(i, end - i));
      i = end;
    } else if (c == '\'') {  // a quoted sheet name, '' inside it
      std::string name;
      size_t end = i + 1;
      while (end < formula.size()) {
        if (formula[end] == '\'') {
          if (end + 1 < formula.size() && formula[end + 1] == '\'') {
            name += '\'';
            end += 2;
            continue;
          }
          break;
        }
        // name collects the sheet name with its doubled quotes undone, the form in which the map
        // holds its keys.
        name += formula[end++];
      }
      const auto found = renamed.find(name);
      if (end < formula.size() && end + 1 < formula.size() && formula[end + 1] == '!' && found != renamed.end()) {
        out += quoted(found->second);
      } else {
        // min covers a quote that is never closed: the rest of the formula is then copied as it
        // stands and the loop ends.
        out.append(formula.substr(i, std::min(end + 1, formula.size()) - i));
      }
      i = std::min(end + 1, formula.size());
    } else {
      // An unquoted name before '!': letters, digits, '_', '.' and any non-ASCII byte.
      size_t end = i;
      auto part = [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' ||
               ch == '.' || static_cast<unsigned char>(ch) >= 0x80;
      };
      while (end < formula.size() && part(formula[end])) ++end;
      // A character that can start no name, such as a bracket or an operator, is copied alone.
      // Without this step i would not move and the loop would never end.
      if (end == i) {
        out += c;
        ++i;
        continue;
      }
      const std::string name(formula.substr(i, end - i));
      const auto found = renamed.find(name);
      // Only a name directly before '!' refers to a sheet. In SUM(Data!A1) the names SUM and A1
      // are copied, and Data is replaced if it is in the map.
      if (end < formula.size() && formula[end] == '!' && found != renamed.end()) {
        out += quoted(found->second);
      } else {
        out += name;
      }
      i = end;
    }
  }
  return out;
}

std::string ConvertHeaderFooter(std::string_view text, std::string_view fallbackFont,
                                FontChoices& fonts, PackageText* converter) {
  std::string out;
  std::string font(fallbackFont);
  std::string stretch;
  // Text between codes is gathered in stretch, so that it is counted or converted in one piece in
  // the font then in force. It must be flushed before font changes, or it would be taken for text
  // of the next font.
  auto flush = [&] {
    if (stretch.empty()) return;
    if (converter == nullptr) {
      fonts.Count(font, stretch);
      out += stretch;
    } else {
      out += ConvertInFont(*converter, stretch, fonts.Of(font));
    }
    stretch.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    // An '&' as the very last character starts no code and is kept as text.
    if (text[i] != '&' || i + 1 >= text.size()) {
      stretch += text[i++];
      continue;
    }
    flush();
    const char code = text[i + 1];
    if (code == '"') {  // &"Font,Style": the font of what follows
      const size_t close = text.find('"', i + 2);
      if (close == std::string_view::npos) {
        out.append(text.substr(i));
        break;
      }
      const std::string_view spec = text.substr(i + 2, close - i - 2);
      const size_t comma = spec.find(',');
      // Without a comma substr takes the whole spec as the font name. The style after the comma is
      // copied back unchanged.
      font = std::string(spec.substr(0, comma));
      std::string name = font;
      // In the counting call nothing is decided yet, so the font is only reported and its name
      // goes out as it came in.
      if (converter == nullptr) {
        fonts.Name(font);
      } else if (!fonts.Of(font).newName.empty()) {
        name = fonts.Of(font).newName;
      }
      out += "&\"";
      out += name;
      if (comma != std::string_view::npos) out.append(spec.substr(comma));
      out += '"';
      i = close + 1;
    } else if (code == 'L' || code == 'C' || code == 'R') {  // a new section starts in the default font
      font = std::string(fallbackFont);
      out.append(text.substr(i, 2));
      i += 2;
    } else if (code == 'K') {  // &Krrggbb or &Ktt+nnn: a colour
      // Eight characters are taken: '&', 'K' and six more, which fits both forms. Otherwise the
      // letters and digits of the colour would be converted as text.
      const size_t end = std::min(text.size(), i + 8);
      out.append(text.substr(i, end - i));
      i = end;
    } else if (code >= '0' && code <= '9') {  // a font size
      size_t end = i + 1;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      out.append(text.substr(i, end - i));
      i = end;
    } else {  // && and the field codes
      // The pair is copied whole, so the second '&' of an escaped ampersand is not read as the
      // start of another code.
      out.append(text.substr(i, 2));
      i += 2;
    }
  }
  flush();
  return out;
}

PackageOutcome ConvertWorkbook(int source, int target, std::string_view input, const PackageOptions& options,
                               std::string* output) {
  // Cleared first, so a conversion that fails before it writes leaves no old content with the
  // caller. A null output asks for the decision alone.
  if (output != nullptr) output->clear();
  WorkbookConversion conversion(source, target, options);
  return conversion.Run(input, output);
}

}  // namespace lorvex

namespace lorvex {

namespace {

// The column of a cell reference ("C12" is 2), or -1.
long ColumnOf(std::string_view reference) {
  long column = 0;
  size_t i = 0;
  for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && column < 100000; ++i) {
    // Letters count from 1, as there is no zero digit: "AB7" gives 1 * 26 + 2 = 28, so column 27.
    // The limit in the loop keeps a long row of letters from overflowing.
    column = column * 26 + (reference[i] - 'A' + 1);
  }
  return i == 0 ? -1 : column - 1;
}

// The shared strings' text, item by item.
class SharedText final : public XmlHandler {
 public:
  void StartElement(std::string_view name, const std::vector<XmlAttribute>&, XmlRange) override {
    const std::string_view local = LocalName(name);
    // An item is added for every si, even one without text, because cells find their string by
    // position.
    if (local == "si") items.emplace_back();
    if (local == "rPh") ++phonetic_;
    inT_ = local == "t" && phonetic_ == 0 && !items.empty();
  }
  void EndElement(std::string_view name, XmlRange) override {
    if (LocalName(name) == "rPh" && phonetic_ > 0) --phonetic_;
    inT_ = false;
  }
  void Text(std::string_view text, XmlRange) override {
    if (inT_) items.back() += text;
  }
  std::vector<std::string> items;

 private:
  int phonetic_ = 0;
  bool inT_ = false;
};

// A sheet's rows as tab-separated values.
class SheetText final : public XmlHandler {
 public:
  SheetText(const std::vector<std::string>& shared, std::string& out) : shared_(shared), out_(out) {}
  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, XmlRange) override {
    const std::string_view local = LocalName(name);
    if (local == "row") {
      column_ = 0;
    } else if (local == "c") {
      const long column = ColumnOf(AttributeValue(attributes, "r"));
      // Skipped cells become empty fields: if a row's first cell is C1, column is 2 and two tabs
      // go before it. A cell without a reference gives -1 and simply follows the one before. A gap
      // of 16384 columns or more adds no tabs.
      if (column > column_ && column - column_ < 16384) out_.append(static_cast<size_t>(column - column_), '\t');
      if (column > column_) column_ = column;
      type_ = std::string(AttributeValue(attributes, "t"));
      value_.clear();
      inCell_ = true;
    } else if (local == "rPh") {
      ++phonetic_;
    }
    inValue_ = inCell_ && (local == "v" || (local == "t" && phonetic_ == 0));
  }
  void EndElement(std::string_view name, XmlRange) override {
    const std::string_view local = LocalName(name);
    if (local == "rPh" && phonetic_ > 0) --phonetic_;
    inValue_ = false;
    if (local == "c" && inCell_) {
      if (type_ == "s") {
        const size_t index = ParseIndex(value_);
        // An index past the table, or SIZE_MAX from an unreadable one, fails this test, and the
        // cell shows the raw value from the sheet.
        if (index < shared_.size()) value_ = shared_[index];
      }
      out_ += value_;
      out_ += '\t';
      // Matches the tab just written, so that a cell in the very next column adds no further tabs.
      ++column_;
      inCell_ = false;
    } else if (local == "row") {
      while (!out_.empty() && out_.back() == '\t') out_.pop_back();
      // The tabs after the row's last filled cell have been dropped by now. They cannot be removed
      // beyond this row, because the line end of the row before stops the loop. A row with no text
      // still gives an empty line.
      out_ += "\r\n";
    }
  }
  void Text(std::string_view text, XmlRange) override {
    if (inValue_) value_ += text;
  }

 private:
  const std::vector<std::string>& shared_;
  std::string& out_;
  std::string type_;
  std::string value_;
  long column_ = 0;
  int phonetic_ = 0;
  bool inCell_ = false;
  bool inValue_ = false;
};

// The number in a part's name ("sheet12.xml" is 12), for the parts' order.
unsigned long PartNumber(const std::string& name) {
  unsigned long number = 0;
  for (char c : name) {
    // All digits in the name run together into one number. The limit holds it below 1000000000,
    // which fits an unsigned long of 32 bits.
    if (c >= '0' && c <= '9' && number < 100000000) number = number * 10 + static_cast<unsigned long>(c - '0');
  }
  return number;
}

}  // namespace

bool ExtractWorkbookText(std::string_view input, std::string& text, std::string& reason) {
  text.clear();
  ZipPackage package;
  if (!ReadZipPackage(input, package, reason)) return false;
  std::string xml;
  SharedText shared;
  // A workbook without this part is still read: shared.items stays empty, and only cells of type s
  // would have needed it.
  if (const ZipEntry* strings = package.Find("xl/sharedStrings.xml")) {
    if (!InflateEntry(package, *strings, xml, reason) || !ScanXml(xml, shared, reason)) {
      reason = "xl/sharedStrings.xml: " + reason;
      return false;
    }
  }
  for (const ZipEntry* sheet : NumberedParts(package, "xl/worksheets/")) {
    // The last row already ended its own line, so one more line end makes the blank one. Nothing
    // is added while text is still empty.
    if (!text.empty()) text += "\r\n";  // a blank line between sheets
    SheetText rows(shared.items, text);
    if (!InflateEntry(package, *sheet, xml, reason) || !ScanXml(xml, rows, reason)) {
      reason = sheet->name + ": " + reason;
      return false;
    }
  }
  return true;
}

std::vector<const ZipEntry*> NumberedParts(const ZipPackage& package, std::string_view folder) {
  std::vector<const ZipEntry*> parts;
  for (const ZipEntry& entry : package.entries) {
    if (PartIn(entry.name, folder)) parts.push_back(&entry);
  }
  // Sorting by number puts sheet2 before sheet10, which an order by name would not. Being stable,
  // the sort leaves parts with equal numbers in package order. The pointers lead into
  // package.entries, so the package must outlive the result.
  std::stable_sort(parts.begin(), parts.end(), [](const ZipEntry* a, const ZipEntry* b) {
    return PartNumber(a->name) < PartNumber(b->name);
  });
  return parts;
}

}  // namespace lorvex
