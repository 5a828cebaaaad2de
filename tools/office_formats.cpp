// Signatures: ZIP local file header (OOXML, OpenDocument, StarOffice XML), OLE2 compound file
// (Word 97-2003), WordPerfect's file id; export filter names as LibreOffice lists them.
#include "office_formats.h"

#include <cctype>

namespace lorvex::cli {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kZip = "PK\x03\x04"sv;
constexpr std::string_view kOle2 = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv;

// extension, signature, LibreOffice export filter
constexpr OfficeFormat kFormats[] = {
    {"rtf", "{\\rtf"sv, "rtf:Rich Text Format"},
    {"docx", kZip, "docx:MS Word 2007 XML"},
    {"odt", kZip, "odt:writer8"},
    {"doc", kOle2, "doc:MS Word 97"},
    {"wpd", "\xFFWPC"sv, nullptr},
    {"sxw", kZip, nullptr},
    // Converted by the library itself (in their own format only), where the build has it.
    {"docm", kZip, nullptr},
    {"dotx", kZip, nullptr},
    {"ott", kZip, nullptr},
    {"fodt", "<?xml"sv, nullptr},
    {"xlsx", kZip, nullptr},
    {"xlsm", kZip, nullptr},
    {"pptx", kZip, nullptr},
    {"pptm", kZip, nullptr},
    {"ppsx", kZip, nullptr},
    {"potx", kZip, nullptr},
    {"ods", kZip, nullptr},
    {"ots", kZip, nullptr},
    {"fods", "<?xml"sv, nullptr},
    {"odp", kZip, nullptr},
    {"otp", kZip, nullptr},
    {"fodp", "<?xml"sv, nullptr},
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The position of the dot of path's extension, or npos.
size_t ExtensionDot(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t separator = path.find_last_of("/\\");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
    return std::string::npos;
  }
  return dot;
}

}  // namespace

const OfficeFormat& RtfFormat() { return kFormats[0]; }

const OfficeFormat* FormatOfPath(const std::string& path) {
  const size_t dot = ExtensionDot(path);
  return dot == std::string::npos ? nullptr : FormatNamed(Lower(path.substr(dot + 1)));
}

const OfficeFormat* FormatNamed(const std::string& name) {
  for (const OfficeFormat& format : kFormats) {
    if (Lower(name) == format.extension) return &format;
  }
  return nullptr;
}

std::string WritableFormatNames() {
  std::string names;
  for (const OfficeFormat& format : kFormats) {
    if (format.exportFilter == nullptr) continue;
    if (!names.empty()) names += ", ";
    names += format.extension;
  }
  return names;
}

std::string WithExtension(const std::string& path, const OfficeFormat& format) {
  const size_t dot = ExtensionDot(path);
  return (dot == std::string::npos ? path : path.substr(0, dot)) + "." + format.extension;
}

}  // namespace lorvex::cli
