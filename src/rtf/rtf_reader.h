// The RTF tokenizer: one token at a time from a ByteSource, with the reading state (destination,
// current font and code page, the document's font table, raw-data mode) that callers act on.
#ifndef LORVEX_RTF_RTF_READER_H_
#define LORVEX_RTF_RTF_READER_H_

#include <cstdint>

#include "rtf/group_stack.h"
#include "rtf/keyword_cache.h"
#include "rtf/raw_text_input.h"
#include "rtf/rtf_token.h"
#include "stream/byte_source.h"
#include "stream/file_byte_source.h"
#include "stream/mem_byte_source.h"

namespace lorvex {

class RawUnitInput;

enum class RtfDestination : uint8_t {
  Normal = 0,
  Skipped = 1,
  FontTable = 2,
  FontEntry = 3,
  UserProps = 4,
  Info = 5,             // \info outside its text properties: dates and numbers
  InfoText = 6,         // the text of a document property (\title, \author, ...)
  FontAlternative = 7,  // a font entry's {\*\falt name}: a font name, not the entry's
};

// Reader results.
enum ReadResult : int {
  ReadOk = 0,
  ReadUnbalanced = 1,
  ReadNoMemory = 2,
  ReadBadHex = 4,
  ReadEnd = 7,
  ReadFailed = 8,
};

// Windows' code page of symbol fonts (\fcharset2): text bytes stay raw, as in 1252.
constexpr int kSymbolCodePage = 42;
constexpr int kSymbolCharset = 2;
// The most negative \uN parameter: signed 16-bit, as RTF writes units above 0x7FFF.
constexpr int kMinUnicodeParam = -32768;
constexpr int kMaxUnicodeParam = 65535;

struct FontInfo {
  int number = 0;
  int codePage = 1252;
  int charset = -1;  // the entry's \fcharset value, -1 when it has none
  int capsMark = 0;  // 1 for an all-capitals font (stored by the font-name rewriting)
  // 1 for a font of a Unicode table, a well-known Unicode font or another charset's font: its
  // \u characters are what they say (stored by the font-name rewriting).
  int keepsUnicode = 0;
  // The code page of a \fcharset whose script the library does not convert (932 for 128), 0
  // for any other; the font rules decide from the name whether the font's text is in it.
  int scriptCodePage = 0;
  // The \fcharset the conversion wrote for the entry, -1 for none: the output's reader reads the
  // font's bytes in its code page (stored by the font rules).
  int writtenCharset = -1;
};

// The document's fonts by number: an open-addressing hash table that doubles when half full, so
// that a lookup costs O(1) on average whatever numbers a document chooses.
class FontCodePageTable final {
 public:
  FontCodePageTable() = default;
  ~FontCodePageTable();
  FontCodePageTable(const FontCodePageTable&) = delete;
  FontCodePageTable& operator=(const FontCodePageTable&) = delete;

  // The most fonts recorded: a font table of any size costs at most this many records.
  static constexpr uint32_t kMaxFonts = 1536;

  // Records a font unless one with this number exists or kMaxFonts are. An allocation failure
  // records nothing and is remembered (AllocationFailed).
  void Add(int number, int codePage, int capsMark);
  // Entries of fonts not recorded for the bound.
  uint32_t Beyond() const { return beyond_; }
  // Valid until the next Add.
  FontInfo* Find(int number) const;
  void Clear();
  int AllocationFailed() const { return allocationFailed_; }

 private:
  struct Slot {
    int used;
    FontInfo info;
  };
  static constexpr uint32_t kInitialCapacity = 16;

  Slot* SlotFor(int number) const;
  int Grow();

  Slot* slots_ = nullptr;
  uint32_t capacity_ = 0;  // a power of two, or 0 before the first Add
  uint32_t count_ = 0;
  uint32_t beyond_ = 0;
  int allocationFailed_ = 0;
};

class RtfReader final {
 public:
  explicit RtfReader(ByteSource& source);
  RtfReader(const RtfReader&) = delete;
  RtfReader& operator=(const RtfReader&) = delete;

  int NextToken();
  // Bulk reading of plain text: when the current token is a text byte in code page 1252, raw
  // or as \'hh, read from a memory source with nothing waiting, sets input to read from that
  // token on, and returns 1; else 0 (token by token reading).
  int BeginRawText(RawTextInput& input) const;
  // Passes what the input has read (if it read the current token at all), as NextToken would.
  void EndRawText(const RawTextInput& input);
  // Formatting between text read in place: braces, \fN, \plain and the control words that
  // neither the reader nor the conversion acts on, whose bytes the conversion copies as they
  // stand.
  struct FormattingSpan {
    const uint8_t* from;  // its first byte, after the line breaks that end the text before it
    const uint8_t* to;    // past its last byte; from == to when nothing was passed
    TokenKind last;       // the kind of its last token
    bool delimited;       // that token is a control word ended by a space
    // It ended on a token after which the text reads otherwise (another code page, capitals or
    // destination): the text after it is a run of its own.
    bool changed;
  };
  // Passes such formatting from at, where a raw text input stopped after text, up to end,
  // applying it to the reading state as NextToken would; stops before any other token, before
  // one cut by end, and after one that changes how text reads. caps: the capitals of the text
  // before it. EndRawText at span.to then reads the next token as after the span's last.
  FormattingSpan PassFormatting(const uint8_t* at, const uint8_t* end, int caps);
  // The formatting passed last, if a raw text input that stops at cursor stops right after it.
  const FormattingSpan* FormattingEndingAt(const uint8_t* cursor) const {
    return passed_.to == cursor && passed_.to != passed_.from ? &passed_ : nullptr;
  }
  // The same for the text of a Unicode run, read as 16-bit units (\uN and Windows-1252 bytes).
  int BeginRawUnits(RawUnitInput& input) const;
  void EndRawUnits(const RawUnitInput& input);
  // A group frame or a font record could not be allocated: what follows is read with the
  // wrong state, so the caller's result must not be a success.
  int AllocationFailed() const { return groupAllocationFailed_ || fonts_.AllocationFailed(); }
  // Advances to the next Text token in Normal (the current one counts); 1 when standing on one
  // in code page 1250, 1252 or 1258. It gives up (0) beyond limit bytes of input, so that a
  // source that cannot seek keeps no more than that for the Restore.
  int SeekText(int64_t limit = kLookaheadLimit);
  static constexpr int64_t kLookaheadLimit = 64 * 1024;
  // One level of lookahead over the source's Mark/Reset; 0 when the source cannot mark or a
  // lookahead is open already.
  int Snapshot();
  int Restore();
  void SelectFont(int number);
  static int CharsetToCodePage(int charset, int fallback);
  // The code page of a \fcharset value whose script is copied, not converted; 0 for others.
  static int ScriptCodePage(int charset);
  // b starts a two-byte character in the double-byte code page codePage.
  static bool IsLeadByte(int codePage, uint8_t b);

  // Line ends dropped and character control words (\par, \tab, ...) read as text, as the
  // extraction wants them; a snapshot saves and restores the mode.
  void SetPlainTextMode(int on) { plainTextMode_ = on; }
  // When non-zero, a \fcharset2 font gets this code page at once (extraction knows no font
  // tables); the conversion leaves it 0 and decides by the font's name.
  void SetSymbolFontCodePage(int codePage) { symbolFontCodePage_ = codePage; }
  // The code page of the text that follows until the group ends or a font is selected.
  void SetCodePage(int codePage) { group_.codePage = codePage; }
  // When set, text of a font that does not keep its Unicode, in code page 1252, reads the
  // forms a Unicode word processor writes for its bytes (\u8364\'80, \-, \lquote) as those bytes.
  void SetReadByteImages(int on) { readByteImages_ = on; }

  const RtfToken& token() const { return token_; }
  int plainTextMode() const { return plainTextMode_; }
  RtfDestination destination() const { return group_.destination; }
  int inBinary() const { return group_.inBinary; }
  int defaultCodePage() const { return defaultCodePage_; }
  int fontNumber() const { return group_.fontNumber; }
  int fontCaps() const { return group_.fontCaps; }
  int codePage() const { return group_.codePage; }
  // Fallback characters after each \u (\uc).
  int unicodeSkip() const { return group_.unicodeSkip; }
  // The document's font of that number, or null; the font rules record what they learn in it.
  // Valid until the next font entry is read.
  FontInfo* FindFont(int number) const { return fonts_.Find(number); }
  // Font entries beyond the record's bound: their fonts read as unknown fonts do.
  uint32_t FontsBeyondBound() const { return fonts_.Beyond(); }
  // Input offset of the current token's first byte; identifies a token across Snapshot/Restore.
  int64_t tokenStart() const { return tokenStart_; }

  // What a group open saves and the matching close restores, as a whole: everything that
  // holds until the end of the group it is set in. Kept small, since a document may nest
  // groups deeply (see GroupStack).
  struct GroupState {
    int32_t fontNumber = 0;
    int32_t codePage = 1252;
    int32_t unicodeSkip = 1;  // \uc: fallback characters after each \u
    RtfDestination destination = RtfDestination::Normal;
    uint8_t inBinary : 1;
    uint8_t fontCaps : 1;
    uint8_t starPending : 1;  // a \* waits for its destination word

    GroupState() : inBinary(0), fontCaps(0), starPending(0) {}
  };

 private:
  // Bytes given back beyond the one the source takes back (a \u fallback gives back two).
  static constexpr int kPushBackSize = 2;

  // The reading state that a snapshot saves besides the group stack, which it freezes.
  struct SavedState {
    GroupState group;
    int32_t binaryRemaining;
    int plainTextMode;
    int defaultCodePage;
    int64_t tokenStart;
    int64_t sourceTaken;
    int lastFromSource;
    int pushBackCount;
    uint8_t pushBack[kPushBackSize];
    RtfToken token;
    int trailNext;
  };

  // Byte access through the reader's own push-back first.
  int ReadByte(uint8_t& out) {
    if (pushBackCount_ > 0) {
      out = pushBack_[--pushBackCount_];
      lastFromSource_ = 0;
      return 1;
    }
    if (!SourceGetByte(out)) return 0;
    ++sourceTaken_;
    lastFromSource_ = 1;
    return 1;
  }
  void GiveBack(uint8_t byte);
  bool AtInputEnd() { return pushBackCount_ == 0 && SourceAtEnd(); }
  // The source's read and end test, inline when it is a memory or file source.
  int SourceGetByte(uint8_t& out) {
    if (memSource_ != nullptr) return memSource_->GetByte(out);
    if (fileSource_ != nullptr) return fileSource_->GetByte(out);
    return source_.GetByte(out);
  }
  int SourceAtEnd() { return memSource_ != nullptr ? memSource_->AtEnd() : source_.AtEnd(); }
  int64_t Position() const { return sourceTaken_ - pushBackCount_; }
  // The input's bytes held in memory from the read position on, for the reads that parse them
  // in place: the rest of a counted memory source, or a file source's buffered block; count 0
  // where there are none to parse (bytes given back, a source of another class). behind: bytes
  // before the position that are held too.
  struct HeldBytes {
    const uint8_t* cursor;
    int count;
    int64_t behind;
  };
  HeldBytes Held() const {
    if (pushBackCount_ == 0) {
      if (memSource_ != nullptr && memSource_->Remaining() >= 0) {
        return {memSource_->Cursor(), memSource_->Remaining(), sourceTaken_};
      }
      if (fileSource_ != nullptr) {
        return {fileSource_->Cursor(), fileSource_->Buffered(), fileSource_->Behind()};
      }
    }
    return {nullptr, 0, 0};
  }
  // Where the current token's bytes start among the held bytes, when the reading state lets a
  // raw text input read from there; else null.
  const uint8_t* RawTextStart(HeldBytes& held) const;
  // Passes the held bytes up to to, if the current token is among them, and reads the next token.
  void PassRawText(const uint8_t* to);
  // Text read after formatting converts as the text before it.
  bool TextReadsAsBefore(int caps) const {
    return group_.destination == RtfDestination::Normal && group_.codePage == 1252 &&
           group_.fontCaps == caps && !group_.inBinary;
  }
  // Takes n of the held bytes as read.
  void TakeHeld(int n) {
    if (memSource_ != nullptr) {
      memSource_->Skip(n);
    } else {
      fileSource_->Skip(n);
    }
    sourceTaken_ += n;
  }

  // Turns the current token into the text byte it stands for, where readByteImages applies.
  void ReadByteImage();
  int TextByte(uint8_t b);
  // After a lead byte: b (read) is its trail byte as it stands raw, not RTF syntax.
  bool IsRawTrail(uint8_t b);
  void MakeText(uint8_t b);
  int ReadControlWord();
  // \uN and its usual fallback read in place from a counted memory source, the backslash read;
  // -1 (nothing consumed) for any other word, form or source, which the general path reads.
  int ReadUnicodeWordInPlace();
  // The rest of a control word whose first letter c was read, straight from a memory source's
  // bytes; -1 where the general reading must take it (the input's end, a long name or number).
  int ReadWordInPlace(uint8_t c);
  int LookupKeyword(bool truncated);
  // Requires: row is a row of the control-word table or -1.
  int ApplyKeyword(int row);
  int ApplyDestination(int code, int n);
  int ApplySpecial(int code, int n);
  int ReadHexDigits(uint8_t& value);
  int ReadUnicodeChar();
  // Sets ended when a control word stands where the fallback was due.
  int ReadFallback(bool keep, bool& ended);
  int PushGroup();
  int PopGroup();

  ByteSource& source_;
  MemByteSource* const memSource_;    // the source, when it is a memory source; else null
  FileByteSource* const fileSource_;  // the source, when it is a file source; else null
  const int hexByteRow_;              // the control-word row of \'
  const int unicodeRow_;              // the control-word row of \u
  RtfToken token_;
  GroupState group_;
  GroupStack<GroupState> groups_;
  FontCodePageTable fonts_;
  int plainTextMode_ = 0;
  int symbolFontCodePage_ = 0;
  int readByteImages_ = 0;
  int defaultCodePage_ = 1252;
  int64_t tokenStart_ = 0;
  int32_t binaryRemaining_ = 0;
  int64_t sourceTaken_ = 0;  // bytes taken from the source, less those given back to it
  int lastFromSource_ = 0;   // the last byte read came from the source, which can take it back
  // The last text byte was a lead byte of a double-byte code page: the next byte is its trail,
  // even a \, { or } (Shift-JIS writers put trail bytes 0x5C, 0x7B and 0x7D raw).
  int trailNext_ = 0;
  int atTrail_ = 0;  // the token being read is such a trail byte
  int pushBackCount_ = 0;
  uint8_t pushBack_[kPushBackSize] = {};
  SavedState snapshotSaved_ = {};
  int snapshotActive_ = 0;
  int groupAllocationFailed_ = 0;
  FormattingSpan passed_ = {};  // the last formatting passed in place, until the text input ends
  KeywordCache keywords_;       // for the formatting passed in place
};

}  // namespace lorvex

#endif  // LORVEX_RTF_RTF_READER_H_
