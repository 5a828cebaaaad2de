// Word documents (Office Open XML: .docx, .docm, .dotx): the parts a conversion reads, and the
// effective font of every piece of text, resolved as Word resolves it: the run's w:rFonts, its
// character style, the paragraph style and its w:basedOn chain, the table style, w:docDefaults,
// and the theme's fonts for w:asciiTheme and its kind; the slot by the character (w:ascii up to
// U+007F, w:hAnsi above, w:eastAsia for East Asian text or with w:hint="eastAsia", w:cs in runs
// marked w:rtl or w:cs).
#ifndef LORVEX_OFFICE_WORD_DOCUMENT_H_
#define LORVEX_OFFICE_WORD_DOCUMENT_H_

#include <string>
#include <vector>

#include "office/package_fonts.h"
#include "office/part_model.h"
#include "office/zip_package.h"

namespace lorvex {

// The package's main part is a Word document (by the package relationships).
bool IsWordPackage(const ZipPackage& package);

// Reads every XML part of the document folder (body, headers, footers, notes, comments, styles,
// numbering, font table, theme) and the document properties into parts, with the fonts named in
// them in fonts; false with a reason for a part that cannot be read.
bool ReadWordPackage(const ZipPackage& package, PackageFonts& fonts, std::vector<PartModel>& parts,
                     std::string& error);

// Reads a part that ReadWordPackage left deferred (one without text), now that the fonts are
// decided: only when it names a font that is renamed.
bool ReadDeferredWordPart(PartModel& part, PackageFonts& fonts, std::string& error);

// Reads the XML of a package's document properties (core.xml, app.xml, meta.xml).
bool ReadPropertiesPart(PartModel& part, std::string& error);

// The main part's name from the package relationships ("word/document.xml"), or empty.
std::string MainPartName(const ZipPackage& package);

}  // namespace lorvex

#endif  // LORVEX_OFFICE_WORD_DOCUMENT_H_
