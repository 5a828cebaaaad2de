// What a conversion reads out of one XML part of a package, so that it can decide the fonts of
// the whole document before it changes anything: the text nodes, grouped into paragraphs of
// pieces in one font each, and the places where a font is named.
#ifndef LORVEX_OFFICE_PART_MODEL_H_
#define LORVEX_OFFICE_PART_MODEL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "office/package_fonts.h"
#include "office/package_text.h"
#include "office/xml_scan.h"

namespace lorvex {

struct TextNode {
  XmlRange raw;
  std::string text;  // decoded, UTF-8
  // Empty for character data; for a character written as an element (Word's <w:softHyphen/>
  // for U+00AD, a legacy font's byte 0xAD), the text element that takes its place when it
  // converts to something else, with its prefix ("w:t").
  std::string element;
};

// Part of a text node set in one font.
struct TextPiece {
  uint32_t node;
  uint32_t begin;  // byte offsets into the node's text
  uint32_t end;
  int font;
  bool breakBefore;  // no text joins it to the piece before
};

// An attribute value that names a font.
struct FontUse {
  XmlRange value;
  char quote;
  int font;
  char innerQuote;  // a font family written in quotes inside the value ('Times New Roman'), or 0
};

// A font table entry's charset: the value to rewrite, or the place to add an element at.
struct CharsetUse {
  int font;
  XmlRange value;     // empty when the entry has none
  size_t insertAt;    // where the charset element goes when value is empty
  std::string prefix; // the entry's namespace prefix ("w:")
};

struct PartModel {
  size_t entry = 0;
  std::string xml;
  std::vector<TextNode> nodes;
  std::vector<std::vector<TextPiece>> paragraphs;
  std::vector<FontUse> fontUses;
  std::vector<CharsetUse> charsets;
  std::vector<uint32_t> properties;  // nodes of document properties, read by the document's charset
  bool deferred = false;  // inflated, to be read once the fonts are decided

  // Gathers pieces of paragraphs that may nest (a text box inside a paragraph).
  void OpenParagraph();
  void CloseParagraph();
  // Adds text of one node in one font to the innermost open paragraph (or a paragraph of its own).
  void AddPiece(uint32_t node, uint32_t begin, uint32_t end, int font);
  void BreakParagraphText();
  uint32_t AddNode(XmlRange raw, std::string_view text, std::string element = {});

 private:
  std::vector<std::vector<TextPiece>> open_;
  bool pendingBreak_ = false;
};

// Counts every piece's text for the fonts' detection.
void CountPartText(const PartModel& part, PackageFonts& fonts);

// The part with its converted text and renamed fonts; false when nothing in it changes.
bool ConvertPart(PartModel& part, const PackageFonts& fonts, PackageText& text, std::string& out);

}  // namespace lorvex

#endif  // LORVEX_OFFICE_PART_MODEL_H_
