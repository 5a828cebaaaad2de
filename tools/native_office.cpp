/*
 * Converts, detects and extracts office packages in memory by handing their bytes to the office
 * library, and decides which conversions are handled this way at all. The decision looks at the
 * input's extension, then at its first bytes, then at the requested format or output name. The
 * three operations share one path: the whole file is read into a string, the library works on it,
 * and the result goes out only once it is complete. No state is kept between calls. In a build
 * without LORVEX_HAS_OFFICE no path counts as native, and the operations fail with a reason.
 */
#include "native_office.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lorvex.h"
#include "office_formats.h"
#include "platform/file_names.h"
#include "platform/output_file.h"
#include "source_check.h"

#if defined(LORVEX_HAS_OFFICE)
#include "office/office_convert.h"
#endif

namespace lorvex::cli {

namespace {

// Lower-case extensions of the documents converted natively.
constexpr const char* kNativeExtensions[] = {"docx", "docm", "dotx", "odt",  "ott",  "fodt", "xlsx",
                                             "xlsm", "pptx", "pptm", "ppsx", "potx", "ods",  "ots",
                                             "fods", "odp",  "otp",  "fodp"};

// Only a dot after the last separator counts: "a.b/report" gives an empty string,
// "dir/Report.DOCX" gives "docx". Letters are folded by ASCII range, so the locale has no
// influence.
std::string LowerExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t separator = path.find_last_of("/\\");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return extension;
}

#if defined(LORVEX_HAS_OFFICE)
// Packages over this size are refused: the whole package is held in memory, and a zip without
// ZIP64 records holds no more.
constexpr long long kMaxPackageBytes = 0xFFFFFFFFLL;

// The result is whether reason is still empty, so the caller must pass an empty reason: text left
// in it from before would turn a good read into a failure.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason) {
  FILE* file = OpenFile(path.c_str(), "rb");
  if (file == nullptr) {
    reason = std::string("cannot read the document: ") + std::strerror(errno);
    return false;
  }
  bytes.clear();
  char block[65536];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
    bytes.append(block, got);
    // Tested after each block, so a file that is too large stops the reading at most 65536 bytes
    // past the limit instead of filling memory.
    if (static_cast<long long>(bytes.size()) > kMaxPackageBytes) break;
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) reason = "cannot read the document";
  if (static_cast<long long>(bytes.size()) > kMaxPackageBytes) reason = "a package over 4 GiB";
  return reason.empty();
}

// Returns an empty string on success, else the reason. An empty output means standard output,
// which is flushed here so that a full disk or closed pipe shows up in this result. A named output
// goes through OutputFile: until Commit succeeds, the file already there stays as it was.
std::string WriteOutput(const std::string& output, const std::string& bytes) {
  if (output.empty()) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0
               ? std::string()
               : "writing standard output failed";
  }
  OutputFile file;
  if (!file.Create(output.c_str())) return "cannot write " + output + ": " + std::strerror(errno);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size()) {
    file.Discard();
    return "writing " + output + " failed; it was left unchanged";
  }
  if (file.Commit() != 0) return "writing " + output + " failed; it was left unchanged";
  return {};
}

// Names the charsets the document's fonts point to, to explain why the requested source charset
// was refused.
std::string MismatchReason(int from, const PackageOutcome& outcome) {
  std::string says;
  if (outcome.mismatch == SourceMismatch::AlreadyUnicode) {
    says = "Unicode; already converted?";
  } else {
    for (const CharsetTally& tally : outcome.detection) {
      // The message speaks of fonts, so tallies that no font backs are left out, as are Unicode
      // and the entry for no charset.
      if (tally.fonts == 0 || tally.charset == LORVEX_UNICODE || tally.charset == kNoCharset) continue;
      if (!says.empty()) says += ", ";
      says += ImpliedCharsetName(tally.charset);
    }
  }
  return "no " + ImpliedCharsetName(from) + " font (fonts say: " + says +
         ") \xE2\x80\x94 use --force to convert anyway";
}
#endif

}  // namespace

bool IsNativeOfficePath(const std::string& input) {
#if defined(LORVEX_HAS_OFFICE)
  const std::string extension = LowerExtension(input);
  for (const char* native : kNativeExtensions) {
    if (extension == native) return true;
  }
#else
  (void)input;
#endif
  return false;
}

namespace {

// What a file named as a native document holds: the library's to read (a zip package, XML, an
// encrypted package, anything else to be reported), or a file of another format by its content
// (a Word 97 document named .odt), which LibreOffice converts as what it is.
bool HoldsNativeDocument(const std::string& input) {
  FILE* file = OpenFile(input.c_str(), "rb");
  if (file == nullptr) return true;  // reported by the conversion
  std::string start(8, '\0');
  // A file shorter than 8 bytes shrinks the string, so the comparison below cannot match and the
  // file counts as native, leaving the library to report it.
  start.resize(std::fread(start.data(), 1, start.size(), file));
  bool native = start.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") != 0;
  if (!native) {
    // An encrypted Word or OpenDocument package is a compound file with this stream.
    static const std::string kEncrypted("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    std::string bytes;
    char block[65536];
    size_t got;
    // The search gives up after 16 MiB, that is 256 full blocks; a compound file without the
    // stream name by then is treated as another format.
    while (!native && bytes.size() < (size_t{16} << 20) && (got = std::fread(block, 1, sizeof block, file)) > 0) {
      bytes.append(block, got);
      // Each search starts 32 bytes before the new block, so a name split between two reads is
      // still found. With two full blocks read, it starts at 131072 - 65536 - 32 = 65504; for the
      // first block it starts at 0.
      native = bytes.find(kEncrypted, bytes.size() > got + kEncrypted.size() ? bytes.size() - got - kEncrypted.size() : 0) !=
               std::string::npos;
    }
  }
  std::fclose(file);
  return native;
}

}  // namespace

bool IsNativeConversion(const std::string& input, const std::string& output, const std::string& format) {
  // The extension is tested before the content, so files with other names are not opened. Empty
  // input, meaning standard input, is not native.
  if (input.empty() || !IsNativeOfficePath(input) || !HoldsNativeDocument(input)) return false;
  const std::string own = LowerExtension(input);
  // An explicit format decides alone, whatever the output is called. It is compared with the
  // lower-cased extension: "docx" matches Report.DOCX, but not report.docm.
  if (!format.empty()) return format == own;
  // -o report.doc asks LibreOffice for another format; a name of no format keeps the document's.
  if (output.empty() || output == input) return true;
  if (FormatOfPath(output) == nullptr && !IsNativeOfficePath(output)) return true;
  return LowerExtension(output) == own;
}

NativeOutcome ConvertNativeOfficeChecked(int from, int to, const std::string& input,
                                         const std::string& output, int fontOption, bool force,
                                         bool copyUnchanged,
                                         const std::function<std::string()>& beforeWriting) {
  // The verdict starts as Failed, so an early return needs to set only the reason.
  NativeOutcome result;
#if defined(LORVEX_HAS_OFFICE)
  std::string bytes;
  if (!ReadWholeFile(input, bytes, result.reason)) return result;
  PackageOptions options;
  options.preferExact = fontOption == 0 ? 1 : 0;
  options.force = force;
  std::string converted;
  const PackageOutcome outcome = ConvertPackage(from, to, bytes, options, converted);
  switch (outcome.status) {
    case PackageStatus::Converted:
      // A reason from beforeWriting skips WriteOutput and leaves the verdict Failed with nothing
      // written.
      if (beforeWriting) result.reason = beforeWriting();
      if (result.reason.empty()) result.reason = WriteOutput(output, converted);
      if (result.reason.empty()) {
        result.verdict = NativeOutcome::Converted;
        result.wrote = true;
      }
      return result;
    case PackageStatus::Unchanged:
    case PackageStatus::NotRecognised:
    case PackageStatus::SourceMismatch:
      // The reason is filled in for an unchanged document too, so callers must judge by the
      // verdict and not by whether reason is empty.
      result.reason = outcome.status == PackageStatus::SourceMismatch
                          ? MismatchReason(from, outcome)
                          : outcome.status == PackageStatus::NotRecognised
                                ? std::string("no legacy font and no Vietnamese text")
                                : std::string("nothing in it to convert");
      // A copy asked for is the input itself.
      if (copyUnchanged && output != input) {
        // Writes the bytes as read, not the library's result; with an empty output they go to
        // standard output.
        const std::string failure = WriteOutput(output, bytes);
        if (!failure.empty()) {
          result.reason = failure;
          return result;
        }
        result.wrote = true;
      }
      result.verdict = NativeOutcome::Unchanged;
      return result;
    case PackageStatus::Failed:
      break;
  }
  result.reason = outcome.reason;
#else
  (void)from, (void)to, (void)input, (void)output, (void)fontOption, (void)force;
  (void)copyUnchanged, (void)beforeWriting;
  result.reason = "this build reads no office packages";
#endif
  return result;
}

bool DetectNativeOffice(const std::string& input, Detection& detection, std::string& reason) {
#if defined(LORVEX_HAS_OFFICE)
  std::string bytes;
  if (!ReadWholeFile(input, bytes, reason)) return false;
  const PackageOutcome outcome = DetectPackageCharset(bytes);
  // Detection and reason are handed over whatever the status, so reason may be set by the library
  // even when the result is true.
  detection = outcome.detection;
  reason = outcome.reason;
  return outcome.status != PackageStatus::Failed;
#else
  (void)input, (void)detection;
  reason = "this build reads no office packages";
  return false;
#endif
}

bool ExtractNativeOffice(const std::string& input, int from, bool crlf, std::string& text, std::string& reason) {
#if defined(LORVEX_HAS_OFFICE)
  std::string bytes;
  if (!ReadWholeFile(input, bytes, reason)) return false;
  // A negative from skips conversion, and the text is extracted from the package as it stands.
  if (from >= 0) {
    std::string converted;
    PackageOptions options;
    options.force = true;  // extraction converts as asked
    const PackageOutcome outcome = ConvertPackage(from, LORVEX_UNICODE, bytes, options, converted);
    if (outcome.status == PackageStatus::Failed || outcome.status == PackageStatus::NotRecognised) {
      reason = outcome.status == PackageStatus::NotRecognised ? "charset not recognised; give --from" : outcome.reason;
      return false;
    }
    // When the library produced no new package, the original bytes are kept and extracted.
    if (!converted.empty()) bytes.swap(converted);
  }
  std::string paragraphs;
  if (!ExtractPackageText(bytes, paragraphs, reason)) return false;
  text.clear();
  for (char c : paragraphs) {
    // Dropping CR first gives uniform line ends: "a\r\nb\n" becomes "a\nb\n", or "a\r\nb\r\n" with
    // crlf, without doubling the CR.
    if (c == '\r') continue;
    if (c == '\n' && crlf) text += '\r';
    text += c;
  }
  return true;
#else
  (void)input, (void)from, (void)crlf, (void)text;
  reason = "this build reads no office packages";
  return false;
#endif
}

}  // namespace lorvex::cli
