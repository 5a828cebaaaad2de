/*
 * Scans a part's XML and records replacements for font names, text and sheet references, then
 * applies them to that part and writes the package. LooseText serves two passes: without a
 * converter it names fonts and counts their text, and with one it uses the resulting decisions to
 * edit. The splices hold positions in the part's XML, so they must be applied to that same XML.
 * Changed parts collect in replacements_ until Finish.
 */
#include "office/loose_text.h"

#include "office/workbook_convert.h"

namespace lorvex {

namespace {

constexpr std::string_view kChartNs = "http://schemas.openxmlformats.org/drawingml/2006/chart";

}  // namespace

// The first match wins whatever its prefix. An absent attribute and an empty one both return an
// empty value; only found tells them apart.
std::string_view AttributeValue(const std::vector<XmlAttribute>& attributes, std::string_view local,
                                const XmlAttribute** found) {
  for (const XmlAttribute& attribute : attributes) {
    if (LocalName(attribute.name) == local) {
      if (found != nullptr) *found = &attribute;
      return attribute.value;
    }
  }
  if (found != nullptr) *found = nullptr;
  return {};
}

bool PartIn(std::string_view name, std::string_view folder) {
  // The length test comes first so that the substr calls stay in range. For "xl/worksheets/",
  // "xl/worksheets/sheet1.xml" passes and "xl/worksheets/_rels/a.xml" fails on its second slash.
  return name.size() > folder.size() + 4 && name.substr(0, folder.size()) == folder &&
         name.substr(name.size() - 4) == ".xml" && name.substr(folder.size()).find('/') == std::string_view::npos;
}

void RenameFontAttribute(XmlSplice& splice, size_t begin, size_t end, char quote, const FontDecision& decision) {
  if (!decision.newName.empty()) splice.Replace({begin, end}, EscapeXmlAttribute(decision.newName, quote));
}

std::string ConvertInFont(PackageText& converter, std::string_view text, const FontDecision& decision) {
  converter.Begin();
  converter.Add(0, text, decision.charset, decision.caps);
  std::vector<std::string> out;
  converter.Convert(out);
  return out.empty() ? std::string() : out[0];
}

void LooseText::StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, XmlRange) {
  const std::string_view local = LocalName(name);
  // Each run starts without a font, so one that names none uses the fallback and not its
  // predecessor's font.
  if (local == "r") runFont_.clear();
  if (local == "rFont" || local == "latin" || local == "ea" || local == "cs") {
    const XmlAttribute* attribute = nullptr;
    const std::string_view font = AttributeValue(attributes, local == "rFont" ? "val" : "typeface", &attribute);
    // A typeface starting with "+", such as "+mn-lt", refers to a theme font and is no name to
    // rename.
    if (attribute != nullptr && !font.empty() && font[0] != '+') {
      // The ea and cs fonts are named and renamed too, but do not choose how the run's text is
      // read.
      if (local == "rFont" || local == "latin") runFont_ = std::string(font);
      if (converter_ == nullptr) {
        fonts_.Name(font);
      } else {
        RenameFontAttribute(splice_, attribute->valueBegin, attribute->valueEnd, attribute->quote, fonts_.Of(font));
      }
    }
  }
  if (local == "rPh") ++phonetic_;
  // Text inside rPh, the phonetic hints, is neither counted nor converted. Both flags are set anew
  // at every start tag, so they hold for the innermost element only.
  text_ = (local == "t" && phonetic_ == 0) || (local == "v" && InNamespace(name, kChartNs));
  formula_ = local == "f";
}

void LooseText::EndElement(std::string_view name, XmlRange) {
  const std::string_view local = LocalName(name);
  if (local == "rPh" && phonetic_ > 0) --phonetic_;
  if (local == "r") runFont_.clear();
  text_ = formula_ = false;
}

void LooseText::Text(std::string_view text, XmlRange raw) {
  const std::string& font = runFont_.empty() ? fallback_ : runFont_;
  if (converter_ == nullptr) {
    if (text_ && !font.empty()) fonts_.Count(font, text);
    return;
  }
  std::string converted;
  // Without sheetNames_ a formula falls through to the last branch and stays as it is, since text_
  // is false inside f.
  if (formula_ && sheetNames_ != nullptr) {
    converted = RenameSheetReferences(text, *sheetNames_);
  } else if (text_) {
    converted = font.empty() ? converter_->ConvertWhole(text, charset_) : ConvertInFont(*converter_, text, fonts_.Of(font));
  } else {
    return;
  }
  // Comparing first keeps unchanged text out of the splice, so a part with no edits is not
  // replaced.
  if (converted != text) splice_.Replace(raw, EscapeXmlText(converted));
}

PackageOutcome PackageEdits::Fail(const std::string& reason, int result) {
  // An empty reason leaves the one that Load or ScanEntry stored.
  if (!reason.empty()) outcome_.reason = reason;
  outcome_.status = PackageStatus::Failed;
  outcome_.result = result;
  return outcome_;
}

bool PackageEdits::Load(size_t index) {
  if (cachedIndex_ == index) return true;
  // Forgotten before inflating, so that after a failure xml_ is not taken for the earlier part's
  // XML.
  cachedIndex_ = SIZE_MAX;
  const ZipEntry& entry = package_.entries[index];
  if (!InflateEntry(package_, entry, xml_, outcome_.reason)) {
    outcome_.reason = entry.name + ": " + outcome_.reason;
    return false;
  }
  cachedIndex_ = index;
  return true;
}

bool PackageEdits::ScanEntry(size_t index, XmlHandler& handler) {
  if (!Load(index)) return false;
  if (!ScanXml(xml_, handler, outcome_.reason)) {
    outcome_.reason = package_.entries[index].name + ": " + outcome_.reason;
    return false;
  }
  return true;
}

void PackageEdits::KeepEntry(size_t index, XmlSplice& splice) {
  // Another part may have been loaded since the scan, so Load brings back the XML that the
  // splice's positions refer to.
  if (splice.Empty() || !Load(index)) return;
  std::string edited = splice.Apply(xml_);
  if (edited != xml_) replacements_.push_back({index, std::move(edited)});
}

PackageOutcome PackageEdits::Finish(std::string& out) {
  if (replacements_.empty()) {
    outcome_.reason = "nothing to convert";
    return outcome_;
  }
  if (!WriteZipPackage(package_, replacements_, out)) {
    // A failed write leaves out empty, not holding part of a package.
    out.clear();
    return Fail("the converted package cannot be written (over 4 GiB?)", LORVEX_WRITE_FAILED);
  }
  outcome_.status = PackageStatus::Converted;
  return outcome_;
}

void PropertyText::StartElement(std::string_view name, const std::vector<XmlAttribute>&, XmlRange) {
  // The local name is compared, so "dc:title" counts as "title".
  const std::string_view local = LocalName(name);
  text_ = local == "title" || local == "subject" || local == "keywords" || local == "description" ||
          local == "Company" || local == "category";
}

void PropertyText::Text(std::string_view text, XmlRange raw) {
  if (!text_) return;
  const std::string converted = converter_.ConvertWhole(text, charset_);
  if (converted != text) splice_.Replace(raw, EscapeXmlText(converted));
}

}  // namespace lorvex
