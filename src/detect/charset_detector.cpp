#include "detect/charset_detector.h"

#include <cstring>
#include <new>

#include "detect/viqr_evidence.h"
#include "font/font_charset.h"
#include "lorvex.h"
#include "rtf/control_word_table.h"
#include "rtf/rtf_reader.h"
#include "rtf/windows_code_pages.h"

namespace lorvex {

namespace {

bool IsLegacyTally(int charset) { return charset != LORVEX_UNICODE && charset != kNoCharset; }

// The tally rows in the order a mixed verdict lists them: legacy charsets, then Unicode.
void SetUpTallies(Detection& detection) {
  int count = 0;
  for (const CharsetInfo& row : kCharsetTable) {
    if (IsFontBoundCharset(row.id)) detection.tallies[count++].charset = row.id;
  }
  detection.tallies[count++].charset = LORVEX_WINCP_1258;
  detection.tallies[count++].charset = LORVEX_UNICODE;
  detection.tallies[count++].charset = kNoCharset;
  detection.tallyCount = count;
}

// The letters of Vietnamese that Unicode has above U+00FF, and the combining tone marks.
bool IsVietnameseUnit(uint16_t unit) {
  switch (unit) {
    case 0x0102:
    case 0x0103:
    case 0x0110:
    case 0x0111:
    case 0x0128:
    case 0x0129:
    case 0x0168:
    case 0x0169:
    case 0x01A0:
    case 0x01A1:
    case 0x01AF:
    case 0x01B0:
    case 0x0300:
    case 0x0301:
    case 0x0303:
    case 0x0309:
    case 0x0323:
      return true;
    default:
      return unit >= 0x1EA0 && unit <= 0x1EF9;
  }
}

// A control word that stands for a character (\par, \tab, ...): a word of the text ends there.
bool IsCharacterControlWord(const RtfToken& token) {
  return token.kind == TokenKind::ControlWord && token.keywordIndex >= 0 &&
         token.keywordIndex < kControlWordCount &&
         ControlWordTable[token.keywordIndex].kind == Substitute;
}

bool IsFontCharsetWord(const RtfToken& token) {
  return token.kind == TokenKind::ControlWord && token.nameLength == 8 &&
         std::memcmp(token.name, "fcharset", 8) == 0 && token.hasParam;
}

class Detector final {
 public:
  explicit Detector(ByteSource& input) : reader_(input) { SetUpTallies(detection_); }

  Detection Run() {
    reader_.NextToken();
    while (reader_.token().kind != TokenKind::None) {
      if (AtBound()) {
        detection_.sampleCut = 1;
        break;
      }
      Take();
      reader_.NextToken();
    }
    EndEntry();
    DecideVerdict(detection_, viqr_.SaysViqr());
    return detection_;
  }

 private:
  bool AtBound() const {
    if (reader_.tokenStart() >= kDetectScanBytes) return true;
    return sampleStart_ >= 0 && reader_.tokenStart() - sampleStart_ >= kDetectSampleBytes;
  }

  void Take() {
    const RtfToken& token = reader_.token();
    const RtfDestination destination = reader_.destination();
    if (destination == RtfDestination::FontTable || destination == RtfDestination::FontEntry ||
        destination == RtfDestination::FontAlternative) {
      detection_.hasFontTable = 1;
      inFontTable_ = true;
    } else if (inFontTable_ && destination != RtfDestination::Skipped) {
      inFontTable_ = false;
      detection_.fontTableClosed = 1;
      sampleStart_ = reader_.tokenStart();
    }
    if (destination == RtfDestination::FontEntry) {
      TakeEntryToken();
      return;
    }
    // Within the font table only entries name fonts; a group inside one ({\*\panose ...}) does not
    // end it.
    if (inFontTable_) return;
    EndEntry();
    if (token.kind == TokenKind::Text && destination == RtfDestination::Normal &&
        !reader_.inBinary()) {
      if (sampleStart_ < 0) sampleStart_ = reader_.tokenStart();  // a document without a font table
      TakeText();
    } else if (IsCharacterControlWord(token)) {
      viqr_.Break();
    }
  }

  void TakeEntryToken() {
    const RtfToken& token = reader_.token();
    if (!entryOpen_ || reader_.fontNumber() != entryNumber_) {
      EndEntry();
      entryOpen_ = true;
      entryNamed_ = false;
      entryNumber_ = reader_.fontNumber();
      nameLength_ = 0;
      fcharset_ = -1;
    }
    if (IsFontCharsetWord(token)) {
      fcharset_ = token.param;
    } else if (token.kind == TokenKind::Text && !reader_.inBinary() && !entryNamed_) {
      if (token.unit == ';') {
        EndEntry();
        entryNamed_ = true;
        entryOpen_ = true;  // the rest of the entry names nothing
      } else if (nameLength_ < kEvidenceNameBytes &&
                 (token.sourceEscaped || (token.sourceByte != '\r' && token.sourceByte != '\n'))) {
        // The name in whatever code page it is written; a raw line break is none of it.
        name_[nameLength_++] = static_cast<char>(FontNameByte(token.unit, token.isUnicode));
      }
    }
  }

  // The entry's name is complete: its charset is recorded once per font number.
  void EndEntry() {
    if (!entryOpen_ || entryNamed_) return;
    entryOpen_ = false;
    const int charset = ImpliedCharset(name_, nameLength_, fcharset_);
    if (fonts_.Find(entryNumber_, kUnrecorded) != kUnrecorded) return;
    fonts_.Add(entryNumber_, charset);
    ++detection_.fontsTotal;
    ++Tally(charset).fonts;
    if (detection_.fontCount < kEvidenceFonts) {
      FontEvidence& font = detection_.fonts[detection_.fontCount++];
      font.number = entryNumber_;
      font.charset = charset;
      font.nameLength = nameLength_;
      std::memcpy(font.name, name_, static_cast<size_t>(nameLength_));
    }
  }

  void TakeText() {
    const RtfToken& token = reader_.token();
    const uint16_t unit = token.unit;
    const int charset = fonts_.Find(reader_.fontNumber(), kNoCharset);
    if (unit > 0x20) {
      CharsetTally& tally = Tally(charset);
      ++tally.characters;
      if (unit > 0x7F) ++tally.beyondAscii;
      if (FontEvidence* font = EvidenceOf(reader_.fontNumber())) ++font->characters;
    }
    TakeUtf8(token.isUnicode || unit > 0xFF ? 0 : unit, charset);
    if (token.isUnicode && IsVietnameseUnit(unit)) ++detection_.unicodeLetters;
    if (IsLegacyTally(charset) || unit > 0x7F) {
      viqr_.Break();
    } else {
      viqr_.Feed(unit);
    }
  }

  // Follows the text bytes as UTF-8: a sequence counts for the tally of the charset its bytes
  // are set in when it is whole; anything else (0 for a character that is no byte) breaks it.
  void TakeUtf8(uint16_t byte, int charset) {
    if (utf8Needed_ > 0 && charset == utf8Charset_ && byte >= 0x80 && byte <= 0xBF) {
      if (++utf8Got_ == utf8Needed_) {
        CharsetTally& tally = Tally(charset);
        tally.utf8Bytes += utf8Needed_ + 1;
        ++tally.utf8Sequences;
        utf8Needed_ = 0;
      }
      return;
    }
    utf8Needed_ = byte >= 0xC2 && byte <= 0xF4 ? (byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1) : 0;
    utf8Got_ = 0;
    utf8Charset_ = charset;
  }

  CharsetTally& Tally(int charset) {
    for (int i = 0; i + 1 < detection_.tallyCount; ++i) {
      if (detection_.tallies[i].charset == charset) return detection_.tallies[i];
    }
    return detection_.tallies[detection_.tallyCount - 1];  // kNoCharset
  }

  FontEvidence* EvidenceOf(int number) {
    if (lastEvidence_ != nullptr && lastEvidence_->number == number) return lastEvidence_;
    for (int i = 0; i < detection_.fontCount; ++i) {
      if (detection_.fonts[i].number == number) return lastEvidence_ = &detection_.fonts[i];
    }
    return nullptr;
  }

  static constexpr int kUnrecorded = -2;

  RtfReader reader_;
  Detection detection_;
  FontCharsetMap fonts_;
  ViqrEvidence viqr_;
  FontEvidence* lastEvidence_ = nullptr;
  bool inFontTable_ = false;
  int64_t sampleStart_ = -1;
  bool entryOpen_ = false;
  bool entryNamed_ = false;
  int entryNumber_ = 0;
  int fcharset_ = -1;
  int nameLength_ = 0;
  char name_[kEvidenceNameBytes] = {};
  int utf8Needed_ = 0;  // continuation bytes the open UTF-8 sequence needs, 0: none open
  int utf8Got_ = 0;
  int utf8Charset_ = kNoCharset;
};

}  // namespace

const CharsetTally* Detection::TallyOf(int charset) const {
  for (const CharsetTally& tally : *this) {
    if (tally.charset == charset) return &tally;
  }
  return nullptr;
}

Detection DetectCharset(ByteSource& input) {
  // Large for the stack of a host's thread: the detector lives on the heap, without throwing.
  Detector* detector = new (std::nothrow) Detector(input);
  if (detector == nullptr) return Detection{};
  Detection detection = detector->Run();
  delete detector;
  return detection;
}

void DecideVerdict(Detection& detection, bool viqrSays) {
  // Text in fonts that say their charset; text in others (or in fonts beyond the record) is no
  // evidence either way.
  int64_t characters = 0;
  for (const CharsetTally& tally : detection) {
    if (tally.charset != kNoCharset) characters += tally.characters;
  }
  detection.mixedCount = 0;
  for (const CharsetTally& tally : detection) {
    if (!IsLegacyTally(tally.charset)) continue;
    // Without such text, the fonts the table lists are all there is to go by.
    if (characters > 0 ? tally.characters > 0 : tally.fonts > 0) {
      detection.mixed[detection.mixedCount++] = tally.charset;
    }
  }
  if (detection.tallyCount == 0) SetUpTallies(detection);
  const CharsetTally& unicode = *detection.TallyOf(LORVEX_UNICODE);
  if (detection.mixedCount > 0) {
    // Accented text in a Unicode font beside the legacy text is a charset of its own.
    if (unicode.beyondAscii > 0) detection.mixed[detection.mixedCount++] = LORVEX_UNICODE;
    if (detection.mixedCount == 1) {
      detection.verdict = Verdict::OneCharset;
      detection.charset = detection.mixed[0];
      detection.mixedCount = 0;
    } else {
      detection.verdict = Verdict::Mixed;
      detection.charset = kNoCharset;
    }
    return;
  }
  if (viqrSays && detection.unicodeLetters == 0) {
    detection.verdict = Verdict::Viqr;
    detection.charset = LORVEX_VIQR;
  } else if (unicode.fonts > 0 || detection.unicodeLetters > 0) {
    detection.verdict = Verdict::Unicode;
    detection.charset = LORVEX_UNICODE;
  } else {
    detection.verdict = Verdict::Unknown;
    detection.charset = kNoCharset;
  }
}

}  // namespace lorvex
