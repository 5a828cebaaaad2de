// OpenDocument text, spreadsheets and presentations (.odt, .ott, .ods, .odp, and the flat .fodt,
// .fods, .fodp): the parts a conversion reads, and the font of every piece of text: the span's or
// paragraph's style (style:font-name through the font face declarations' svg:font-family, or
// fo:font-family), its style:parent-style-name chain, the style of the cell or shape it is in,
// and the default style of the family.
#ifndef LORVEX_OFFICE_OPEN_DOCUMENT_H_
#define LORVEX_OFFICE_OPEN_DOCUMENT_H_

#include <string>
#include <string_view>
#include <vector>

#include "office/package_fonts.h"
#include "office/part_model.h"
#include "office/zip_package.h"

namespace lorvex {

// The package's mimetype is an OpenDocument text's, spreadsheet's or presentation's (document,
// template or master document).
bool IsOpenDocumentTextPackage(const ZipPackage& package);
// The XML document is a flat OpenDocument text, spreadsheet or presentation.
bool IsFlatOpenDocumentText(std::string_view xml);

// Reads styles.xml (styles, headers, footers), content.xml and meta.xml.
bool ReadOpenDocumentPackage(const ZipPackage& package, PackageFonts& fonts, std::vector<PartModel>& parts,
                             std::string& error);
// Reads a flat document, whose xml part holds already.
bool ReadFlatOpenDocument(PartModel& part, PackageFonts& fonts, std::string& error);

}  // namespace lorvex

#endif  // LORVEX_OFFICE_OPEN_DOCUMENT_H_
