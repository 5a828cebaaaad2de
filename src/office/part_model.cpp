/*
 * Gathers the text of an XML part into paragraphs of pieces, and later writes the part anew from
 * the fonts' decisions. Open paragraphs form a stack, so nested ones collect their pieces apart.
 * CountPartText feeds the pieces to the fonts, which must be decided before ConvertPart asks for
 * charsets and names; ConvertPart then records its edits in a splice over the part's XML.
 */
#include "office/part_model.h"

#include <cstdio>

namespace lorvex {

void PartModel::OpenParagraph() {
  open_.emplace_back();
  pendingBreak_ = false;
}

void PartModel::CloseParagraph() {
  if (open_.empty()) return;
  // A nested paragraph closes first and so is stored ahead of the one around it; paragraphs
  // without pieces are dropped.
  if (!open_.back().empty()) paragraphs.push_back(std::move(open_.back()));
  open_.pop_back();
  pendingBreak_ = true;  // the enclosing paragraph goes on after something else
}

void PartModel::AddPiece(uint32_t node, uint32_t begin, uint32_t end, int font) {
  // An empty range returns before the pending break is used up, so the break still reaches the
  // next real piece.
  if (begin == end) return;
  const TextPiece piece{node, begin, end, font, pendingBreak_};
  pendingBreak_ = false;
  if (open_.empty()) {
    paragraphs.push_back({piece});
  } else {
    open_.back().push_back(piece);
  }
}

void PartModel::BreakParagraphText() { pendingBreak_ = true; }

uint32_t PartModel::AddNode(XmlRange raw, std::string_view text, std::string element) {
  nodes.push_back({raw, std::string(text), std::move(element)});
  return static_cast<uint32_t>(nodes.size() - 1);
}

void CountPartText(const PartModel& part, PackageFonts& fonts) {
  for (const std::vector<TextPiece>& paragraph : part.paragraphs) {
    for (const TextPiece& piece : paragraph) {
      if (piece.breakBefore) fonts.BreakText();
      const std::string& text = part.nodes[piece.node].text;
      fonts.CountText(piece.font, DecodeUtf8(std::string_view(text).substr(piece.begin, piece.end - piece.begin)));
    }
    // Keeps the last word of a paragraph from running into the first word of the next during
    // detection.
    fonts.BreakText();
  }
}

namespace {

std::string HexByte(int value) {
  // Two digits and the terminating zero; the mask below keeps the value within them, so 163 gives
  // A3.
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

}  // namespace

bool ConvertPart(PartModel& part, const PackageFonts& fonts, PackageText& text, std::string& out) {
  // One string per node, to which Convert appends, so a node cut into several pieces is put
  // together again in order.
  std::vector<std::string> converted(part.nodes.size());
  std::vector<bool> touched(part.nodes.size(), false);
  for (const std::vector<TextPiece>& paragraph : part.paragraphs) {
    text.Begin();
    for (const TextPiece& piece : paragraph) {
      if (piece.breakBefore) text.Break();
      const FontDecision& decision = fonts.Of(piece.font);
      const std::string& node = part.nodes[piece.node].text;
      text.Add(piece.node, std::string_view(node).substr(piece.begin, piece.end - piece.begin),
               decision.charset, decision.caps);
      touched[piece.node] = true;
    }
    text.Convert(converted);
  }
  for (uint32_t node : part.properties) {
    converted[node] = text.ConvertWhole(part.nodes[node].text, fonts.DocumentCharset());
    touched[node] = true;
  }
  XmlSplice splice;
  for (size_t i = 0; i < part.nodes.size(); ++i) {
    // A node with text outside every piece (none are) keeps it; a node converted alike is left.
    const TextNode& node = part.nodes[i];
    // Without touched, a node that no piece covers would have an empty result and be wiped.
    if (!touched[i] || converted[i] == node.text) continue;
    if (node.element.empty()) {
      splice.Replace(node.raw, EscapeXmlText(converted[i]));
    } else if (converted[i].empty()) {
      splice.Replace(node.raw, std::string());  // joined to the character before it
    } else {
      splice.Replace(node.raw, "<" + node.element + " xml:space=\"preserve\">" + EscapeXmlText(converted[i]) +
                                   "</" + node.element + ">");
    }
  }
  for (const FontUse& use : part.fontUses) {
    const std::string& name = fonts.Of(use.font).newName;
    if (name.empty()) continue;
    std::string value = use.innerQuote != 0 ? use.innerQuote + name + use.innerQuote : name;
    splice.Replace(use.value, EscapeXmlAttribute(value, use.quote));
  }
  for (const CharsetUse& use : part.charsets) {
    // The charset entry changes only together with the font's name; a font that keeps its name
    // keeps its charset too.
    if (fonts.Of(use.font).newName.empty()) continue;
    const std::string value = HexByte(fonts.TargetFcharset());
    if (use.value.end > use.value.begin) {
      splice.Replace(use.value, value);
    } else {
      splice.Insert(use.insertAt, "<" + use.prefix + "charset " + use.prefix + "val=\"" + value + "\"/>");
    }
  }
  if (splice.Empty()) return false;
  out = splice.Apply(part.xml);
  return true;
}

}  // namespace lorvex
