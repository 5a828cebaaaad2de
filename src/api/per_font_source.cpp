#include "api/per_font_source.h"

#include "charset/charset_table.h"
#include "lorvex.h"

namespace lorvex {

namespace {

// The document's text is read as Unicode by the composite decoder, whatever its form.
CharsetId AsDecoded(int charset) {
  return charset == LORVEX_UNICODE || charset == LORVEX_WINCP_1258 ? LORVEX_UNI_COMP : charset;
}

}  // namespace

namespace {

int UnnamedCharsetOf(const Detection& detection) {
  switch (detection.verdict) {
    case Verdict::OneCharset:
    case Verdict::Viqr:
      return detection.charset;
    default:
      return LORVEX_UNICODE;  // mixed or Unicode: text in no known font stays as it is
  }
}

}  // namespace

PerFontSource::PerFontSource(const Detection& detection, CodecSet& codecs)
    : PerFontSource(detection, codecs, UnnamedCharsetOf(detection)) {}

PerFontSource::PerFontSource(const Detection& detection, CodecSet& codecs, int unnamedCharset)
    : codecs_(codecs), fallback_(AsDecoded(unnamedCharset)), fallbackTable_(unnamedCharset) {
  unicodeSource_ = detection.verdict == Verdict::Viqr ? LORVEX_VIQR : LORVEX_UNI_COMP;
}

bool PerFontSource::MakeCodecs() {
  bool made = codecs_.GetCodec(fallback_) != nullptr && codecs_.GetCodec(unicodeSource_) != nullptr;
  for (const CharsetInfo& row : kCharsetTable) {
    if (IsFontBoundCharset(row.id)) made = made && codecs_.GetCodec(row.id) != nullptr;
  }
  return made;
}

int PerFontSource::ChooseSource(int number, const char* name, int length, int fcharset) {
  const int implied = ImpliedCharset(name, length, fcharset);
  if (implied == kNoCharset) {
    fonts_.Add(number, fallback_);
    return fallbackTable_;
  }
  // A font past the record's bound is decoded by the fallback, so it is renamed by it too.
  if (!fonts_.Add(number, implied == LORVEX_UNICODE ? unicodeSource_ : AsDecoded(implied))) {
    return fallbackTable_;
  }
  return implied;
}

}  // namespace lorvex
