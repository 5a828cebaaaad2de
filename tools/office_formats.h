// The word processor formats that lorvex convert reads and writes through LibreOffice.
#ifndef LORVEX_TOOLS_OFFICE_FORMATS_H_
#define LORVEX_TOOLS_OFFICE_FORMATS_H_

#include <string>
#include <string_view>

namespace lorvex::cli {

struct OfficeFormat {
  const char* extension;  // lower case, without the dot
  // The bytes every document of the format starts with: LibreOffice takes a file it cannot
  // recognise as plain text, so a damaged document must be refused before it gets there.
  std::string_view signature;
  // LibreOffice's --convert-to argument that writes the format; null when it cannot write it.
  const char* exportFilter;
};

// The format of an RTF document: the library reads and writes it, LibreOffice is not needed.
const OfficeFormat& RtfFormat();
// The format named by a file's extension (case-insensitive), or null.
const OfficeFormat* FormatOfPath(const std::string& path);
// The format of a --format value ("docx"), or null.
const OfficeFormat* FormatNamed(const std::string& name);
// The names a --format value may take, for messages: "rtf, docx, odt, doc".
std::string WritableFormatNames();
// path with its extension replaced by format's ("a/report.doc" -> "a/report.docx").
std::string WithExtension(const std::string& path, const OfficeFormat& format);

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_OFFICE_FORMATS_H_
