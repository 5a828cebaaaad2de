// The RTF tokenizer: one token at a time from a ByteSource, with the reading state (destination,
// current font and code page, the document's font table, raw-data mode) that callers act on.
#ifndef LORVEX_RTF_RTF_READER_H_
#define LORVEX_RTF_RTF_READER_H_

#include <cstdint>

#include "rtf/rtf_token.h"
#include "stream/byte_source.h"

namespace lorvex {

enum class RtfDestination : int { Normal = 0, Skipped = 1, FontTable = 2, FontEntry = 3, UserProps = 4 };

// Reader results.
enum ReadResult : int {
  ReadOk = 0,
  ReadUnbalanced = 1,
  ReadNoMemory = 2,
  ReadBadHex = 4,
  ReadEnd = 7,
  ReadFailed = 8,
};

struct FontInfo {
  int number = 0;
  int codePage = 1252;
  int capsMark = 0;  // 1 for an all-capitals font (stored by the font-name rewriting)
  FontInfo* next = nullptr;
};

// The document's fonts by number: 100 buckets of singly linked chains.
class FontCodePageTable final {
 public:
  FontCodePageTable() = default;
  ~FontCodePageTable();
  FontCodePageTable(const FontCodePageTable&) = delete;
  FontCodePageTable& operator=(const FontCodePageTable&) = delete;

  // Appends a record unless one with this number exists; an allocation failure records nothing.
  void Add(int number, int codePage, int capsMark);
  FontInfo* Find(int number) const;
  void Clear();

 private:
  static constexpr int kBuckets = 100;
  FontInfo* buckets_[kBuckets] = {};
};

class RtfReader final {
 public:
  explicit RtfReader(ByteSource& source);
  ~RtfReader();
  RtfReader(const RtfReader&) = delete;
  RtfReader& operator=(const RtfReader&) = delete;

  int NextToken();
  // Advances to the next Text token in Normal (the current one counts); 1 when standing on one
  // in code page 1250, 1252 or 1258.
  int SeekText();
  // One level of lookahead over the source's Mark/Reset; 0 when the source cannot mark.
  int Snapshot();
  int Restore();
  void SelectFont(int number);
  static int CharsetToCodePage(int charset, int fallback);

  // State read by callers (plainTextMode is also set by them).
  RtfToken token;
  int plainTextMode = 0;
  RtfDestination destination = RtfDestination::Normal;
  int inBinary = 0;
  int defaultCodePage = 1252;
  int fontNumber = 0;
  int fontCaps = 0;
  int codePage = 1252;
  FontCodePageTable fonts;
  // Input offset of the current token's first byte; identifies a token across Snapshot/Restore.
  int64_t tokenStart = 0;

 private:
  ByteSource& source_;
  // Implementation state is private to the reader.
};

}  // namespace lorvex

#endif  // LORVEX_RTF_RTF_READER_H_
