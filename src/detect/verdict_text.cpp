/*
 * Turns a detection's verdict into a short text, with charset names looked up in the charset
 * table.
 */
#include "detect/verdict_text.h"

#include "charset/charset_table.h"
#include "lorvex.h"

namespace lorvex {

std::string ImpliedCharsetName(int charset) {
  // Answered before the lookup, so the wording for Unicode does not depend on the table's row.
  if (charset == LORVEX_UNICODE) return "Unicode";
  const CharsetInfo* row = FindCharset(charset);
  return row != nullptr ? row->name : "none";
}

std::string VerdictText(const Detection& detection) {
  switch (detection.verdict) {
    case Verdict::OneCharset:
    case Verdict::Unicode:
    case Verdict::Viqr:
      return ImpliedCharsetName(detection.charset);
    // Names keep the order of detection.mixed, and a charset without a row appears as "none".
    case Verdict::Mixed: {
      std::string list;
      for (int i = 0; i < detection.mixedCount; ++i) {
        if (i > 0) list += ", ";
        list += ImpliedCharsetName(detection.mixed[i]);
      }
      return "mixed (" + list + ")";
    }
    // Verdicts without a case above end here, a newly added one included.
    default:
      return "unknown";
  }
}

}  // namespace lorvex
