#include "rtf/rtf_reader.h"

#include <cstdio>
#include <new>

#include "platform/code_page.h"
#include "rtf/control_word_table.h"
#include "rtf/legacy_byte_images.h"
#include "rtf/windows_code_pages.h"

namespace lorvex {
namespace {

constexpr uint8_t kBackslash = 0x5C;
constexpr uint8_t kQuestionMark = 0x3F;
// Digits beyond this magnitude no longer change a parameter: it saturates.
constexpr int64_t kParamMagnitudeLimit = 2147483648LL;

bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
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
}

// --- RtfReader ----------------------------------------------------------------------------

RtfReader::RtfReader(ByteSource& source)
    : source_(source), hexByteRow_(FindKeyword("'", 1)) {}

RtfReader::~RtfReader() {
  if (snapshotActive_) {
    // The frames popped during the lookahead still belong to the saved stack.
    DropFramesSinceSnapshot();
    groupTop_ = snapshotSaved_.groupTop;
  }
  FreeFrames(groupTop_);
}

void RtfReader::FreeFrames(GroupFrame* top) {
  while (top != nullptr) {
    GroupFrame* next = top->next;
    delete top;
    top = next;
  }
}

void RtfReader::DropFramesSinceSnapshot() {
  for (; groupsSinceSnapshot_ > 0; --groupsSinceSnapshot_) {
    if (groupTop_ == nullptr) continue;
    GroupFrame* frame = groupTop_;
    groupTop_ = frame->next;
    delete frame;
  }
}

int RtfReader::ReadByte(uint8_t& out) {
  if (pushBackCount_ > 0) {
    out = pushBack_[--pushBackCount_];
    lastFromSource_ = 0;
    return 1;
  }
  if (!source_.GetByte(out)) return 0;
  ++sourceTaken_;
  lastFromSource_ = 1;
  return 1;
}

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
  const TokenKind previous = token.kind;
  token.kind = TokenKind::None;
  token.spaceDelimited = 0;
  if (inBinary && binaryRemaining_ <= 0) inBinary = 0;
  tokenStart = Position();
  if (AtInputEnd()) return ReadEnd;
  uint8_t b;
  if (!ReadByte(b)) return ReadFailed;
  if (inBinary) {
    // \bin data may hold braces and backslashes: it is taken by count, never tokenized.
    tokenStart = Position() - 1;
    return TextByte(b);
  }
  if (previous == TokenKind::Text || plainTextMode) {
    while (IsLineBreak(b)) {
      tokenStart = Position();
      if (AtInputEnd()) return ReadOk;
      if (!ReadByte(b)) return ReadFailed;
    }
  }
  tokenStart = Position() - 1;
  switch (b) {
    case kBackslash: {
      const int result = ReadControlWord();
      if (readByteImages && result == ReadOk) ReadByteImage();
      return result;
    }
    case '{':
      token.kind = TokenKind::GroupOpen;
      return PushGroup();
    case '}':
      token.kind = TokenKind::GroupClose;
      return PopGroup();
    default:
      return TextByte(b);
  }
}

void RtfReader::ReadByteImage() {
  if (destination != RtfDestination::Normal || inBinary || codePage != 1252) return;
  int byte = -1;
  if (token.kind == TokenKind::Text && token.isUnicode) {
    byte = UnicodeImageByte(token.unit, token.byteValue);
  } else if (token.kind == TokenKind::ControlWord || token.kind == TokenKind::Text) {
    // A substituted word (\emdash read as text) is a Text token that keeps its name.
    byte = WordImageByte(token.name, token.nameLength);
  }
  if (byte < 0) return;
  // Without an entry in the font table nothing tells what the font is: the text reads as ever.
  const FontInfo* font = fonts.Find(fontNumber);
  if (font == nullptr || font->keepsUnicode) return;
  MakeText(static_cast<uint8_t>(byte));
  token.spaceDelimited = 0;
}

int RtfReader::TextByte(uint8_t b) {
  if (inBinary) --binaryRemaining_;
  MakeText(b);
  return ReadOk;
}

void RtfReader::MakeText(uint8_t b) {
  token.kind = TokenKind::Text;
  token.unit = b;
  token.byteValue = b;
  token.isUnicode = 0;
  switch (codePage) {
    case 1252:
    case kSymbolCodePage:
      return;  // the raw byte stays; the charset decoders read it
    case 1250:
      if (b >= 0x80) token.unit = Cp1250High[b - 0x80];
      break;
    case 1258:
      if (b >= 0x80) token.unit = Cp1258High[b - 0x80];
      break;
    default: {
      uint16_t unit = b;
      CodePageByteToUnit(codePage, b, unit);
      token.unit = unit;
      break;
    }
  }
  token.isUnicode = 1;
  token.byteValue = token.unit <= 255 ? static_cast<uint8_t>(token.unit) : kQuestionMark;
}

int RtfReader::ReadControlWord() {
  token.kind = TokenKind::ControlWord;
  token.name[0] = '\0';
  token.nameLength = 0;
  token.paramText[0] = '\0';
  token.hasParam = 0;
  token.param = 0;
  token.keywordIndex = -1;

  uint8_t c;
  if (!ReadByte(c)) return AtInputEnd() ? ReadEnd : ReadFailed;
  if (!IsLetter(c)) {
    token.name[0] = static_cast<char>(c);
    token.name[1] = '\0';
    token.nameLength = 1;
    if (c == '\'' && hexByteRow_ >= 0) {
      // The most frequent symbol of legacy documents: its row is known without a look-up.
      token.keywordIndex = hexByteRow_;
      starPending_ = 0;
      return ApplySpecial(kSpecialHexByte, 0);
    }
    return LookupKeyword(false);
  }

  // Letters beyond the name field are consumed and dropped, so none of them turns into text.
  bool truncated = false;
  int length = 0;
  bool more;
  do {
    if (length < kTokenNameSize - 1) {
      token.name[length++] = static_cast<char>(c);
    } else {
      truncated = true;
    }
    more = ReadByte(c) != 0;
  } while (more && IsLetter(c));
  token.name[length] = '\0';
  token.nameLength = length;
  if (!more) return LookupKeyword(truncated);

  bool negative = false;
  if (c == '-') {
    if (!ReadByte(c)) return AtInputEnd() ? ReadEnd : ReadFailed;
    negative = true;
  }
  if (IsDigit(c)) {
    token.hasParam = 1;
    int textLength = 0;
    if (negative) token.paramText[textLength++] = '-';
    int64_t magnitude = 0;
    bool paramCut = false;
    do {
      if (textLength < kTokenParamSize - 1) {
        token.paramText[textLength++] = static_cast<char>(c);
      } else {
        paramCut = true;
      }
      if (magnitude <= kParamMagnitudeLimit) magnitude = magnitude * 10 + (c - '0');
      more = ReadByte(c) != 0;
    } while (more && IsDigit(c));
    token.paramText[textLength] = '\0';
    if (magnitude > kParamMagnitudeLimit) magnitude = kParamMagnitudeLimit;
    if (negative) {
      token.param = static_cast<int32_t>(-magnitude);
    } else {
      token.param = static_cast<int32_t>(magnitude < INT32_MAX ? magnitude : INT32_MAX);
    }
    // Digits that do not fit (leading zeros, mostly) are written back as the number read, so
    // that the output means what the input did (\bin000...6 still takes six bytes).
    if (paramCut) std::snprintf(token.paramText, kTokenParamSize, "%d", token.param);
  }
  if (more) {
    if (c == ' ') {
      token.spaceDelimited = 1;
    } else {
      GiveBack(c);
    }
  }
  return LookupKeyword(truncated);
}

int RtfReader::LookupKeyword(bool truncated) {
  // A cut name is not the word of the document, so it must not match a row.
  const int row = truncated ? -1 : FindKeyword(token.name, token.nameLength);
  if (row < 0) {
    token.keywordIndex = -1;
    if (starPending_) destination = RtfDestination::Skipped;
    starPending_ = 0;
    return ReadOk;
  }
  token.keywordIndex = row;
  starPending_ = 0;
  const ControlWordRow& entry = ControlWordTable[row];
  const int n = token.hasParam ? token.param : entry.defaultParam;
  switch (entry.kind) {
    case Substitute:
      if (!plainTextMode) return ReadOk;
      [[fallthrough]];
    case Literal:
      token.kind = TokenKind::Text;
      token.unit = static_cast<uint16_t>(entry.code);
      token.byteValue = static_cast<uint8_t>(entry.code);
      token.isUnicode = 0;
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
  if (destination == RtfDestination::Skipped) return ReadOk;
  switch (code) {
    case kDestinationSkip:
      destination = RtfDestination::Skipped;
      break;
    case kDestinationFontTable:
      destination = RtfDestination::FontTable;
      break;
    case kDestinationFont:
      fontNumber = n;
      if (destination == RtfDestination::FontTable) {
        fonts.Add(n, defaultCodePage, 0);
        destination = RtfDestination::FontEntry;
      } else {
        SelectFont(n);
      }
      break;
    case kDestinationUserProps:
      destination = RtfDestination::UserProps;
      break;
    default:
      break;
  }
  return ReadOk;
}

int RtfReader::ApplySpecial(int code, int n) {
  // Inside an ignored group only \bin acts: its data must still be skipped by count.
  if (destination == RtfDestination::Skipped && code != kSpecialBinary) return ReadOk;
  switch (code) {
    case kSpecialBinary:
      if (n > 0) {
        binaryRemaining_ = n;
        inBinary = 1;
      }
      return ReadOk;
    case kSpecialHexByte: {
      uint8_t value;
      const int result = ReadHexDigits(value);
      if (result != ReadOk) return result;
      MakeText(value);
      token.spaceDelimited = 0;
      return ReadOk;
    }
    case kSpecialStar:
      if (plainTextMode) starPending_ = 1;
      return ReadOk;
    case kSpecialUnicode:
      // RTF writes characters above U+7FFF as negative numbers (\u-3913 is U+F0B7).
      // Beyond a 16-bit unit a number is no character: the word is copied as it stands, and
      // its fallback is read as text.
      return (n > 0 && n <= kMaxUnicodeParam) || (n < 0 && n >= kMinUnicodeParam)
                 ? ReadUnicodeChar()
                 : ReadOk;
    case kSpecialFontCharset:
      if (destination == RtfDestination::FontEntry) {
        if (FontInfo* info = fonts.Find(fontNumber)) {
          info->codePage = n == kSymbolCharset && symbolFontCodePage != 0
                               ? symbolFontCodePage
                               : CharsetToCodePage(n, defaultCodePage);
          info->charset = n;
        }
      }
      return ReadOk;
    case kSpecialCodePage:
      defaultCodePage = n > 0 ? n : 1252;
      codePage = defaultCodePage;
      return ReadOk;
    case kSpecialPlain:
      codePage = defaultCodePage;
      return ReadOk;
    case kSpecialUnicodeSkip:
      unicodeSkip_ = n > 0 ? n : 0;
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
  token.kind = TokenKind::Text;
  token.unit = static_cast<uint16_t>(static_cast<uint32_t>(token.param));
  token.byteValue = kQuestionMark;
  token.isUnicode = 1;
  token.spaceDelimited = 0;
  // The character is delivered whatever happens to its fallback.
  bool ended = false;
  for (int i = 0; i < unicodeSkip_ && !ended; ++i) {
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
    if (keep) token.byteValue = value;
    return ReadOk;
  }
  if (b == '{' || b == '}') {
    GiveBack(b);
    return ReadFailed;
  }
  if (keep) token.byteValue = b;
  return ReadOk;
}

int RtfReader::PushGroup() {
  GroupFrame* frame = new (std::nothrow) GroupFrame{
      destination, inBinary, codePage, fontNumber, fontCaps, starPending_, unicodeSkip_, groupTop_};
  if (frame == nullptr) {
    groupAllocationFailed_ = 1;
    return ReadNoMemory;
  }
  groupTop_ = frame;
  if (snapshotActive_) ++groupsSinceSnapshot_;
  return ReadOk;
}

int RtfReader::PopGroup() {
  GroupFrame* frame = groupTop_;
  if (frame == nullptr) return ReadUnbalanced;
  destination = frame->destination;
  inBinary = frame->inBinary;
  codePage = frame->codePage;
  fontNumber = frame->fontNumber;
  fontCaps = frame->fontCaps;
  starPending_ = frame->starPending;
  unicodeSkip_ = frame->unicodeSkip;
  groupTop_ = frame->next;
  // A frame that was on the stack at the snapshot stays: Restore puts the old stack back.
  if (!snapshotActive_) {
    delete frame;
  } else if (groupsSinceSnapshot_ > 0) {
    delete frame;
    --groupsSinceSnapshot_;
  }
  return ReadOk;
}

int RtfReader::SeekText(int64_t limit) {
  const int64_t start = Position();
  if (!AtInputEnd()) {
    while (token.kind != TokenKind::None &&
           !(token.kind == TokenKind::Text && destination == RtfDestination::Normal)) {
      if (Position() - start > limit) return 0;
      NextToken();
      if (AtInputEnd()) break;
    }
  }
  return token.kind == TokenKind::Text && destination == RtfDestination::Normal &&
         IsConvertedCodePage(codePage);
}

int RtfReader::Snapshot() {
  if (!source_.Mark()) return 0;
  SavedState& s = snapshotSaved_;
  s.groupTop = groupTop_;
  s.starPending = starPending_;
  s.binaryRemaining = binaryRemaining_;
  s.plainTextMode = plainTextMode;
  s.destination = destination;
  s.inBinary = inBinary;
  s.defaultCodePage = defaultCodePage;
  s.fontNumber = fontNumber;
  s.fontCaps = fontCaps;
  s.codePage = codePage;
  s.unicodeSkip = unicodeSkip_;
  s.tokenStart = tokenStart;
  s.sourceTaken = sourceTaken_;
  s.lastFromSource = lastFromSource_;
  s.pushBackCount = pushBackCount_;
  for (int i = 0; i < kPushBackSize; ++i) s.pushBack[i] = pushBack_[i];
  s.token = token;
  snapshotActive_ = 1;
  groupsSinceSnapshot_ = 0;
  return 1;
}

int RtfReader::Restore() {
  if (!snapshotActive_) return 0;
  DropFramesSinceSnapshot();
  const SavedState& s = snapshotSaved_;
  groupTop_ = s.groupTop;
  starPending_ = s.starPending;
  binaryRemaining_ = s.binaryRemaining;
  plainTextMode = s.plainTextMode;
  destination = s.destination;
  inBinary = s.inBinary;
  defaultCodePage = s.defaultCodePage;
  fontNumber = s.fontNumber;
  fontCaps = s.fontCaps;
  codePage = s.codePage;
  unicodeSkip_ = s.unicodeSkip;
  tokenStart = s.tokenStart;
  sourceTaken_ = s.sourceTaken;
  lastFromSource_ = s.lastFromSource;
  pushBackCount_ = s.pushBackCount;
  for (int i = 0; i < kPushBackSize; ++i) pushBack_[i] = s.pushBack[i];
  token = s.token;
  snapshotActive_ = 0;
  groupsSinceSnapshot_ = 0;
  source_.Reset();
  return 1;
}

void RtfReader::SelectFont(int number) {
  fontNumber = number;
  if (const FontInfo* info = fonts.Find(number)) {
    codePage = info->codePage;
    fontCaps = info->capsMark;
  } else {
    codePage = defaultCodePage;
    fontCaps = 0;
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

}  // namespace lorvex
