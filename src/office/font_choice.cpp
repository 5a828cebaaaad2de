/*
 * Feeds text into the package's fonts by name, turns their decision into a package outcome and
 * then looks up decisions by name, so counting must be finished before Decide and lookups come
 * after it.
 */
#include "office/font_choice.h"

#include "detect/source_check.h"
#include "lorvex.h"

namespace lorvex {

void FontChoices::Count(std::string_view name, std::string_view utf8) {
  fonts_.CountText(fonts_.Intern(name), DecodeUtf8(utf8));
  fonts_.BreakText();
}

bool FontChoices::Decide(int source, const PackageOptions& options, PackageOutcome& outcome) {
  const bool decided = fonts_.Decide();
  decided_ = fonts_.Count();
  outcome.detection = fonts_.detection();
  if (!decided) {
    if (source == LORVEX_AUTO && outcome.detection.verdict == Verdict::Unknown) {
      outcome.status = PackageStatus::NotRecognised;
      outcome.result = LORVEX_NOT_RECOGNISED;
      outcome.reason = "charset not recognised; give --from";
    } else {
      outcome.status = PackageStatus::Failed;
      outcome.result = LORVEX_NO_MEMORY;
      outcome.reason = "a codec cannot be made";
    }
    return false;
  }
  if (source != LORVEX_AUTO && !options.force) {
    outcome.mismatch = CheckSource(outcome.detection, source);
    if (outcome.mismatch != SourceMismatch::None) {
      outcome.status = PackageStatus::SourceMismatch;
      // The result stays LORVEX_OK although Decide returns false, so a caller has to go by the
      // return value or the status.
      outcome.result = LORVEX_OK;
      return false;
    }
  }
  return true;
}

const FontDecision& FontChoices::Of(std::string_view name) {
  const int id = fonts_.Intern(name);
  // With decided_ at 3, ids 0 to 2 have a decision, while id 3, interned later, gets keep_.
  return id < decided_ ? fonts_.Of(id) : keep_;
}

}  // namespace lorvex
