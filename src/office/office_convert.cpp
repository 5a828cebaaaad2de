/*
 * Converts an office document held in memory from one charset to another, tells which charset it
 * uses, or pulls out its text. The input's kind is settled first: workbooks and presentations go
 * to their own converters, while Word and OpenDocument input is read into parts that share one
 * PackageFonts. The text of those parts is counted and the fonts decided before a part is
 * converted, because the decision rests on the whole document. Changed parts then replace their
 * entries in the package, or the single part of a flat document becomes the output.
 */
#include "office/office_convert.h"

#include <vector>

#include "charset/codec_set.h"
#include "lorvex.h"
#include "office/open_document.h"
#include "office/package_fonts.h"
#include "office/package_text.h"
#include "office/presentation_convert.h"
#include "office/workbook_convert.h"
#include "office/part_model.h"
#include "office/word_document.h"
#include "office/zip_package.h"

namespace lorvex {

namespace {

constexpr std::string_view kOleSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// A flat document leaves package empty and has one part; otherwise a part's entry is an index into
// package.entries.
struct OfficeDocument {
  PackageKind kind = PackageKind::None;
  ZipPackage package;
  std::vector<PartModel> parts;
};

// A byte order mark and white space may come before the first tag: with the mark, a space and a
// line feed in front, at goes from 3 to 5 and finds the '<'. Empty or blank input gives false. A
// zip archive starts with the letters PK, so it is not taken for XML.
bool LooksLikeXml(std::string_view bytes) {
  size_t at = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
  return at < bytes.size() && bytes[at] == '<';
}

bool Refuse(std::string& reason, std::string text) {
  reason = std::move(text);
  return false;
}

// Reads the document's parts into document and its fonts into fonts.
bool ReadDocument(std::string_view input, PackageFonts& fonts, OfficeDocument& document, std::string& reason) {
  // Tested first so that the reason names the likely cause; otherwise the zip reader's own error
  // would come back.
  if (input.substr(0, kOleSignature.size()) == kOleSignature) {
    return Refuse(reason, "a password-protected (encrypted) document or a Word 97-2003 file, not a package");
  }
  if (LooksLikeXml(input)) {
    document.kind = PackageKind::FlatOpenDocument;
    document.parts.emplace_back();
    document.parts.back().xml.assign(input);
    if (!ReadFlatOpenDocument(document.parts.back(), fonts, reason)) return false;
    return true;
  }
  if (!ReadZipPackage(input, document.package, reason)) return false;
  if (IsWordPackage(document.package)) {
    document.kind = PackageKind::Word;
    return ReadWordPackage(document.package, fonts, document.parts, reason);
  }
  if (IsOpenDocumentTextPackage(document.package)) {
    document.kind = PackageKind::OpenDocument;
    return ReadOpenDocumentPackage(document.package, fonts, document.parts, reason);
  }
  // A workbook or presentation would end here too, which is why the public functions below send
  // those elsewhere before they come to this.
  return Refuse(reason, "a zip package that is not a Word or OpenDocument document, a workbook or a presentation");
}

PackageOutcome Failure(PackageOutcome outcome, int result) {
  outcome.status = PackageStatus::Failed;
  outcome.result = result;
  return outcome;
}

}  // namespace

PackageKind DetectPackage(std::string_view bytes) {
  if (LooksLikeXml(bytes)) {
    return IsFlatOpenDocumentText(bytes) ? PackageKind::FlatOpenDocument : PackageKind::None;
  }
  ZipPackage package;
  std::string error;
  if (!ReadZipPackage(bytes, package, error)) return PackageKind::None;
  if (IsWordPackage(package)) return PackageKind::Word;
  if (IsOpenDocumentTextPackage(package)) return PackageKind::OpenDocument;
  if (package.Find("xl/workbook.xml") != nullptr) return PackageKind::Workbook;
  if (package.Find("ppt/presentation.xml") != nullptr) return PackageKind::Presentation;
  return PackageKind::None;
}

namespace {

// Reads and decides; the outcome says Unchanged when all went well so far.
PackageOutcome Prepare(int source, int target, std::string_view input, const PackageOptions& options,
                       CodecSet& codecs, PackageFonts& fonts, OfficeDocument& document) {
  PackageOutcome outcome;
  if ((source != LORVEX_AUTO && !CodecSet::IsCharsetId(source)) || !CodecSet::IsCharsetId(target)) {
    outcome.reason = "no such charset";
    return Failure(outcome, LORVEX_BAD_CHARSET);
  }
  if (!ReadDocument(input, fonts, document, outcome.reason)) return Failure(outcome, LORVEX_NOT_RECOGNISED);
  outcome.kind = document.kind;
  for (const PartModel& part : document.parts) CountPartText(part, fonts);
  // Decide needs the counts of all parts, so it runs after the loop. The detection is copied
  // before the result is looked at, so a failed outcome carries the evidence too.
  const bool decided = fonts.Decide();
  outcome.detection = fonts.detection();
  if (!decided) {
    // Decide gives false both for an unknown charset and for codecs that cannot be made; the
    // verdict tells the two apart.
    if (source == LORVEX_AUTO && outcome.detection.verdict == Verdict::Unknown) {
      outcome.status = PackageStatus::NotRecognised;
      outcome.result = LORVEX_NOT_RECOGNISED;
      outcome.reason = "charset not recognised; give --from";
      return outcome;
    }
    outcome.reason = "a codec cannot be made";
    return Failure(outcome, LORVEX_NO_MEMORY);
  }
  // A named source is held against what the fonts show unless the caller forces it. A mismatch is
  // told by the status, as the result code is LORVEX_OK.
  if (source != LORVEX_AUTO && !options.force) {
    outcome.mismatch = CheckSource(outcome.detection, source);
    if (outcome.mismatch != SourceMismatch::None) {
      outcome.status = PackageStatus::SourceMismatch;
      outcome.result = LORVEX_OK;
      return outcome;
    }
  }
  (void)codecs;
  outcome.status = PackageStatus::Unchanged;
  outcome.result = LORVEX_OK;
  return outcome;
}

}  // namespace

PackageOutcome ConvertPackage(int source, int target, std::string_view input,
                              const PackageOptions& options, std::string& output) {
  output.clear();
  // Workbooks and presentations have conversions of their own.
  if ((source == LORVEX_AUTO || CodecSet::IsCharsetId(source)) && CodecSet::IsCharsetId(target)) {
    const PackageKind kind = DetectPackage(input);
    if (kind == PackageKind::Workbook) return ConvertWorkbook(source, target, input, options, &output);
    if (kind == PackageKind::Presentation) return ConvertPresentation(source, target, input, options, &output);
  }
  // Bad charset ids come this way whatever the document is, and Prepare reports them. The codecs
  // are declared first because fonts and text are built on them.
  CodecSet codecs;
  PackageFonts fonts(source, target, options.preferExact, codecs);
  OfficeDocument document;
  PackageOutcome outcome = Prepare(source, target, input, options, codecs, fonts, document);
  // Unchanged is the signal to go on; another status is already the answer.
  if (outcome.status != PackageStatus::Unchanged) return outcome;
  PackageText text(codecs, target);
  if (!text.Ready()) {
    outcome.reason = "a codec cannot be made";
    return Failure(outcome, LORVEX_NO_MEMORY);
  }
  std::vector<ZipReplacement> replacements;
  for (PartModel& part : document.parts) {
    // A deferred part is read here, once the fonts are decided, and its errors get the entry's
    // name in front.
    if (part.deferred && !ReadDeferredWordPart(part, fonts, outcome.reason)) {
      outcome.reason = document.package.entries[part.entry].name + ": " + outcome.reason;
      return Failure(outcome, LORVEX_NOT_RECOGNISED);
    }
    std::string converted;
    // Parts that ConvertPart leaves alone get no replacement: if it changes one part of three, the
    // list has one item.
    if (ConvertPart(part, fonts, text, converted)) replacements.push_back({part.entry, std::move(converted)});
  }
  if (replacements.empty()) {
    outcome.reason = "nothing to convert";
    return outcome;
  }
  if (document.kind == PackageKind::FlatOpenDocument) {
    output = std::move(replacements.front().data);
  } else if (!WriteZipPackage(document.package, replacements, output)) {
    // A failed write may leave bytes behind, and output has to be empty when the status is Failed.
    output.clear();
    outcome.reason = "the converted package cannot be written (over 4 GiB?)";
    return Failure(outcome, LORVEX_WRITE_FAILED);
  }
  outcome.status = PackageStatus::Converted;
  return outcome;
}

PackageOutcome DetectPackageCharset(std::string_view input) {
  const PackageKind kind = DetectPackage(input);
  if (kind == PackageKind::Workbook || kind == PackageKind::Presentation) {
    PackageOutcome outcome = kind == PackageKind::Workbook
                                 ? ConvertWorkbook(LORVEX_AUTO, LORVEX_UNICODE, input, {}, nullptr)
                                 : ConvertPresentation(LORVEX_AUTO, LORVEX_UNICODE, input, {}, nullptr);
    if (outcome.status == PackageStatus::NotRecognised) outcome.status = PackageStatus::Unchanged;
    return outcome;
  }
  CodecSet codecs;
  PackageFonts fonts(LORVEX_AUTO, LORVEX_UNICODE, 1, codecs);
  OfficeDocument document;
  PackageOutcome outcome = Prepare(LORVEX_AUTO, LORVEX_UNICODE, input, {}, codecs, fonts, document);
  // An unknown charset is a valid answer to this question, so the status becomes Unchanged; the
  // result code and reason are left as they were.
  if (outcome.status == PackageStatus::NotRecognised) outcome.status = PackageStatus::Unchanged;
  return outcome;
}

bool ExtractPackageText(std::string_view input, std::string& text, std::string& reason) {
  text.clear();
  const PackageKind kind = DetectPackage(input);
  if (kind == PackageKind::Workbook) return ExtractWorkbookText(input, text, reason);
  if (kind == PackageKind::Presentation) return ExtractPresentationText(input, text, reason);
  CodecSet codecs;
  // The readers need a PackageFonts to intern into, but Decide is not called, so the text comes
  // out as stored.
  PackageFonts fonts(LORVEX_UNICODE, LORVEX_UNICODE, 1, codecs);
  OfficeDocument document;
  if (!ReadDocument(input, fonts, document, reason)) return false;
  for (const PartModel& part : document.parts) {
    for (const std::vector<TextPiece>& paragraph : part.paragraphs) {
      // UINT32_MAX stands for no node yet, so the first piece is taken. Pieces of nodes 4, 4 and 5
      // add the texts of 4 and 5 once each.
      uint32_t last = UINT32_MAX;
      for (const TextPiece& piece : paragraph) {
        if (piece.node == last) continue;  // a node split into pieces is one text
        last = piece.node;
        text += part.nodes[piece.node].text;
      }
      text += "\r\n";
    }
  }
  return true;
}

}  // namespace lorvex
