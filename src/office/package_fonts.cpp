/*
 * Collects the fonts of a document with counts of the text set in them, and decides for each font
 * how its text is read and whether it gets a new name. Readers intern names and add text first;
 * Decide then derives the charset each name implies, builds the detection from the counts and
 * fills one decision per font. A font id is an index shared by the names, their Windows-1252
 * forms, the counts, the implied charsets and the decisions, so those lists must stay in step.
 */
#include "office/package_fonts.h"

#include <algorithm>
#include <cstring>

#include "api/per_font_source.h"
#include "charset/charset_table.h"
#include "detect/charset_detector.h"
#include "font/font_charset.h"
#include "font/font_map.h"
#include "lorvex.h"
#include "office/package_text.h"
#include "rtf/windows_code_pages.h"

namespace lorvex {

namespace {

// Fonts of the symbol \fcharset that no table lists keep their text and name (Symbol, Wingdings).
constexpr int kSymbolFcharset = 2;

bool IsUnicodeForm(int charset) {
  const CharsetInfo* info = FindCharset(charset);
  return info != nullptr && info->family == CharsetFamily::UnicodeForm;
}

// Text in a Unicode font converted to a Unicode target would come back as it is.
bool KeepsUnicodeText(int decoding, int target) {
  return decoding == LORVEX_UNI_COMP && (target == LORVEX_UNICODE || target == LORVEX_UTF8);
}

// Names are looked up in the font tables in this form. A name with a character that has no such
// byte, or one from U+F000 to U+F0FF, is returned as UTF-8.
std::string ToWindows1252(std::string_view utf8) {
  std::string bytes;
  for (char32_t c : DecodeUtf8(utf8)) {
    const int b = LegacyByteOf(c);
    if (b < 0 || (c >= 0xF000 && c <= 0xF0FF)) return std::string(utf8);  // matches no table
    bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

std::string FromWindows1252(const char* bytes) {
  std::string utf8;
  for (; *bytes != '\0'; ++bytes) {
    // The cast matters where char is signed: byte 0xE9 has to index Cp1252High at 0x69, not below
    // zero.
    const uint8_t b = static_cast<uint8_t>(*bytes);
    AppendUtf8(utf8, b < 0x80 ? b : Cp1252High[b - 0x80]);
  }
  return utf8;
}

}  // namespace

PackageFonts::PackageFonts(int source, int target, int preferExact, CodecSet& codecs)
    : source_(source), target_(target), preferExact_(preferExact), codecs_(codecs) {
  const CharsetInfo* info = FindCharset(target);
  targetFcharset_ = info != nullptr ? info->fcharset : 0;
}

int PackageFonts::Intern(std::string_view name) {
  auto found = ids_.find(std::string(name));
  if (found != ids_.end()) return found->second;
  // The next free index is the id, which holds because the three lists below grow together. Names
  // are compared byte for byte, so spellings that differ in case get ids of their own.
  const int id = static_cast<int>(names_.size());
  names_.emplace_back(name);
  bytes_.push_back(ToWindows1252(name));
  text_.emplace_back();
  ids_.emplace(std::string(name), id);
  return id;
}

void PackageFonts::SetFcharset(int font, int fcharset) { text_[static_cast<size_t>(font)].fcharset = fcharset; }

void PackageFonts::CountText(int font, std::u32string_view text) {
  FontText& counts = text_[static_cast<size_t>(font)];
  for (char32_t c : text) {
    // Spaces end a word for the VIQR check and are not counted. U+00E9 raises beyondAscii but not
    // unicodeLetters; U+1EC7 raises both.
    if (c == ' ' || c == '\t' || c == 0xA0) {
      viqr_.Feed(' ');
      continue;
    }
    ++counts.characters;
    if (c > 0x7F) ++counts.beyondAscii;
    if (c > 0xFF) ++counts.unicodeLetters;
    // A character above U+FFFF does not fit the 16-bit value and goes in as the replacement
    // character.
    viqr_.Feed(c <= 0xFFFF ? static_cast<uint16_t>(c) : 0xFFFD);
  }
}

void PackageFonts::Detect() {
  detection_ = Detection();
  int count = 0;
  for (const CharsetInfo& row : kCharsetTable) {
    if (IsFontBoundCharset(row.id)) detection_.tallies[count++].charset = row.id;
  }
  detection_.tallies[count++].charset = LORVEX_WINCP_1258;
  detection_.tallies[count++].charset = LORVEX_UNICODE;
  detection_.tallies[count++].charset = kNoCharset;
  detection_.tallyCount = count;
  detection_.hasFontTable = 1;
  detection_.fontTableClosed = 1;
  for (size_t i = 0; i < names_.size(); ++i) {
    const FontText& counts = text_[i];
    const int implied = implied_[i];
    CharsetTally* tally = nullptr;
    for (int t = 0; t < count; ++t) {
      if (detection_.tallies[t].charset == implied) tally = &detection_.tallies[t];
    }
    ++tally->fonts;
    tally->characters += counts.characters;
    tally->beyondAscii += counts.beyondAscii;
    // Letters above U+00FF are added only for fonts that are not tied to a legacy charset.
    if (implied == LORVEX_UNICODE || implied == kNoCharset) detection_.unicodeLetters += counts.unicodeLetters;
    ++detection_.fontsTotal;
    // A package names many fonts it never uses (a theme's fonts for each script): the evidence
    // lists those that hold text or say a charset.
    if (detection_.fontCount < kEvidenceFonts && (counts.characters > 0 || implied != kNoCharset)) {
      FontEvidence& evidence = detection_.fonts[detection_.fontCount++];
      evidence.number = static_cast<int>(i);
      evidence.charset = implied;
      evidence.characters = counts.characters;
      // A longer name is cut to the room in the evidence; nameLength says how much was kept.
      evidence.nameLength = static_cast<int>(std::min<size_t>(bytes_[i].size(), kEvidenceNameBytes));
      std::memcpy(evidence.name, bytes_[i].data(), static_cast<size_t>(evidence.nameLength));
    }
  }
  detection_.viqrMarks = viqr_.Marks();
  detection_.words = viqr_.Words();
  DecideVerdict(detection_, viqr_.SaysViqr());
}

// Returns an empty string when the mapping gives no name or the present one. The comparison is
// made in Windows-1252, and only a changed name goes back to UTF-8.
std::string PackageFonts::Rename(int font, int tableCharset, bool& caps) const {
  const FontTable source = FontTableFor(tableCharset);
  const FontTable target = FontTableFor(target_);
  const std::string& name = bytes_[static_cast<size_t>(font)];
  int capsMark = 0;
  const char* mapped = MapFontName(source.rows, source.count, target.rows, target.count, name.data(),
                                   static_cast<int>(name.size()), capsMark, preferExact_);
  caps = capsMark == 1;
  return mapped != nullptr && name != mapped ? FromWindows1252(mapped) : std::string();
}

FontDecision PackageFonts::DecideNamed(int font, int implied) const {
  FontDecision decision;
  const int fcharset = text_[static_cast<size_t>(font)].fcharset;
  if (implied == kNoCharset && fcharset == kSymbolFcharset) return {kKeepText, false, {}};
  if (IsFontBoundCharset(source_) && implied != source_ && implied != kNoCharset) {
    return {kKeepText, false, {}};  // another charset's font, or a Unicode font
  }
  decision.charset = source_;
  // Keeping the text does not rule out a rename: newName may still be set below.
  if (KeepsUnicodeText(IsUnicodeForm(source_) ? LORVEX_UNI_COMP : source_, target_)) {
    decision.charset = kKeepText;
  }
  // Fonts that no table lists keep their names.
  if (implied != kNoCharset) decision.newName = Rename(font, source_, decision.caps);
  return decision;
}

bool PackageFonts::Decide() {
  implied_.clear();
  for (size_t i = 0; i < names_.size(); ++i) {
    implied_.push_back(ImpliedCharset(bytes_[i].data(), static_cast<int>(bytes_[i].size()),
                                      text_[i].fcharset));
  }
  // Needed for a named source as well, because the caller checks that source against the
  // detection.
  Detect();
  decisions_.assign(names_.size(), FontDecision());
  if (source_ != LORVEX_AUTO) {
    for (size_t i = 0; i < names_.size(); ++i) decisions_[i] = DecideNamed(static_cast<int>(i), implied_[i]);
    documentCharset_ = source_;
    if (KeepsUnicodeText(IsUnicodeForm(source_) ? LORVEX_UNI_COMP : source_, target_)) {
      documentCharset_ = kKeepText;
    }
    return true;
  }
  if (detection_.verdict == Verdict::Unknown) return false;
  PerFontSource perFont(detection_, codecs_);
  if (!perFont.MakeCodecs()) return false;
  for (size_t i = 0; i < names_.size(); ++i) {
    const std::string& name = bytes_[i];
    // table picks the font table for the new name, while SourceOf gives the charset the text is
    // read by.
    const int table = perFont.ChooseSource(static_cast<int>(i), name.data(), static_cast<int>(name.size()),
                                           text_[i].fcharset);
    FontDecision& decision = decisions_[i];
    decision.charset = perFont.SourceOf(static_cast<int>(i));
    if (implied_[i] == kNoCharset && text_[i].fcharset == kSymbolFcharset) decision.charset = kKeepText;
    // A font whose name implies Windows-1258 is excepted, so this rule does not keep its text even
    // for a Unicode target.
    if (KeepsUnicodeText(decision.charset, target_) && implied_[i] != LORVEX_WINCP_1258) {
      decision.charset = kKeepText;
    }
    if (decision.charset != kKeepText && implied_[i] != kNoCharset) {
      decision.newName = Rename(static_cast<int>(i), table, decision.caps);
    }
  }
  // Text of no font (document properties) is read by the document's charset: the one charset,
  // or in a mixed document the legacy charset with the most text.
  documentCharset_ = kKeepText;
  if (detection_.verdict == Verdict::OneCharset || detection_.verdict == Verdict::Viqr) {
    documentCharset_ = detection_.charset;
  } else if (detection_.verdict == Verdict::Mixed) {
    int64_t most = 0;
    for (const CharsetTally& tally : detection_) {
      // The test is strict, so on a tie the earlier row wins, and a row with no text cannot win.
      // With legacy rows of 120, 300 and 300 characters the second is chosen, even if Unicode has
      // 5000.
      if (tally.charset != LORVEX_UNICODE && tally.charset != kNoCharset && tally.characters > most) {
        most = tally.characters;
        documentCharset_ = tally.charset;
      }
    }
  }
  return true;
}

// Has meaning once Decide has run. A new name alone counts as a change, and so does a charset for
// the text of no font.
bool PackageFonts::AnyChange() const {
  for (const FontDecision& decision : decisions_) {
    if (decision.charset != kKeepText || !decision.newName.empty()) return true;
  }
  return documentCharset_ != kKeepText;
}

}  // namespace lorvex
