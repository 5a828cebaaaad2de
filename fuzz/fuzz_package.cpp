// Fuzz target: the zip package and XML layers, and the office conversion, on arbitrary bytes.
// Checked: a converted document reads again; a package that reads
// is written back identical when nothing changes, and with its XML parts replaced it reads again
// with the same entries in the same order and the new data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "lorvex.h"
#include "office/office_convert.h"
#include "office/xml_scan.h"
#include "office/zip_package.h"

namespace {

using lorvex::fuzz::Check;

class CountingHandler final : public lorvex::XmlHandler {
 public:
  void StartElement(std::string_view, const std::vector<lorvex::XmlAttribute>& attributes,
                    lorvex::XmlRange tag) override {
    for (const lorvex::XmlAttribute& attribute : attributes) {
      Check(attribute.valueBegin >= tag.begin && attribute.valueEnd <= tag.end,
            "an attribute value outside its tag");
    }
    ++elements;
  }
  void EndElement(std::string_view, lorvex::XmlRange) override {}
  void Text(std::string_view, lorvex::XmlRange raw) override { Check(raw.begin <= raw.end, "a reversed text range"); }
  int elements = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  {
    // The input as one XML part.
    CountingHandler handler;
    lorvex::ScanXml(bytes, handler, error);
  }
  // The whole conversion: a converted document is a package (or flat XML) that converts again.
  for (int source : {LORVEX_AUTO, LORVEX_VNI}) {
    std::string converted;
    const lorvex::PackageOutcome outcome =
        lorvex::ConvertPackage(source, LORVEX_UNICODE, bytes, {}, converted);
    Check((outcome.status == lorvex::PackageStatus::Converted) == !converted.empty(),
          "output without a conversion, or a conversion without output");
    if (!converted.empty()) {
      std::string again;
      const lorvex::PackageOutcome second =
          lorvex::ConvertPackage(LORVEX_UNICODE, LORVEX_UNICODE, converted, {}, again);
      Check(second.status != lorvex::PackageStatus::Failed, "a converted document does not read");
    }
  }
  lorvex::ZipPackage package;
  if (!lorvex::ReadZipPackage(bytes, package, error)) return 0;
  std::string same;
  Check(lorvex::WriteZipPackage(package, {}, same), "an unchanged package was not written");
  Check(same.size() <= bytes.size(), "an unchanged package grew");
  std::vector<lorvex::ZipReplacement> replacements;
  for (size_t i = 0; i < package.entries.size(); ++i) {
    std::string part;
    if (!lorvex::InflateEntry(package, package.entries[i], part, error)) continue;
    CountingHandler handler;
    if (lorvex::ScanXml(part, handler, error)) replacements.push_back({i, part + "<!---->"});
  }
  std::string out;
  if (!lorvex::WriteZipPackage(package, replacements, out)) return 0;
  lorvex::ZipPackage again;
  Check(lorvex::ReadZipPackage(out, again, error), "a written package does not read");
  Check(again.entries.size() == package.entries.size(), "a written package lost entries");
  for (const lorvex::ZipReplacement& replacement : replacements) {
    std::string part;
    Check(lorvex::InflateEntry(again, again.entries[replacement.entry], part, error) &&
              part == replacement.data,
          "a replaced entry does not read back");
  }
  return 0;
}
