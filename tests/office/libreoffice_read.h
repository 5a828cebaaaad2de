// A document read back by LibreOffice, as a user's office suite reads it.
#ifndef LORVEX_TESTS_OFFICE_LIBREOFFICE_READ_H_
#define LORVEX_TESTS_OFFICE_LIBREOFFICE_READ_H_

#include <string>

namespace lorvex::testing {

bool HaveLibreOffice();

// The document (bytes, saved as "document.<extension>") saved by LibreOffice in format (a
// --convert-to argument such as "fodp" or "csv:..."); empty when LibreOffice fails.
std::string LibreOfficeSave(const std::string& document, const std::string& extension,
                            const std::string& format, const std::string& outputExtension);

}  // namespace lorvex::testing

#endif  // LORVEX_TESTS_OFFICE_LIBREOFFICE_READ_H_
