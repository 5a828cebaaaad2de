// The source charset of each font, for a document converted by what its fonts say: each font
// of a legacy charset (or Windows-1258) by its own, Unicode fonts as they are, and a font that
// says nothing by the document's verdict, or by the charset the caller names for them.
#ifndef LORVEX_API_PER_FONT_SOURCE_H_
#define LORVEX_API_PER_FONT_SOURCE_H_

#include "charset/charset_codec.h"
#include "charset/codec_set.h"
#include "detect/detection.h"
#include "font/font_charset.h"
#include "font/font_map.h"

namespace lorvex {

class PerFontSource final : public FontSourceChoice {
 public:
  // Requires: detection's verdict is not Unknown.
  PerFontSource(const Detection& detection, CodecSet& codecs);
  // Fonts that name no charset are read in unnamedCharset (LORVEX_UNICODE: left as they are).
  PerFontSource(const Detection& detection, CodecSet& codecs, int unnamedCharset);

  // Records the charset of the font entry; returns the charset whose font table renames it.
  int ChooseSource(int number, const char* name, int length, int fcharset) override;

  // Makes every codec SourceOf can name; false when one cannot be made.
  bool MakeCodecs();

  // The charset that text set in font number is decoded by (Unicode and Windows-1258 text as
  // UNI-COMP), and its codec; the codec is null when it cannot be made.
  CharsetId SourceOf(int number) const { return fonts_.Find(number, fallback_); }
  CharsetCodec* CodecOf(CharsetId id) { return codecs_.GetCodec(id); }

  // The source of fonts that say nothing, and of the fonts not recorded.
  CharsetId Fallback() const { return fallback_; }
  const FontCharsetMap& Fonts() const { return fonts_; }
  CodecSet& Codecs() { return codecs_; }

 private:
  CodecSet& codecs_;
  FontCharsetMap fonts_;
  CharsetId fallback_;       // as decoded
  int fallbackTable_;        // the charset whose font table renames fonts that say nothing
  CharsetId unicodeSource_;  // how text in Unicode fonts is decoded: VIQR in a VIQR document
};

}  // namespace lorvex

#endif  // LORVEX_API_PER_FONT_SOURCE_H_
