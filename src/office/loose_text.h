// What the workbook and presentation conversions share: the package's parts as they are read and
// edited, text whose runs name their font or nothing (comments, charts, SmartArt, text boxes),
// and the document properties.
#ifndef LORVEX_OFFICE_LOOSE_TEXT_H_
#define LORVEX_OFFICE_LOOSE_TEXT_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lorvex.h"
#include "office/font_choice.h"
#include "office/package_text.h"
#include "office/xml_scan.h"
#include "office/zip_package.h"

namespace lorvex {

// The value of the attribute of that local name, and the attribute itself in found.
std::string_view AttributeValue(const std::vector<XmlAttribute>& attributes, std::string_view local,
                                const XmlAttribute** found = nullptr);
// A part directly inside folder ("xl/worksheets/"), named *.xml.
bool PartIn(std::string_view name, std::string_view folder);

// Writes the decision's new name over the attribute's value (places shifted back by offset).
void RenameFontAttribute(XmlSplice& splice, size_t begin, size_t end, char quote, const FontDecision& decision);

// The text of <t>, <a:t> and charts' cached <c:v> in the font its run names (<rFont val>,
// <a:latin typeface>), else in fallbackFont, else (when that is empty) in the document's charset;
// the fonts renamed; with sheetNames, the sheet references of formulas (<f>, <c:f>) renamed.
// Without a converter it only counts the text of runs that name a font, and names the fonts.
class LooseText final : public XmlHandler {
 public:
  LooseText(FontChoices& fonts, PackageText* converter, std::string fallbackFont, int documentCharset,
            const std::map<std::string, std::string>* sheetNames, XmlSplice& splice)
      : fonts_(fonts), converter_(converter), fallback_(std::move(fallbackFont)), charset_(documentCharset),
        sheetNames_(sheetNames), splice_(splice) {}
  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, XmlRange tag) override;
  void EndElement(std::string_view name, XmlRange tag) override;
  void Text(std::string_view text, XmlRange raw) override;

 private:
  FontChoices& fonts_;
  PackageText* converter_;
  std::string fallback_;
  int charset_;
  const std::map<std::string, std::string>* sheetNames_;
  XmlSplice& splice_;
  std::string runFont_;
  int phonetic_ = 0;
  bool text_ = false;
  bool formula_ = false;
};

// docProps/core.xml and app.xml: the properties people type, in the document's charset.
class PropertyText final : public XmlHandler {
 public:
  PropertyText(PackageText& converter, int charset, XmlSplice& splice)
      : converter_(converter), charset_(charset), splice_(splice) {}
  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, XmlRange tag) override;
  void EndElement(std::string_view, XmlRange) override { text_ = false; }
  void Text(std::string_view text, XmlRange raw) override;

 private:
  PackageText& converter_;
  int charset_;
  XmlSplice& splice_;
  bool text_ = false;
};

// The parts of one package as a conversion reads and edits them: one part's XML held at a time,
// the edited parts kept for the writing, and the outcome so far.
class PackageEdits {
 protected:
  // A failure with the reason already given (by the zip or XML layer), or with this one.
  PackageOutcome Fail(const std::string& reason = std::string(), int result = LORVEX_NOT_RECOGNISED);
  // The entry's bytes into xml_.
  bool Load(size_t index);
  bool ScanEntry(size_t index, XmlHandler& handler);
  // The splices of a part applied and kept for the writing.
  void KeepEntry(size_t index, XmlSplice& splice);
  // The outcome once every part is read: the package written into out, or nothing to convert.
  PackageOutcome Finish(std::string& out);

  PackageOutcome outcome_;
  ZipPackage package_;
  std::string xml_;
  size_t cachedIndex_ = SIZE_MAX;
  std::vector<ZipReplacement> replacements_;
};

// One run's text converted in its font's decision.
std::string ConvertInFont(PackageText& converter, std::string_view text, const FontDecision& decision);

}  // namespace lorvex

#endif  // LORVEX_OFFICE_LOOSE_TEXT_H_
