/*
 * Converts the text and font names of a presentation package, or only detects its charset, and
 * extracts its plain text. Run first reads the themes, the styles of masters and layouts and the
 * default text style, because a run that names no font takes one from them. It then counts the
 * text of the parts in their fonts, has the fonts decided, and reads the parts a second time to
 * convert them. SlidePart and Themes serve both readings, and what they were constructed with
 * chooses between collecting and editing. ExtractPresentationText stands apart and needs no fonts.
 */
#include "office/presentation_convert.h"

#include <array>
#include <map>
#include <vector>

#include "charset/codec_set.h"
#include "lorvex.h"
#include "office/font_choice.h"
#include "office/loose_text.h"
#include "office/workbook_convert.h"
#include "office/package_text.h"
#include "office/xml_scan.h"
#include "office/zip_package.h"

namespace lorvex {

namespace {

bool Has(const std::vector<XmlAttribute>& attributes, std::string_view local) {
  // The pointer tells a missing attribute from an empty one, which the returned value alone would
  // not.
  const XmlAttribute* found = nullptr;
  AttributeValue(attributes, local, &found);
  return found != nullptr;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A list style's Latin font by level: 0 the default paragraph's, 1-9 the levels'.
using ListStyle = std::array<std::string, 10>;

// The level a list style element stands for (a:defPPr, a:lvl1pPr ... a:lvl9pPr), or -1.
int StyleLevel(std::string_view local) {
  if (local == "defPPr") return 0;
  // The length is checked before local[3] is read. lvl3pPr gives 3, while lvl0pPr fails the digit
  // test and gives -1.
  if (local.size() == 7 && StartsWith(local, "lvl") && local.substr(4) == "pPr" && local[3] >= '1' &&
      local[3] <= '9') {
    return local[3] - '0';
  }
  return -1;
}

bool IsListStyle(std::string_view local) {
  return local == "lstStyle" || local == "titleStyle" || local == "bodyStyle" || local == "otherStyle" ||
         local == "notesStyle" || local == "defaultTextStyle";
}

// What the theme references +mj-lt (major) and +mn-lt (minor) resolve to.
struct ThemeFonts {
  std::string major;
  std::string minor;
};

struct Placeholder {
  // Holds when the ph element has no type attribute.
  std::string type = "obj";
  std::string idx;
  bool hasIdx = false;
  // Fonts from the shape's own lstStyle, which outrank those of the layout and master.
  ListStyle list;
};

// What a master or layout gives the parts that use it.
struct StyleModel {
  std::vector<Placeholder> placeholders;
  ListStyle title, body, other;  // a master's text styles (a notes master's notes style is body)
  std::string parent;            // a layout's master, a slide's layout, a notes slide's master
  std::string theme;
};

// The kind of placeholder a master offers for a placeholder of this type.
std::string MasterType(std::string_view type) {
  if (type == "title" || type == "ctrTitle") return "title";
  // These kinds match only their own kind on a master. Whatever is not listed, such as subTitle or
  // obj, is treated as body.
  if (type == "dt" || type == "ftr" || type == "sldNum" || type == "hdr") return std::string(type);
  return "body";
}

// Finds the placeholder a shape inherits from. A layout is searched by idx first and then by exact
// type, so a shape with idx 4 takes the layout's idx 4 even if the types differ. A master is
// searched by the reduced type alone, so a ctrTitle finds its title. The first match wins, and the
// pointer is good only while the model's placeholders stay unchanged.
const Placeholder* Match(const StyleModel* model, const Placeholder& shape, bool byMasterType) {
  if (model == nullptr) return nullptr;
  const std::string type = byMasterType ? MasterType(shape.type) : shape.type;
  if (!byMasterType && shape.hasIdx) {
    for (const Placeholder& candidate : model->placeholders) {
      if (candidate.hasIdx && candidate.idx == shape.idx) return &candidate;
    }
  }
  for (const Placeholder& candidate : model->placeholders) {
    const std::string candidateType = byMasterType ? MasterType(candidate.type) : candidate.type;
    if (candidateType == type) return &candidate;
  }
  return nullptr;
}

struct Relationship {
  std::string type;  // the last segment of its type URI ("slideLayout", "theme")
  std::string target;
};

class Relationships final : public XmlHandler {
 public:
  explicit Relationships(std::string_view part) : part_(part) {}
  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, XmlRange) override {
    // An external target is not a part of the package, so it must not be resolved to a part name.
    if (LocalName(name) != "Relationship" || AttributeValue(attributes, "TargetMode") == "External") return;
    const std::string_view type = AttributeValue(attributes, "Type");
    const size_t slash = type.rfind('/');
    found_.push_back({std::string(slash == std::string_view::npos ? type : type.substr(slash + 1)),
                      RelationshipTarget(part_, AttributeValue(attributes, "Target"))});
  }
  void EndElement(std::string_view, XmlRange) override {}
  void Text(std::string_view, XmlRange) override {}
  std::string First(std::string_view type) const {
    for (const Relationship& relationship : found_) {
      if (relationship.type == type) return relationship.target;
    }
    // An empty name finds no model or theme later on, so a missing relationship needs no separate
    // flag.
    return {};
  }

 private:
  std::string part_;
  std::vector<Relationship> found_;
};

// Reads a theme's major and minor Latin fonts. Without a splice it also registers each typeface
// with the font choices; with one it renames them, which needs the fonts to be decided already.
class Themes final : public XmlHandler {
 public:
  Themes(FontChoices& fonts, XmlSplice* splice) : fonts_(fonts), splice_(splice) {}
  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, XmlRange) override {
    const std::string_view local = LocalName(name);
    // While the element is open, slot_ points into this object's own fonts, so a latin element
    // outside both font groups is not recorded.
    if (local == "majorFont" || local == "minorFont") slot_ = local == "majorFont" ? &fonts.major : &fonts.minor;
    const XmlAttribute* attribute = nullptr;
    const std::string_view typeface = AttributeValue(attributes, "typeface", &attribute);
    if (attribute == nullptr) return;
    if (local == "latin" && slot_ != nullptr) *slot_ = std::string(typeface);
    // A value starting with + refers to a theme font and names no font itself, so it is neither
    // registered nor renamed.
    if (StartsWith(typeface, "+")) return;
    if (splice_ == nullptr) {
      fonts_.Name(typeface);
    } else {
      RenameFontAttribute(*splice_, attribute->valueBegin, attribute->valueEnd, attribute->quote, fonts_.Of(typeface));
    }
  }
  void EndElement(std::string_view name, XmlRange) override {
    const std::string_view local = LocalName(name);
    if (local == "majorFont" || local == "minorFont") slot_ = nullptr;
  }
  void Text(std::string_view, XmlRange) override {}
  ThemeFonts fonts;

 private:
  FontChoices& fonts_;
  XmlSplice* splice_;
  std::string* slot_ = nullptr;
};

// The styles a part offers (first reading), or its text converted (second): the text of each
// paragraph of a shape, tables and the like in the fonts its runs inherit.
class SlidePart final : public XmlHandler {
 public:
  // The pointers are borrowed: the models, styles and theme must outlive the scan of the part.
  struct Context {
    const StyleModel* layout = nullptr;  // the layout a slide's placeholders inherit from
    const StyleModel* master = nullptr;  // the master (or notes master)
    const ListStyle* presentation = nullptr;
    const ThemeFonts* theme = nullptr;
  };
  // Reading the part's own styles into model.
  explicit SlidePart(StyleModel& model) : model_(&model) {}
  // Converting the part; without a converter, counting its text in its fonts.
  SlidePart(const Context& context, FontChoices& fonts, PackageText* converter, XmlSplice& splice)
      : context_(context), fonts_(&fonts), converter_(converter), splice_(&splice) {}

  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, XmlRange) override {
    const std::string_view local = LocalName(name);
    if (local == "sp") {
      shape_ = Placeholder();
      inShape_ = true;
      isPlaceholder_ = false;
    } else if (local == "ph" && inShape_) {
      isPlaceholder_ = true;
      if (Has(attributes, "type")) shape_.type = std::string(AttributeValue(attributes, "type"));
      shape_.hasIdx = Has(attributes, "idx");
      shape_.idx = std::string(AttributeValue(attributes, "idx"));
    } else if (IsListStyle(local)) {
      list_ = ListFor(local);
    } else if (list_ != nullptr) {
      const int level = StyleLevel(local);
      if (level >= 0) level_ = level;
      // A typeface met outside a level element is not stored, since level_ is -1 there.
      if (local == "latin" && level_ >= 0) (*list_)[static_cast<size_t>(level_)] = std::string(AttributeValue(attributes, "typeface"));
    } else if (local == "p") {
      paragraphLevel_ = 0;
      paragraphFont_.clear();
      pieces_.clear();
      inParagraph_ = true;
    } else if (local == "pPr" && inParagraph_) {
      const std::string_view lvl = AttributeValue(attributes, "lvl");
      // Counts from 0, while the style elements count from 1: lvl 2 uses lvl3pPr. A missing or odd
      // value leaves level 0.
      if (lvl.size() == 1 && lvl[0] >= '0' && lvl[0] <= '8') paragraphLevel_ = lvl[0] - '0';
      inParagraphProperties_ = true;
    } else if (local == "r" || local == "fld") {
      runFont_.clear();
      inRun_ = true;
    } else if (local == "br") {
      // Takes a place in pieces_ so that indexes keep matching, but its empty range is never
      // written to.
      pieces_.push_back({{0, 0}, std::string(), std::string(), true});
    } else if (local == "t") {
      inText_ = inRun_;
    }
    // Stands outside the chain above so that fonts named within list styles are registered or
    // renamed as well.
    if (local == "latin" || local == "ea" || local == "cs") Typeface(local, attributes);
  }
  void EndElement(std::string_view name, XmlRange) override {
    const std::string_view local = LocalName(name);
    if (local == "sp") {
      inShape_ = false;
      // The shape is stored when it closes, as its ph and lstStyle have both been read by then.
      if (model_ != nullptr && isPlaceholder_) model_->placeholders.push_back(shape_);
    } else if (IsListStyle(local)) {
      list_ = nullptr;
      level_ = -1;
    } else if (list_ != nullptr && StyleLevel(local) >= 0) {
      level_ = -1;
    } else if (local == "pPr") {
      inParagraphProperties_ = false;
    } else if (local == "r" || local == "fld") {
      inRun_ = false;
    } else if (local == "t") {
      inText_ = false;
    } else if (local == "p" && inParagraph_) {
      inParagraph_ = false;
      // Runs while the shape is still open, because Inherited looks at its list style and
      // placeholder type.
      ConvertParagraph();
    }
  }
  void Text(std::string_view text, XmlRange raw) override {
    // When only styles are read there is no splice, and text is ignored. Counting does get a
    // splice, though it adds nothing to it.
    if (inText_ && splice_ != nullptr) pieces_.push_back({raw, std::string(text), runFont_, false});
  }

 private:
  struct Piece {
    XmlRange raw;
    std::string text;
    std::string font;
    bool isBreak;
  };

  ListStyle* ListFor(std::string_view local) {
    // The shape's own list is filled in both readings, since Inherited needs it. Lists that have
    // no place to go are written to scratch_, so that their elements are still consumed as list
    // content.
    if (local == "lstStyle") return inShape_ ? &shape_.list : &scratch_;
    if (model_ == nullptr) return &scratch_;
    if (local == "titleStyle") return &model_->title;
    if (local == "bodyStyle" || local == "notesStyle") return &model_->body;
    if (local == "otherStyle") return &model_->other;
    return &scratch_;
  }

  void Typeface(std::string_view local, const std::vector<XmlAttribute>& attributes) {
    const XmlAttribute* attribute = nullptr;
    const std::string_view typeface = AttributeValue(attributes, "typeface", &attribute);
    if (attribute == nullptr) return;
    // Only the Latin typeface decides how text is decoded; ea and cs are just registered or
    // renamed. The typeface of an endParaRPr lies outside both runs and pPr, and so sets neither
    // font.
    if (local == "latin" && list_ == nullptr) {
      if (inRun_) runFont_ = std::string(typeface);
      else if (inParagraphProperties_) paragraphFont_ = std::string(typeface);
    }
    if (fonts_ == nullptr || StartsWith(typeface, "+")) return;
    if (converter_ == nullptr) {
      fonts_->Name(typeface);
    } else {
      RenameFontAttribute(*splice_, attribute->valueBegin, attribute->valueEnd, attribute->quote, fonts_->Of(typeface));
    }
  }

  // The font a run of the paragraph inherits when it names none.
  std::string Inherited() const {
    // Searches from the nearest source outwards: the paragraph's own font, the shape's list style,
    // then for a placeholder the layout's and master's matching shapes and the master's title or
    // body style. Other text goes on to the master's other style and the presentation's default.
    if (!paragraphFont_.empty()) return paragraphFont_;
    std::vector<const ListStyle*> chain;
    if (inShape_) chain.push_back(&shape_.list);
    const StyleModel* master = context_.master;
    if (inShape_ && isPlaceholder_) {
      if (const Placeholder* layout = Match(context_.layout, shape_, false)) chain.push_back(&layout->list);
      if (const Placeholder* own = Match(master, shape_, true)) chain.push_back(&own->list);
      if (master != nullptr) chain.push_back(MasterType(shape_.type) == "title" ? &master->title : &master->body);
    } else {
      if (master != nullptr) chain.push_back(&master->other);
      if (context_.presentation != nullptr) chain.push_back(context_.presentation);
    }
    // Slot 0 holds the default paragraph's font, so level 0 reads slot 1. Each list is asked for
    // the level and then for its default before the next list is tried.
    const size_t level = static_cast<size_t>(paragraphLevel_ + 1);
    for (const ListStyle* list : chain) {
      if (!(*list)[level].empty()) return (*list)[level];
      if (!(*list)[0].empty()) return (*list)[0];
    }
    return "+mn-lt";
  }

  std::string Resolve(const std::string& font) const {
    // Without a theme the reference stays as it is. With one, references other than the two Latin
    // ones, such as +mj-ea, give an empty name.
    if (!StartsWith(font, "+") || context_.theme == nullptr) return font;
    if (font == "+mj-lt") return context_.theme->major;
    if (font == "+mn-lt") return context_.theme->minor;
    return {};
  }

  void ConvertParagraph() {
    if (splice_ == nullptr || pieces_.empty()) return;
    // Computed once, since the inherited font depends on the paragraph and the shape but not on
    // the run.
    const std::string inherited = Resolve(Inherited());
    if (converter_ == nullptr) {
      for (const Piece& piece : pieces_) {
        if (!piece.isBreak) fonts_->Count(piece.font.empty() ? inherited : Resolve(piece.font), piece.text);
      }
      return;
    }
    converter_->Begin();
    for (size_t i = 0; i < pieces_.size(); ++i) {
      if (pieces_[i].isBreak) {
        converter_->Break();
        continue;
      }
      const std::string font = pieces_[i].font.empty() ? inherited : Resolve(pieces_[i].font);
      const FontDecision& choice = fonts_->Of(font);
      // The piece's index serves as its node number, so text[i] below is the converted form of
      // piece i.
      converter_->Add(i, pieces_[i].text, choice.charset, choice.caps);
    }
    std::vector<std::string> text;
    converter_->Convert(text);
    // text grows only as far as the last piece that had characters, so it may be shorter than
    // pieces_, for example after a closing break.
    for (size_t i = 0; i < pieces_.size() && i < text.size(); ++i) {
      if (!pieces_[i].isBreak && text[i] != pieces_[i].text) splice_->Replace(pieces_[i].raw, EscapeXmlText(text[i]));
    }
  }

  StyleModel* model_ = nullptr;
  Context context_;
  FontChoices* fonts_ = nullptr;
  PackageText* converter_ = nullptr;
  XmlSplice* splice_ = nullptr;

  Placeholder shape_;
  ListStyle scratch_;
  ListStyle* list_ = nullptr;
  int level_ = -1;
  bool inShape_ = false;
  bool isPlaceholder_ = false;
  bool inParagraph_ = false;
  bool inParagraphProperties_ = false;
  bool inRun_ = false;
  bool inText_ = false;
  int paragraphLevel_ = 0;
  std::string paragraphFont_;
  std::string runFont_;
  std::vector<Piece> pieces_;
};

// Holds the state of a single conversion. The style models and themes keep the font names as first
// read, and both readings look the fonts up by those names.
class PresentationConversion : private PackageEdits {
 public:
  PresentationConversion(int source, int target, const PackageOptions& options)
      : source_(source), options_(options), packageFonts_(source, target, options.preferExact, codecs_),
        fonts_(packageFonts_), converter_(codecs_, target) {}

  PackageOutcome Run(std::string_view bytes, std::string* out) {
    outcome_.kind = PackageKind::Presentation;
    if (!converter_.Ready()) return Fail("a codec cannot be made", LORVEX_NO_MEMORY);
    if (!ReadZipPackage(bytes, package_, outcome_.reason)) return Fail();
    if (package_.Find("ppt/presentation.xml") == nullptr) return Fail("a zip package that is not a presentation");

    // The themes, then the masters' and layouts' styles, and the presentation's default style.
    for (const ZipEntry& entry : package_.entries) {
      if (!PartIn(entry.name, "ppt/theme/")) continue;
      Themes theme(fonts_, nullptr);
      if (!Scan(entry.name, theme)) return Fail();
      // Keyed by part name, which is what a master's theme relationship resolves to.
      themes_[entry.name] = theme.fonts;
    }
    for (const char* folder : {"ppt/slideMasters/", "ppt/notesMasters/", "ppt/handoutMasters/", "ppt/slideLayouts/"}) {
      for (const ZipEntry& entry : package_.entries) {
        if (!PartIn(entry.name, folder)) continue;
        StyleModel& model = models_[entry.name];
        SlidePart part(model);
        if (!Scan(entry.name, part) || !ReadRelationships(entry.name, model)) return Fail();
      }
    }
    if (!DefaultTextStyle()) return Fail();

    // The text of every part counted in its fonts, then decided, then converted.
    std::vector<size_t> textParts;
    std::vector<size_t> looseParts;
    for (size_t i = 0; i < package_.entries.size(); ++i) {
      const std::string& name = package_.entries[i].name;
      // Masters and layouts are in models_ by now, so they are counted and converted as text parts
      // too.
      if (PartIn(name, "ppt/slides/") || PartIn(name, "ppt/notesSlides/") || models_.count(name) != 0) {
        textParts.push_back(i);
        if (!SlideText(i, nullptr)) return Fail();
      } else if (PartIn(name, "ppt/charts/") || PartIn(name, "ppt/diagrams/") || name == "ppt/presentation.xml") {
        looseParts.push_back(i);
        XmlSplice none;
        LooseText runs(fonts_, nullptr, LooseFallback(name), kKeepText, nullptr, none);
        if (!ScanEntry(i, runs)) return Fail();
      }
    }
    // All text has to be counted before this point, because the decision about a font rests on its
    // text in the whole presentation.
    if (!fonts_.Decide(source_, options_, outcome_)) return outcome_;
    outcome_.status = PackageStatus::Unchanged;
    outcome_.result = LORVEX_OK;
    // Without an output string the call ends here, with the detection made and nothing converted.
    if (out == nullptr) return outcome_;

    for (size_t index : textParts) {
      if (!SlideText(index, &converter_)) return Fail();
    }
    for (size_t i = 0; i < package_.entries.size(); ++i) {
      if (!PartIn(package_.entries[i].name, "ppt/theme/")) continue;
      XmlSplice splice;
      Themes theme(fonts_, &splice);
      if (!ScanEntry(i, theme)) return Fail();
      KeepEntry(i, splice);
    }
    const int charset = fonts_.DocumentCharset();
    for (size_t index : looseParts) {
      XmlSplice splice;
      const std::string& name = package_.entries[index].name;
      // Only charts fall back on the document's charset. For diagrams and the presentation part
      // the value given is kKeepText.
      LooseText runs(fonts_, &converter_, LooseFallback(name), PartIn(name, "ppt/charts/") ? charset : kKeepText,
                     nullptr, splice);
      if (!ScanEntry(index, runs)) return Fail();
      KeepEntry(index, splice);
    }
    for (const char* name : {"docProps/core.xml", "docProps/app.xml"}) {
      const int index = package_.IndexOf(name);
      if (index < 0) continue;
      XmlSplice splice;
      PropertyText properties(converter_, charset, splice);
      if (!ScanEntry(static_cast<size_t>(index), properties)) return Fail();
      KeepEntry(static_cast<size_t>(index), splice);
    }
    return Finish(*out);
  }

 private:

  // SmartArt text without a typeface is in the theme's minor font; a chart's in the document's charset.
  std::string LooseFallback(const std::string& name) const {
    if (!PartIn(name, "ppt/diagrams/") || themes_.empty()) return {};
    // The map is sorted by part name, so this is the theme whose name comes first; theme1.xml
    // sorts before theme10.xml.
    return themes_.begin()->second.minor;
  }

  // A slide, layout, master or notes part read in the styles it inherits: counted, or converted.
  bool SlideText(size_t index, PackageText* converter) {
    const std::string& name = package_.entries[index].name;
    const bool styles = models_.count(name) != 0;
    StyleModel own;
    // A slide or notes slide has no stored model, so its relationships are read on each pass into
    // a local one, which lasts until the scan ends.
    if (!styles && !ReadRelationships(name, own)) return false;
    SlidePart::Context context;
    context.presentation = &defaults_;
    const StyleModel* model = styles ? &models_[name] : &own;
    const StyleModel* parent = Find(model->parent);
    // A layout inherits from its master, and a master uses its own styles. A slide goes through
    // its layout to the layout's master, and the remaining case takes the parent itself as the
    // master.
    if (PartIn(name, "ppt/slideLayouts/")) {
      context.master = parent;
    } else if (styles) {
      context.master = model;
    } else if (parent != nullptr && PartIn(model->parent, "ppt/slideLayouts/")) {
      context.layout = parent;
      context.master = Find(parent->parent);
    } else {
      context.master = parent;  // a notes slide's notes master
    }
    context.theme = ThemeOf(context.master);
    XmlSplice splice;
    SlidePart part(context, fonts_, converter, splice);
    if (!ScanEntry(index, part)) return false;
    if (converter != nullptr) KeepEntry(index, splice);
    return true;
  }

  const StyleModel* Find(const std::string& name) const {
    const auto found = models_.find(name);
    return found == models_.end() ? nullptr : &found->second;
  }
  const ThemeFonts* ThemeOf(const StyleModel* master) const {
    if (master != nullptr) {
      const auto found = themes_.find(master->theme);
      if (found != themes_.end()) return &found->second;
    }
    // A part whose master or theme cannot be found uses the first theme by name, and gets null
    // only when there are no themes.
    return themes_.empty() ? nullptr : &themes_.begin()->second;
  }
  bool DefaultTextStyle() {
    struct Reader final : XmlHandler {
      ListStyle list;
      bool in = false;
      int level = -1;
      void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, XmlRange) override {
        const std::string_view local = LocalName(name);
        if (local == "defaultTextStyle") in = true;
        if (!in) return;
        // The level stays set until the next level element, so a latin nested deeper inside it
        // still falls to that level.
        if (StyleLevel(local) >= 0) level = StyleLevel(local);
        if (local == "latin" && level >= 0) list[static_cast<size_t>(level)] = std::string(AttributeValue(attributes, "typeface"));
      }
      void EndElement(std::string_view name, XmlRange) override {
        if (LocalName(name) == "defaultTextStyle") in = false;
      }
      void Text(std::string_view, XmlRange) override {}
    } reader;
    if (!Scan("ppt/presentation.xml", reader)) return false;
    defaults_ = reader.list;
    return true;
  }
  bool ReadRelationships(const std::string& part, StyleModel& model) {
    const size_t slash = part.rfind('/');
    // For ppt/slides/slide1.xml this is ppt/slides/_rels/slide1.xml.rels. A part without such a
    // file keeps an empty parent and theme, which is no failure.
    const std::string rels = part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
    if (package_.IndexOf(rels) < 0) return true;
    Relationships relationships(part);
    if (!Scan(rels, relationships)) return false;
    for (const char* type : {"slideLayout", "slideMaster", "notesMaster", "handoutMaster"}) {
      // The first type present wins. A master's relationships can name its layouts, so its parent
      // may be a layout, but SlideText does not use the parent of a master.
      if (model.parent.empty()) model.parent = relationships.First(type);
    }
    model.theme = relationships.First("theme");
    return true;
  }
  bool Scan(const std::string& name, XmlHandler& handler) {
    const int index = package_.IndexOf(name);
    // A part that is absent counts as read; the result is false only when an existing entry fails
    // to scan.
    return index < 0 || ScanEntry(static_cast<size_t>(index), handler);
  }

  int source_;
  PackageOptions options_;
  // Must be declared before packageFonts_ and converter_, as members are built in this order and
  // both take a reference to it.
  CodecSet codecs_;
  PackageFonts packageFonts_;
  FontChoices fonts_;
  PackageText converter_;
  ListStyle defaults_;
  std::map<std::string, ThemeFonts> themes_;
  std::map<std::string, StyleModel> models_;
};

}  // namespace

// Resolves a target against the folder of the part that names it. From ppt/slides/slide1.xml, the
// target ../slideLayouts/slideLayout2.xml starts with the segments ppt and slides, drops slides at
// the two dots, and gives ppt/slideLayouts/slideLayout2.xml. A leading slash starts at the package
// root instead, and dots that would climb above the root are ignored.
std::string RelationshipTarget(std::string_view part, std::string_view target) {
  std::vector<std::string> segments;
  std::string_view rest = target;
  if (StartsWith(rest, "/")) {
    rest.remove_prefix(1);
  } else {
    const size_t slash = part.rfind('/');
    std::string_view folder = slash == std::string_view::npos ? std::string_view() : part.substr(0, slash);
    while (!folder.empty()) {
      const size_t next = folder.find('/');
      segments.emplace_back(folder.substr(0, next));
      folder = next == std::string_view::npos ? std::string_view() : folder.substr(next + 1);
    }
  }
  while (!rest.empty()) {
    const size_t next = rest.find('/');
    const std::string_view segment = rest.substr(0, next);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (segment != "." && !segment.empty()) {
      segments.emplace_back(segment);
    }
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
  }
  std::string out;
  for (const std::string& segment : segments) out += (out.empty() ? "" : "/") + segment;
  return out;
}

PackageOutcome ConvertPresentation(int source, int target, std::string_view input, const PackageOptions& options,
                                   std::string* output) {
  // Cleared before anything can fail, so a caller does not mistake old content for a result.
  if (output != nullptr) output->clear();
  PresentationConversion conversion(source, target, options);
  return conversion.Run(input, output);
}

}  // namespace lorvex

namespace lorvex {

namespace {

// A slide's paragraphs, one a line.
class SlideParagraphs final : public XmlHandler {
 public:
  explicit SlideParagraphs(std::string& out) : out_(out) {}
  void StartElement(std::string_view name, const std::vector<XmlAttribute>&, XmlRange) override {
    const std::string_view local = LocalName(name);
    if (local == "p") line_.clear();
    if (local == "br") line_ += "\r\n";
    // Any start tag sets this anew, so only text directly inside a t element is collected.
    inT_ = local == "t";
  }
  void EndElement(std::string_view name, XmlRange) override {
    inT_ = false;
    // A paragraph without text adds no line, but one holding just a break does, since the break
    // has already put a line end into line_.
    if (LocalName(name) == "p" && !line_.empty()) {
      out_ += line_;
      out_ += "\r\n";
      line_.clear();
    }
  }
  void Text(std::string_view text, XmlRange) override {
    if (inT_) line_ += text;
  }

 private:
  std::string& out_;
  std::string line_;
  bool inT_ = false;
};

}  // namespace

bool ExtractPresentationText(std::string_view input, std::string& text, std::string& reason) {
  text.clear();
  ZipPackage package;
  if (!ReadZipPackage(input, package, reason)) return false;
  std::string xml;
  // The text of all slides comes first and that of the notes after it, not slide by slide.
  for (const char* folder : {"ppt/slides/", "ppt/notesSlides/"}) {
    for (const ZipEntry* part : NumberedParts(package, folder)) {
      SlideParagraphs paragraphs(text);
      if (!InflateEntry(package, *part, xml, reason) || !ScanXml(xml, paragraphs, reason)) {
        // The part's name is put before the reason. Text from the parts read earlier stays in the
        // output, so on false it may be incomplete.
        reason = part->name + ": " + reason;
        return false;
      }
    }
  }
  return true;
}

}  // namespace lorvex
