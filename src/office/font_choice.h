// How the text set in each named font of an office package is read, and the name the font takes:
// a legacy font's text is decoded by its charset (the named source's, or with an automatic source
// the font's own) and the font renamed by the font rules; a Unicode font's text and name stay.
#ifndef LORVEX_OFFICE_FONT_CHOICE_H_
#define LORVEX_OFFICE_FONT_CHOICE_H_

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "office/package_text.h"

namespace lorvex {

struct FontChoice {
  int charset = kKeepText;  // how its text is decoded
  bool caps = false;        // a capitals-only font: its letters become capitals
  std::string rename;       // its new name (UTF-8); empty when it keeps its name
};

class FontChoices final {
 public:
  // source: a charset id or LORVEX_AUTO; genericFonts: rename to the target's generic faces.
  FontChoices(int source, int target, bool genericFonts);

  // The choice for a font name (cached; the reference stays valid).
  const FontChoice& Of(std::string_view name);
  // Marks the font as one the package's text is set in.
  void Used(std::string_view name);

  // The charset of text that names no font (sheet names, properties): the named source, or the
  // one charset of every legacy font text is set in; kKeepText when there is none or several.
  int DocumentCharset() const;
  // Whether any text is set in a legacy font.
  bool AnyLegacy() const { return !usedCharsets_.empty(); }

 private:
  int source_;
  int target_;
  bool generic_;
  std::map<std::string, FontChoice, std::less<>> cache_;
  std::set<int> usedCharsets_;
};

}  // namespace lorvex

#endif  // LORVEX_OFFICE_FONT_CHOICE_H_
