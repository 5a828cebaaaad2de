// A workbook (.xlsx, .xlsm) converted in its package: the text of every cell, shared string,
// rich-text run, comment, header and footer whose font is a legacy font decoded by that font's
// charset, the legacy fonts renamed, and the texts that name no font (sheet names, defined-name
// comments, document properties, charts' cached strings) converted by the workbook's charset.
// Formulas, number formats and numbers stay as they are, except the sheet names formulas refer to.
#ifndef LORVEX_OFFICE_WORKBOOK_CONVERT_H_
#define LORVEX_OFFICE_WORKBOOK_CONVERT_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "office/office_convert.h"

namespace lorvex {

// As ConvertPackage (status, reason, detection); with a null output only reads and decides, as a
// detection does.
PackageOutcome ConvertWorkbook(int source, int target, std::string_view input, const PackageOptions& options,
                               std::string* output);

// The workbook's text as stored: each sheet's rows as tab-separated cells (shared and inline
// strings, and the values of the others), rows ended by CR LF, a blank line between sheets.
bool ExtractWorkbookText(std::string_view input, std::string& text, std::string& reason);

// The parts directly in folder in the order of the numbers in their names (slide2 before slide10).
struct ZipEntry;
struct ZipPackage;
std::vector<const ZipEntry*> NumberedParts(const ZipPackage& package, std::string_view folder);

// The formula with every reference to a renamed sheet ('Old name'!A1, Old!A1) naming the sheet's
// new name, quoted; string literals are left alone.
std::string RenameSheetReferences(std::string_view formula,
                                  const std::map<std::string, std::string>& renamed);

// A header or footer text (with its &"Font,Style" codes) converted: each stretch by the font the
// codes last named (fallbackFont before any), the font names renamed. Without a converter, the
// stretches are counted in their fonts and the text comes back as it was.
class FontChoices;
class PackageText;
std::string ConvertHeaderFooter(std::string_view text, std::string_view fallbackFont,
                                FontChoices& fonts, PackageText* converter);

}  // namespace lorvex

#endif  // LORVEX_OFFICE_WORKBOOK_CONVERT_H_
