// The fonts of an office document and what a conversion does with each: the charset its text is
// decoded by (or left as it is), whether it has capitals only, and its new name. A document
// converted by what its fonts say (LORVEX_AUTO) is first detected from the text set in each font,
// as an RTF document is; a named source decodes the text of its own fonts and of fonts that say
// nothing, and leaves text in Unicode fonts and other charsets' fonts alone, as for RTF.
#ifndef LORVEX_OFFICE_PACKAGE_FONTS_H_
#define LORVEX_OFFICE_PACKAGE_FONTS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "charset/codec_set.h"
#include "detect/detection.h"
#include "detect/viqr_evidence.h"

namespace lorvex {

struct FontDecision {
  int charset = -1;     // decoding charset, or kKeepText
  bool caps = false;    // an all-capitals font: its text becomes capitals
  std::string newName;  // UTF-8; empty when the font keeps its name
};

class PackageFonts final {
 public:
  // source: a charset id or LORVEX_AUTO; preferExact 0 maps every font to the target's generic
  // font (serif, sans-serif, monospace).
  PackageFonts(int source, int target, int preferExact, CodecSet& codecs);

  // The id of a font name (UTF-8), the same for the same name.
  int Intern(std::string_view name);
  // The font's \fcharset as the document's font table says it (w:charset="A3" is 163).
  void SetFcharset(int font, int fcharset);
  // Text set in the font, for detection.
  void CountText(int font, std::u32string_view text);
  // The text that follows is not part of the word before it.
  void BreakText() { viqr_.Break(); }

  // Detects (for LORVEX_AUTO) and decides every font. False when the document shows no charset
  // (LORVEX_AUTO) or a codec cannot be made; detection() is filled in either case.
  bool Decide();
  const Detection& detection() const { return detection_; }
  // A font named only after Decide (in a part read later) is left as it is.
  const FontDecision& Of(int font) const {
    static const FontDecision kKeep;
    return static_cast<size_t>(font) < decisions_.size() ? decisions_[static_cast<size_t>(font)] : kKeep;
  }
  const std::string& NameOf(int font) const { return names_[static_cast<size_t>(font)]; }
  int Count() const { return static_cast<int>(names_.size()); }
  // The charset of text that belongs to no font (document properties), or kKeepText.
  int DocumentCharset() const { return documentCharset_; }
  // The \fcharset a renamed font gets.
  int TargetFcharset() const { return targetFcharset_; }
  bool AnyChange() const;

 private:
  struct FontText {
    int fcharset = -1;
    int64_t characters = 0;
    int64_t beyondAscii = 0;
    int64_t unicodeLetters = 0;  // above U+00FF
  };
  void Detect();
  FontDecision DecideNamed(int font, int implied) const;
  std::string Rename(int font, int tableCharset, bool& caps) const;

  int source_;
  int target_;
  int preferExact_;
  int targetFcharset_ = 0;
  int documentCharset_ = -1;
  CodecSet& codecs_;
  std::vector<std::string> names_;
  std::vector<std::string> bytes_;  // the names as Windows-1252 bytes, as the font tables hold them
  std::vector<FontText> text_;
  std::vector<int> implied_;
  std::unordered_map<std::string, int> ids_;
  std::vector<FontDecision> decisions_;
  Detection detection_;
  ViqrEvidence viqr_;
};

}  // namespace lorvex

#endif  // LORVEX_OFFICE_PACKAGE_FONTS_H_
