// The fonts of a workbook or presentation looked up by name: the text set in each is counted
// first, then the package's fonts decide (as for every office document) how each font's text is
// read and what it is renamed to.
#ifndef LORVEX_OFFICE_FONT_CHOICE_H_
#define LORVEX_OFFICE_FONT_CHOICE_H_

#include <string_view>

#include "office/office_convert.h"
#include "office/package_fonts.h"
#include "office/package_text.h"

namespace lorvex {

class FontChoices final {
 public:
  explicit FontChoices(PackageFonts& fonts) : fonts_(fonts) {}

  // Before Decide: the font is named, and text is set in it.
  void Name(std::string_view name) { fonts_.Intern(name); }
  void Count(std::string_view name, std::string_view utf8);

  // Decides every font named so far; false with the outcome to give when the package is not to
  // be converted (charset not recognised, a named source its fonts do not show).
  bool Decide(int source, const PackageOptions& options, PackageOutcome& outcome);

  // After Decide: the font's decision; a font not named before keeps its text and name.
  const FontDecision& Of(std::string_view name);
  int DocumentCharset() const { return fonts_.DocumentCharset(); }

 private:
  PackageFonts& fonts_;
  int decided_ = 0;
  FontDecision keep_{kKeepText, false, {}};
};

}  // namespace lorvex

#endif  // LORVEX_OFFICE_FONT_CHOICE_H_
