// What kind of file a document is, told from its first bytes: RTF, which the library converts;
// an office package (a ZIP or OLE2 container: .docx, .odt, .doc); or anything else.
#ifndef LORVEX_DETECT_DOCUMENT_START_H_
#define LORVEX_DETECT_DOCUMENT_START_H_

#include <cstddef>
#include <string>

#include "stream/byte_source.h"

namespace lorvex {

enum class DocumentKind : int { Rtf, OfficePackage, Other };

// Bytes of leading whitespace (after an optional UTF-8 byte order mark) beyond which a file is
// not taken for RTF: no word processor writes more.
constexpr size_t kRtfStartLimit = 4096;

// True when data starts with "{\rtf" after optional whitespace and a UTF-8 byte order mark.
bool StartsLikeRtf(const std::string& data);
// The kind the first bytes say; start holds at least what ReadDocumentStart reads.
DocumentKind KindOfStart(const std::string& start);

// Whether start already holds every byte StartsLikeRtf needs.
bool StartIsComplete(const std::string& start);
// Reads the bytes KindOfStart needs from input, which is then put back where it was (through
// its Mark and Reset); false when it cannot be put back.
bool ReadDocumentStart(ByteSource& input, std::string& start);

}  // namespace lorvex

#endif  // LORVEX_DETECT_DOCUMENT_START_H_
