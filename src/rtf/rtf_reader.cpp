#include "rtf/rtf_reader.h"

#include <array>
#include <cstdio>
#include <new>

#include "platform/code_page.h"
#include "rtf/control_word_table.h"
#include "rtf/legacy_byte_images.h"
#include "rtf/raw_unit_input.h"
#include "rtf/unicode_word.h"
#include "rtf/windows_code_pages.h"

namespace lorvex {
namespace {

constexpr uint8_t kBackslash = 0x5C;
constexpr uint8_t kQuestionMark = 0x3F;
// Digits beyond this magnitude no longer change a parameter: it saturates.
constexpr int64_t kParamMagnitudeLimit = 2147483648LL;

bool IsLetter(uint8_t c) { return static_cast<uint8_t>((c | 0x20) - 'a') < 26; }
bool IsDigit(uint8_t c) { return static_cast<uint8_t>(c - '0') < 10; }
bool IsLineBreak(uint8_t c) { return c == 0x0D || c == 0x0A; }

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Spreads consecutive numbers and numbers sharing low bits alike over the table.
uint32_t HashOf(int number) {
  uint32_t x = static_cast<uint32_t>(number);
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  return x ^ (x >> 16);
}

}  // namespace

// --- FontCodePageTable --------------------------------------------------------------------

FontCodePageTable::~FontCodePageTable() { Clear(); }

FontCodePageTable::Slot* FontCodePageTable::SlotFor(int number) const {
  // Requires: capacity_ > 0 and a free slot (the table is never more than half full).
  const uint32_t mask = capacity_ - 1;
  for (uint32_t i = HashOf(number) & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (!slot.used || slot.info.number == number) return &slot;
  }
}

int FontCodePageTable::Grow() {
  const uint32_t capacity = capacity_ == 0 ? kInitialCapacity : capacity_ * 2;
  if (capacity < capacity_) return 0;
  Slot* slots = new (std::nothrow) Slot[capacity];
  if (slots == nullptr) return 0;
  for (uint32_t i = 0; i < capacity; ++i) slots[i].used = 0;
  Slot* old = slots_;
  const uint32_t oldCapacity = capacity_;
  slots_ = slots;
  capacity_ = capacity;
  for (uint32_t i = 0; i < oldCapacity; ++i) {
    if (old[i].used) *SlotFor(old[i].info.number) = old[i];
  }
  delete[] old;
  return 1;
}

void FontCodePageTable::Add(int number, int codePage, int capsMark) {
  if (capacity_ != 0 && SlotFor(number)->used) return;
  if (count_ == kMaxFonts) {
    // Beyond the bound a font's text reads in the default page, as an unknown font's does.
    ++beyond_;
    return;
  }
  if ((count_ + 1) * 2 > capacity_ && !Grow()) {
    // The font stays unrecorded: its text reads in the default page.
    allocationFailed_ = 1;
    return;
  }
  Slot* slot = SlotFor(number);
  slot->used = 1;
  slot->info = FontInfo{};
  slot->info.number = number;
  slot->info.codePage = codePage;
  slot->info.capsMark = capsMark;
  ++count_;
}

FontInfo* FontCodePageTable::Find(int number) const {
  if (capacity_ == 0) return nullptr;
  Slot* slot = SlotFor(number);
  return slot->used ? &slot->info : nullptr;
}

void FontCodePageTable::Clear() {
  delete[] slots_;
  slots_ = nullptr;
  capacity_ = 0;
  count_ = 0;
  beyond_ = 0;
}

// --- RtfReader ----------------------------------------------------------------------------

// A document may nest millions of groups: every byte here is paid once per open group.
static_assert(sizeof(RtfReader::GroupState) <= 16, "the group state is kept small");

RtfReader::RtfReader(ByteSource& source)
    : source_(source),
      memSource_(dynamic_cast<MemByteSource*>(&source)),
      fileSource_(dynamic_cast<FileByteSource*>(&source)),
      hexByteRow_(FindKeyword("'", 1)),
      unicodeRow_(FindKeyword("u", 1)) {}

void RtfReader::GiveBack(uint8_t byte) {
  // The source takes back the byte it delivered last; anything more waits here, read first.
  if (pushBackCount_ == 0 && lastFromSource_) {
    source_.UngetByte(byte);
    --sourceTaken_;
    lastFromSource_ = 0;
    return;
  }
  if (pushBackCount_ < kPushBackSize) pushBack_[pushBackCount_++] = byte;
}

int RtfReader::NextToken() {
  const TokenKind previous = token_.kind;
  // Line breaks after text are passed over, but those after a line break read as text are text
  // too, so that CR LF after a control word is written back whole.
  const bool passBreaks =
      plainTextMode_ ||
      (previous == TokenKind::Text &&
       (token_.sourceEscaped || (token_.sourceByte != 0x0D && token_.sourceByte != 0x0A)));
  token_.kind = TokenKind::None;
  token_.spaceDelimited = 0;
  if (group_.inBinary && binaryRemaining_ <= 0) group_.inBinary = 0;
  tokenStart_ = Position();
  if (AtInputEnd()) return ReadEnd;
  uint8_t b;
  if (!ReadByte(b)) return ReadFailed;
  if (group_.inBinary) {
    // \bin data may hold braces and backslashes: it is taken by count, never tokenized.
    tokenStart_ = Position() - 1;
    return TextByte(b);
  }
  if (passBreaks) {
    while (IsLineBreak(b)) {
      tokenStart_ = Position();
      if (AtInputEnd()) return ReadOk;
      if (!ReadByte(b)) return ReadFailed;
    }
  }
  tokenStart_ = Position() - 1;
  atTrail_ = trailNext_;
  trailNext_ = 0;
  if (atTrail_ && IsRawTrail(b)) return TextByte(b);
  switch (b) {
    case kBackslash: {
      const int result = ReadControlWord();
      if (readByteImages_ && result == ReadOk) ReadByteImage();
      return result;
    }
    case '{':
      token_.kind = TokenKind::GroupOpen;
      return PushGroup();
    case '}':
      token_.kind = TokenKind::GroupClose;
      return PopGroup();
    default:
      return TextByte(b);
  }
}

void RtfReader::ReadByteImage() {
  // A document property's text is the legacy text it was too (its font is the one in effect).
  if ((group_.destination != RtfDestination::Normal &&
       group_.destination != RtfDestination::InfoText) ||
      group_.inBinary || group_.codePage != 1252) {
    return;
  }
  int byte = -1;
  if (token_.kind == TokenKind::Text && token_.isUnicode) {
    byte = UnicodeImageByte(token_.unit);
  } else if (token_.kind == TokenKind::ControlWord || token_.kind == TokenKind::Text) {
    // A substituted word (\emdash read as text) is a Text token that keeps its name.
    byte = WordImageByte(token_.name, token_.nameLength);
  }
  if (byte < 0) return;
  // Without an entry in the font table nothing tells what the font is: the text reads as ever.
  const FontInfo* font = fonts_.Find(group_.fontNumber);
  if (font == nullptr || font->keepsUnicode) return;
  MakeText(static_cast<uint8_t>(byte));
  token_.spaceDelimited = 0;
}

bool RtfReader::IsRawTrail(uint8_t b) {
  if (b == '{' || b == '}') return true;
  if (b != kBackslash) return false;
  // A trail byte written \'hh is read as the escape it is.
  uint8_t next;
  if (!ReadByte(next)) return true;
  GiveBack(next);
  return next != '\'';
}

int RtfReader::TextByte(uint8_t b) {
  if (group_.inBinary) --binaryRemaining_;
  MakeText(b);
  return ReadOk;
}

void RtfReader::MakeText(uint8_t b) {
  token_.kind = TokenKind::Text;
  token_.unit = b;
  token_.byteValue = b;
  token_.isUnicode = 0;
  token_.sourceByte = b;
  token_.sourceEscaped = 0;
  switch (group_.codePage) {
    case 1252:
    case kSymbolCodePage:
      return;  // the raw byte stays; the charset decoders read it
    case 1250:
      if (b >= 0x80) token_.unit = Cp1250High[b - 0x80];
      break;
    case 1258:
      if (b >= 0x80) token_.unit = Cp1258High[b - 0x80];
      break;
    default: {
      // The byte after a lead byte is its trail, whatever its value.
      if (!atTrail_ && !group_.inBinary && IsLeadByte(group_.codePage, b)) trailNext_ = 1;
      uint16_t unit = b;
      CodePageByteToUnit(group_.codePage, b, unit);
      token_.unit = unit;
      break;
    }
  }
  token_.isUnicode = 1;
  token_.byteValue = token_.unit <= 255 ? static_cast<uint8_t>(token_.unit) : kQuestionMark;
}

int RtfReader::ReadControlWord() {
  token_.kind = TokenKind::ControlWord;
  token_.name[0] = '\0';
  token_.nameLength = 0;
  token_.paramText[0] = '\0';
  token_.hasParam = 0;
  token_.param = 0;
  token_.keywordIndex = -1;

  // The word of nearly every character of a Unicode document.
  const int unicodeResult = ReadUnicodeWordInPlace();
  if (unicodeResult >= 0) return unicodeResult;

  uint8_t c;
  if (!ReadByte(c)) return AtInputEnd() ? ReadEnd : ReadFailed;
  if (!IsLetter(c)) {
    token_.name[0] = static_cast<char>(c);
    token_.name[1] = '\0';
    token_.nameLength = 1;
    if (c == '\'' && hexByteRow_ >= 0) {
      // The most frequent symbol of legacy documents: its row is known without a look-up.
      token_.keywordIndex = hexByteRow_;
      group_.starPending = 0;
      return ApplySpecial(kSpecialHexByte, 0);
    }
    return LookupKeyword(false);
  }

  const int inPlace = ReadWordInPlace(c);
  if (inPlace >= 0) return inPlace;

  // Letters beyond the name field are consumed and dropped, so none of them turns into text.
  bool truncated = false;
  int length = 0;
  bool more;
  do {
    if (length < kTokenNameSize - 1) {
      token_.name[length++] = static_cast<char>(c);
    } else {
      truncated = true;
    }
    more = ReadByte(c) != 0;
  } while (more && IsLetter(c));
  token_.name[length] = '\0';
  token_.nameLength = length;
  if (!more) return LookupKeyword(truncated);

  bool negative = false;
  if (c == '-') {
    if (!ReadByte(c)) return AtInputEnd() ? ReadEnd : ReadFailed;
    negative = true;
  }
  if (IsDigit(c)) {
    token_.hasParam = 1;
    int textLength = 0;
    if (negative) token_.paramText[textLength++] = '-';
    int64_t magnitude = 0;
    bool paramCut = false;
    do {
      if (textLength < kTokenParamSize - 1) {
        token_.paramText[textLength++] = static_cast<char>(c);
      } else {
        paramCut = true;
      }
      if (magnitude <= kParamMagnitudeLimit) magnitude = magnitude * 10 + (c - '0');
      more = ReadByte(c) != 0;
    } while (more && IsDigit(c));
    token_.paramText[textLength] = '\0';
    if (magnitude > kParamMagnitudeLimit) magnitude = kParamMagnitudeLimit;
    if (negative) {
      token_.param = static_cast<int32_t>(-magnitude);
    } else {
      token_.param = static_cast<int32_t>(magnitude < INT32_MAX ? magnitude : INT32_MAX);
    }
    // Digits that do not fit (leading zeros, mostly) are written back as the number read, so
    // that the output means what the input did (\bin000...6 still takes six bytes).
    if (paramCut) std::snprintf(token_.paramText, kTokenParamSize, "%d", token_.param);
  }
  if (more) {
    if (c == ' ') {
      token_.spaceDelimited = 1;
    } else {
      GiveBack(c);
    }
  }
  if (length == 1 && token_.name[0] == 'u' && unicodeRow_ >= 0) return ApplyKeyword(unicodeRow_);
  return LookupKeyword(truncated);
}

namespace {

// A control word's bytes after its first letter, as they stand in memory: the rest of the name,
// an optional sign and at most nine digits, then the delimiter. Not valid where the general
// reading must take the word: a name beyond the name field, a sign without digits, a number that
// may saturate, or a delimiter beyond the bytes held.
struct InPlaceWord {
  bool valid;
  bool hasParam;
  bool spaceDelimited;
  int nameLength;   // the whole name, its first letter included
  int paramStart;   // where the sign or digits start, after the first letter
  int paramLength;  // the sign and the digits
  int32_t param;
  int length;  // the bytes taken after the first letter, a delimiting space included
};

LORVEX_ALWAYS_INLINE InPlaceWord ScanWordRest(const uint8_t* p, int remaining) {
  InPlaceWord word{};
  const uint8_t* const end = p + remaining;
  const uint8_t* q = p;
  while (q < end && IsLetter(*q)) ++q;
  word.nameLength = 1 + static_cast<int>(q - p);
  if (word.nameLength > kTokenNameSize - 1 || q >= end) return word;
  word.paramStart = static_cast<int>(q - p);
  const bool negative = *q == '-';
  if (negative) ++q;
  const uint8_t* const digits = q;
  constexpr int kMaxDigits = 9;
  const uint8_t* const digitsEnd = end - digits > kMaxDigits ? digits + kMaxDigits : end;
  int32_t magnitude = 0;
  while (q < digitsEnd && IsDigit(*q)) magnitude = magnitude * 10 + (*q++ - '0');
  if (q >= end || IsDigit(*q) || (q == digits && negative)) return word;
  word.valid = true;
  word.hasParam = q != digits;
  word.paramLength = static_cast<int>(q - p) - word.paramStart;
  word.param = negative ? -magnitude : magnitude;
  word.spaceDelimited = *q == ' ';
  word.length = static_cast<int>(q - p) + (word.spaceDelimited ? 1 : 0);
  return word;
}

}  // namespace

int RtfReader::ReadWordInPlace(uint8_t c) {
  const HeldBytes held = Held();
  const uint8_t* const p = held.cursor;
  const InPlaceWord word = ScanWordRest(p, held.count);
  if (!word.valid) return -1;
  const int length = word.nameLength;
  token_.name[0] = static_cast<char>(c);
  for (int k = 0; k < length - 1; ++k) token_.name[1 + k] = static_cast<char>(p[k]);
  token_.name[length] = '\0';
  token_.nameLength = length;
  if (word.hasParam) {
    token_.hasParam = 1;
    for (int k = 0; k < word.paramLength; ++k)
      token_.paramText[k] = static_cast<char>(p[word.paramStart + k]);
    token_.paramText[word.paramLength] = '\0';
    token_.param = word.param;
  }
  if (word.spaceDelimited) token_.spaceDelimited = 1;
  TakeHeld(word.length);
  // As after the general reading, which reads the delimiter and gives back any but a space.
  lastFromSource_ = word.spaceDelimited ? 1 : 0;
  if (length == 1 && c == 'u' && unicodeRow_ >= 0) return ApplyKeyword(unicodeRow_);
  return LookupKeyword(false);
}

int RtfReader::ReadUnicodeWordInPlace() {
  const HeldBytes held = Held();
  if (held.count < 2) return -1;
  const uint8_t* const from = held.cursor;
  UnicodeWord word;
  if (!ParseUnicodeWord(from, from + held.count, group_.unicodeSkip,
                        group_.destination == RtfDestination::Skipped, word)) {
    return -1;
  }
  token_.name[0] = 'u';
  token_.name[1] = '\0';
  token_.nameLength = 1;
  for (int k = 0; k < word.paramLength; ++k) token_.paramText[k] = static_cast<char>(from[k + 1]);
  token_.paramText[word.paramLength] = '\0';
  token_.hasParam = 1;
  token_.param = word.param;
  token_.keywordIndex = unicodeRow_;
  token_.spaceDelimited = word.spaceDelimited ? 1 : 0;
  group_.starPending = 0;
  TakeHeld(word.length);
  lastFromSource_ = 1;
  if (!word.isCharacter) return ReadOk;
  token_.kind = TokenKind::Text;
  token_.unit = static_cast<uint16_t>(static_cast<uint32_t>(word.param));
  token_.byteValue = word.fallback >= 0 ? static_cast<uint8_t>(word.fallback) : kQuestionMark;
  token_.isUnicode = 1;
  token_.sourceByte = -1;
  token_.spaceDelimited = 0;
  return ReadOk;
}

int RtfReader::LookupKeyword(bool truncated) {
  // A cut name is not the word of the document, so it must not match a row.
  return ApplyKeyword(truncated ? -1 : FindKeyword(token_.name, token_.nameLength));
}

int RtfReader::ApplyKeyword(int row) {
  if (row < 0) {
    token_.keywordIndex = -1;
    if (group_.starPending) group_.destination = RtfDestination::Skipped;
    group_.starPending = 0;
    return ReadOk;
  }
  token_.keywordIndex = row;
  group_.starPending = 0;
  const ControlWordRow& entry = ControlWordTable[row];
  const int n = token_.hasParam ? token_.param : entry.defaultParam;
  switch (entry.kind) {
    case Substitute:
      if (!plainTextMode_) return ReadOk;
      [[fallthrough]];
    case Literal:
      token_.kind = TokenKind::Text;
      token_.unit = static_cast<uint16_t>(entry.code);
      token_.byteValue = static_cast<uint8_t>(entry.code);
      token_.isUnicode = 0;
      token_.sourceByte = -1;
      return ReadOk;
    case Destination:
      return ApplyDestination(entry.code, n);
    case Special:
      return ApplySpecial(entry.code, n);
    default:
      return ReadOk;
  }
}

int RtfReader::ApplyDestination(int code, int n) {
  if (group_.destination == RtfDestination::Skipped) return ReadOk;
  switch (code) {
    case kDestinationSkip:
      group_.destination = RtfDestination::Skipped;
      break;
    case kDestinationFontTable:
      group_.destination = RtfDestination::FontTable;
      break;
    case kDestinationFont:
      group_.fontNumber = n;
      // Entries may follow one another without groups of their own.
      if (group_.destination == RtfDestination::FontTable ||
          group_.destination == RtfDestination::FontEntry) {
        fonts_.Add(n, defaultCodePage_, 0);
        group_.destination = RtfDestination::FontEntry;
        group_.codePage = defaultCodePage_;
      } else {
        SelectFont(n);
      }
      break;
    case kDestinationFontAlternative:
      group_.destination = group_.destination == RtfDestination::FontEntry
                               ? RtfDestination::FontAlternative
                               : RtfDestination::Skipped;
      break;
    case kDestinationUserProps:
      group_.destination = RtfDestination::UserProps;
      break;
    case kDestinationInfo:
      group_.destination = RtfDestination::Info;
      break;
    case kDestinationInfoText:
      // Outside \info (a \comment annotation, say) the group is not text.
      group_.destination = group_.destination == RtfDestination::Info ? RtfDestination::InfoText
                                                                      : RtfDestination::Skipped;
      break;
    default:
      break;
  }
  return ReadOk;
}

int RtfReader::ApplySpecial(int code, int n) {
  // Inside an ignored group only \bin acts: its data must still be skipped by count.
  if (group_.destination == RtfDestination::Skipped && code != kSpecialBinary) return ReadOk;
  switch (code) {
    case kSpecialBinary:
      if (n > 0) {
        binaryRemaining_ = n;
        group_.inBinary = 1;
      }
      return ReadOk;
    case kSpecialHexByte: {
      uint8_t value;
      const int result = ReadHexDigits(value);
      if (result != ReadOk) return result;
      if (!plainTextMode_ && IsLineBreak(value)) {
        // An escaped line break is text that readers keep, unlike a raw one: it is copied
        // escaped, as a control symbol with its digits.
        token_.hasParam = 1;
        token_.param = value;
        std::snprintf(token_.paramText, kTokenParamSize, "%02x", value);
        return ReadOk;
      }
      MakeText(value);
      token_.sourceEscaped = 1;
      token_.spaceDelimited = 0;
      return ReadOk;
    }
    case kSpecialStar:
      if (plainTextMode_) group_.starPending = 1;
      return ReadOk;
    case kSpecialUnicode:
      // RTF writes characters above U+7FFF as negative numbers (\u-3913 is U+F0B7).
      // Beyond a 16-bit unit a number is no character: the word is copied as it stands, and
      // its fallback is read as text.
      return (n > 0 && n <= kMaxUnicodeParam) || (n < 0 && n >= kMinUnicodeParam)
                 ? ReadUnicodeChar()
                 : ReadOk;
    case kSpecialFontCharset:
      if (group_.destination == RtfDestination::FontEntry) {
        if (FontInfo* info = fonts_.Find(group_.fontNumber)) {
          info->codePage = n == kSymbolCharset && symbolFontCodePage_ != 0
                               ? symbolFontCodePage_
                               : CharsetToCodePage(n, defaultCodePage_);
          info->charset = n;
          info->scriptCodePage = ScriptCodePage(n);
          // The entry's name is in the font's own code page.
          group_.codePage = info->codePage;
        }
      }
      return ReadOk;
    case kSpecialCodePage:
      defaultCodePage_ = n > 0 ? n : 1252;
      group_.codePage = defaultCodePage_;
      return ReadOk;
    case kSpecialPlain:
      group_.codePage = defaultCodePage_;
      return ReadOk;
    case kSpecialUnicodeSkip:
      group_.unicodeSkip = n > 0 ? n : 0;
      return ReadOk;
    default:
      return ReadOk;  // known words without an action in the reader
  }
}

int RtfReader::ReadHexDigits(uint8_t& value) {
  int v = 0;
  uint8_t first = 0;
  for (int i = 0; i < 2; ++i) {
    uint8_t c;
    if (!ReadByte(c)) return ReadEnd;
    const int digit = HexValue(c);
    if (digit < 0) {
      // No escape: the bytes read are read again as what they are, so that a brace keeps its
      // meaning and the output copies them.
      GiveBack(c);
      if (i == 1) GiveBack(first);
      return ReadBadHex;
    }
    first = c;
    v = v * 16 + digit;
  }
  value = static_cast<uint8_t>(v);
  return ReadOk;
}

int RtfReader::ReadUnicodeChar() {
  token_.kind = TokenKind::Text;
  token_.unit = static_cast<uint16_t>(static_cast<uint32_t>(token_.param));
  token_.byteValue = kQuestionMark;
  token_.isUnicode = 1;
  token_.sourceByte = -1;
  token_.spaceDelimited = 0;
  // The character is delivered whatever happens to its fallback.
  bool ended = false;
  for (int i = 0; i < group_.unicodeSkip && !ended; ++i) {
    const int result = ReadFallback(i == 0, ended);
    if (result != ReadOk) return result;
  }
  return ReadOk;
}

int RtfReader::ReadFallback(bool keep, bool& ended) {
  if (AtInputEnd()) return ReadEnd;
  uint8_t b;
  if (!ReadByte(b)) return ReadFailed;
  while (IsLineBreak(b)) {
    if (AtInputEnd() || !ReadByte(b)) return ReadFailed;
  }
  if (b == kBackslash) {
    uint8_t next;
    if (!ReadByte(next)) {
      GiveBack(b);
      return ReadFailed;
    }
    if (next != '\'') {
      // A control word, not a fallback (as after \uc0): both bytes start the next token, and
      // the fallback ends here, since reading on would only meet the same word again.
      GiveBack(next);
      GiveBack(b);
      ended = true;
      return ReadOk;
    }
    uint8_t value;
    const int result = ReadHexDigits(value);
    if (result != ReadOk) return result;
    if (keep) token_.byteValue = value;
    return ReadOk;
  }
  if (b == '{' || b == '}') {
    GiveBack(b);
    return ReadFailed;
  }
  if (keep) token_.byteValue = b;
  return ReadOk;
}

int RtfReader::PushGroup() {
  if (groups_.Push(group_)) return ReadOk;
  groupAllocationFailed_ = 1;
  return ReadNoMemory;
}

int RtfReader::PopGroup() { return groups_.Pop(group_) ? ReadOk : ReadUnbalanced; }

const uint8_t* RtfReader::RawTextStart(HeldBytes& held) const {
  held = Held();
  // The current token's bytes lie just before the read position, from tokenStart_ on.
  const int64_t tokenLength = sourceTaken_ - tokenStart_;
  if (held.count <= 0 || held.behind < tokenLength || snapshotActive_ || group_.inBinary ||
      group_.starPending || trailNext_ || group_.codePage != 1252 ||
      token_.kind != TokenKind::Text) {
    return nullptr;
  }
  return held.cursor - tokenLength;
}

void RtfReader::PassRawText(const uint8_t* to) {
  const uint8_t* const cursor = Held().cursor;
  // Formatting passed last: the token that follows is read as after it (a line break is text).
  const FormattingSpan* const formatting = FormattingEndingAt(to);
  const TokenKind last = formatting != nullptr ? formatting->last : token_.kind;
  passed_ = FormattingSpan{};
  if (to < cursor) return;  // not even the current token was read
  const auto taken = static_cast<int>(to - cursor);
  if (taken > 0) {
    TakeHeld(taken);
    lastFromSource_ = 1;
  }
  token_.kind = last;
  if (last == TokenKind::Text) {
    // The input's last read ended at to, past the current token's start: a raw line break at
    // to[-1] is one read as text.
    token_.sourceByte = IsLineBreak(to[-1]) ? to[-1] : -1;
    token_.sourceEscaped = 0;
  }
  NextToken();
}

RtfReader::FormattingSpan RtfReader::PassFormatting(const uint8_t* at, const uint8_t* end,
                                                    int caps) {
  FormattingSpan span{at, at, TokenKind::None, false, false};
  if (snapshotActive_ || plainTextMode_ || pushBackCount_ != 0 || group_.inBinary ||
      group_.starPending || trailNext_ || !TextReadsAsBefore(caps)) {
    return span;
  }
  // Line breaks after text are passed over, as NextToken does; they are not copied.
  const uint8_t* p = at;
  while (p < end && IsLineBreak(*p)) ++p;
  span.from = span.to = p;
  // Of the tokens passed, only a pop, \f and \plain change what TextReadsAsBefore tests.
  while (p < end && !span.changed) {
    const uint8_t c = *p;
    if (c == '{') {
      // Without memory for the frame the brace is left to NextToken, which reports it.
      if (!groups_.Push(group_)) break;
      span.last = TokenKind::GroupOpen;
      span.delimited = false;
      ++p;
    } else if (c == '}') {
      if (groups_.Depth() == 0) break;  // unbalanced: NextToken reads it
      groups_.Pop(group_);
      span.changed = !TextReadsAsBefore(caps);
      span.last = TokenKind::GroupClose;
      span.delimited = false;
      ++p;
    } else if (c == kBackslash && end - p >= 2 && IsLetter(p[1])) {
      const InPlaceWord word = ScanWordRest(p + 2, static_cast<int>(end - p - 2));
      if (!word.valid) break;
      const char* const name = reinterpret_cast<const char*>(p + 1);
      const KeywordCache::Word known = keywords_.Find(name, word.nameLength, end - p - 1);
      // A word that may read as the byte it stands for is left to NextToken.
      if (readByteImages_ && known.image >= 0) break;
      const int row = known.row;
      if (row >= 0) {
        const ControlWordRow& entry = ControlWordTable[row];
        const int n = word.hasParam ? word.param : entry.defaultParam;
        if (entry.kind == Destination && entry.code == kDestinationFont) {
          SelectFont(n);
          span.changed = !TextReadsAsBefore(caps);
        } else if (entry.kind == Special && entry.code == kSpecialPlain) {
          group_.codePage = defaultCodePage_;
          span.changed = !TextReadsAsBefore(caps);
        } else if (entry.kind != Substitute) {
          break;  // a word the reader or the conversion acts on
        }
      }
      span.last = TokenKind::ControlWord;
      span.delimited = word.spaceDelimited;
      p += 2 + word.length;
    } else {
      break;
    }
    span.to = p;
  }
  if (span.to == span.from) span.from = span.to = at;
  passed_ = span;
  return span;
}

int RtfReader::BeginRawText(RawTextInput& input) const {
  HeldBytes held;
  const uint8_t* const from = RawTextStart(held);
  if (from == nullptr || token_.sourceByte < 0 || token_.isUnicode) return 0;
  input.Begin(from, held.cursor + held.count, group_.destination != RtfDestination::Skipped,
              plainTextMode_ != 0);
  return 1;
}

void RtfReader::EndRawText(const RawTextInput& input) { PassRawText(input.cursor); }

int RtfReader::BeginRawUnits(RawUnitInput& input) const {
  HeldBytes held;
  const uint8_t* const from = RawTextStart(held);
  // A byte, or a \u word of the reader's own; not a byte image, not an ignored group's text.
  const FontInfo* const font = readByteImages_ ? fonts_.Find(group_.fontNumber) : nullptr;
  const bool images = font != nullptr && !font->keepsUnicode;
  if (from == nullptr || images || group_.destination == RtfDestination::Skipped ||
      (token_.sourceByte < 0 && !(token_.isUnicode && token_.keywordIndex == unicodeRow_))) {
    return 0;
  }
  input.Begin(from, held.cursor + held.count, plainTextMode_ != 0, group_.unicodeSkip);
  return 1;
}

void RtfReader::EndRawUnits(const RawUnitInput& input) { PassRawText(input.cursor); }

int RtfReader::SeekText(int64_t limit) {
  const int64_t start = Position();
  if (!AtInputEnd()) {
    while (token_.kind != TokenKind::None &&
           !(token_.kind == TokenKind::Text && group_.destination == RtfDestination::Normal)) {
      if (Position() - start > limit) return 0;
      NextToken();
      if (AtInputEnd()) break;
    }
  }
  return token_.kind == TokenKind::Text && group_.destination == RtfDestination::Normal &&
         IsConvertedCodePage(group_.codePage);
}

int RtfReader::Snapshot() {
  if (snapshotActive_ || !source_.Mark()) return 0;
  SavedState& s = snapshotSaved_;
  s.group = group_;
  s.binaryRemaining = binaryRemaining_;
  s.plainTextMode = plainTextMode_;
  s.defaultCodePage = defaultCodePage_;
  s.tokenStart = tokenStart_;
  s.sourceTaken = sourceTaken_;
  s.lastFromSource = lastFromSource_;
  s.pushBackCount = pushBackCount_;
  for (int i = 0; i < kPushBackSize; ++i) s.pushBack[i] = pushBack_[i];
  s.token = token_;
  s.trailNext = trailNext_;
  groups_.Freeze();
  snapshotActive_ = 1;
  return 1;
}

int RtfReader::Restore() {
  if (!snapshotActive_) return 0;
  const SavedState& s = snapshotSaved_;
  groups_.Thaw();
  group_ = s.group;
  binaryRemaining_ = s.binaryRemaining;
  plainTextMode_ = s.plainTextMode;
  defaultCodePage_ = s.defaultCodePage;
  tokenStart_ = s.tokenStart;
  sourceTaken_ = s.sourceTaken;
  lastFromSource_ = s.lastFromSource;
  pushBackCount_ = s.pushBackCount;
  for (int i = 0; i < kPushBackSize; ++i) pushBack_[i] = s.pushBack[i];
  token_ = s.token;
  trailNext_ = s.trailNext;
  snapshotActive_ = 0;
  source_.Reset();
  return 1;
}

void RtfReader::SelectFont(int number) {
  group_.fontNumber = number;
  if (const FontInfo* info = fonts_.Find(number)) {
    group_.codePage = info->codePage;
    group_.fontCaps = info->capsMark != 0;
  } else {
    group_.codePage = defaultCodePage_;
    group_.fontCaps = 0;
  }
}

int RtfReader::CharsetToCodePage(int charset, int fallback) {
  switch (charset) {
    case 0:
      return 1252;
    case 163:
      return 1258;
    case 238:
      return 1250;
    default:
      return fallback;
  }
}

bool RtfReader::IsLeadByte(int codePage, uint8_t b) {
  switch (codePage) {
    case 932:
      return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
      return b >= 0x81 && b <= 0xFE;
    default:
      return false;
  }
}

int RtfReader::ScriptCodePage(int charset) {
  switch (charset) {
    case 128:
      return 932;
    case 129:
      return 949;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    default:
      return 0;
  }
}

}  // namespace lorvex
