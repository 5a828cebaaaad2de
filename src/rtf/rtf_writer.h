// Writes RTF: the reader's tokens back as they were, and text in forms every RTF reader reads
// back as the same character (printable ASCII, escaped specials, hex escapes, \uN).
#ifndef LORVEX_RTF_RTF_WRITER_H_
#define LORVEX_RTF_RTF_WRITER_H_

#include <cstdint>

#include "rtf/rtf_token.h"
#include "stream/byte_sink.h"
#include "stream/file_byte_sink.h"
#include "stream/mem_byte_sink.h"

namespace lorvex {

enum WriteResult : int { WriteOk = 0, WriteFailed = 9 };

// Builds the writer's tables now rather than on first use; calling it again does nothing.
void PrepareWriterTables();

// 1 and the Windows-1258 byte of a UTF-16 unit, or 0 when the code page has no byte for it.
int UnicodeToCp1258(uint16_t unit, uint8_t& byte);

inline bool IsAsciiLetter(uint8_t byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// A byte that, right after a control word with letters, would be read as part of it (a letter,
// a digit, the sign of a parameter) or as its delimiter (a space).
inline bool ContinuesControlWord(uint8_t byte) {
  return IsAsciiLetter(byte) || (byte >= '0' && byte <= '9') || byte == '-' || byte == ' ';
}

// How the reader of the output reads a text byte where text is written: the code page of the
// font's \fcharset as written, else the document's. Only where that byte reads back as the
// character is it written as one; any other character is written as \uN.
constexpr int kCp1252TextCharset = 0;    // Windows-1252: the units below 0x80 and 0xA0-0xFF
constexpr int kCp1258TextCharset = 163;  // Windows-1258's bytes
constexpr int kAsciiTextCharset = -1;    // any other code page: ASCII only
// The text charset of a font's written \fcharset (-1: none) in a document of code page
// documentCodePage.
int TextCharsetOf(int writtenCharset, int documentCodePage);
// unit is written as the byte of its value in that text charset.
inline bool IsOwnByte(int textCharset, uint16_t unit) {
  return unit < 0x80 || (textCharset == kCp1252TextCharset && unit >= 0xA0 && unit <= 0xFF);
}

// Writes "\u" and the unit in decimal (0 to 65535), with no fallback.
void WriteUnicodeControlWord(ByteSink& sink, uint16_t unit);

class RtfWriter final {
 public:
  explicit RtfWriter(ByteSink& sink)
      : sink_(sink),
        memSink_(dynamic_cast<MemByteSink*>(&sink)),
        fileSink_(dynamic_cast<FileByteSink*>(&sink)) {}

  int WriteToken(const RtfToken& token);
  // paramText may be null (no parameter).
  int WriteControlWord(const char* name, int nameLength, const char* paramText);
  // Writes the delimiting space first where the byte would otherwise continue the last control
  // word (⟨\b⟩ then "a" must not become ⟨\ba⟩).
  int WriteTextByte(uint8_t byte);
  int WriteUnicodeChar(uint16_t unit, uint8_t fallback);
  // Writes text that an EscapingSpanSink made (clearsSpace as it says), in one write.
  int WriteEscapedText(const char* text, int length, int clearsSpace);
  // Where such text may be made in a file sink's own buffer: at least size bytes there, and no
  // delimiting space that could be due before it; null otherwise (make it elsewhere and write
  // it with WriteEscapedText). A caller's memory is not used so: the span sinks store a few
  // bytes past the text they make.
  char* TextRoom(int size) {
    if (lastKind_ == 2 && !spaceWritten_ && lastWordHasLetters_) return nullptr;
    if (fileSink_ != nullptr && fileSink_->Room() >= size) {
      return reinterpret_cast<char*>(fileSink_->Cursor());
    }
    return nullptr;
  }
  // Counts length bytes of text made at TextRoom() as written.
  void WroteText(int length, int clearsSpace) {
    if (length <= 0) return;
    fileSink_->Wrote(length);
    lastKind_ = 1;
    if (clearsSpace) spaceWritten_ = 0;
  }
  // Formatting was copied as it stood after the text last written, ending with a token of kind
  // last (a space-delimited control word when delimited): what follows is written as after it.
  void CopiedFormatting(TokenKind last, bool delimited) {
    spaceWritten_ = 0;
    if (last == TokenKind::ControlWord) {
      lastKind_ = 2;
      spaceWritten_ = delimited ? 1 : 0;
      lastWordHasLetters_ = 1;
    } else if (last == TokenKind::GroupOpen || last == TokenKind::GroupClose) {
      lastKind_ = 3;
    }
  }
  // Text copied in the form it came in: an escaped byte escaped, a raw byte raw where it may
  // stand raw (a trail byte \, { or } may not).
  int WriteSourceText(const RtfToken& token);
  // Writes the space that ends the last control word if it has letters and no delimiter yet.
  void DelimitControlWord() {
    if (lastKind_ != 2 || spaceWritten_ || !lastWordHasLetters_) return;
    Put(' ');
    spaceWritten_ = 1;
  }

  // The output, for bytes that need no escaping and change nothing of what was written last.
  ByteSink& sink() { return sink_; }
  int lastKind() const { return lastKind_; }
  int spaceWritten() const { return spaceWritten_; }

 private:
  // The sink's writes, inline where it is one of the library's final sinks.
  int Put(int byte) {
    if (memSink_ != nullptr) return memSink_->PutByte(byte);
    if (fileSink_ != nullptr) return fileSink_->PutByte(byte);
    return sink_.PutByte(byte);
  }
  int PutText(const char* text, int length) {
    if (memSink_ != nullptr) return memSink_->PutString(text, length);
    if (fileSink_ != nullptr) return fileSink_->PutString(text, length);
    return sink_.PutString(text, length);
  }
  // A control word, with its delimiting space where delimited.
  int WriteWord(const char* name, int nameLength, const char* paramText, bool delimited);
  // Writes \'hh in lower case; the result of the last write.
  int PutHexEscape(uint8_t byte);

  ByteSink& sink_;
  MemByteSink* const memSink_;    // the sink, when it is a memory sink; else null
  FileByteSink* const fileSink_;  // the sink, when it is a file sink; else null
  int lastKind_ = 0;              // 0 nothing yet, 1 text, 2 a control word, 3 a brace
  int spaceWritten_ = 0;
  // The last control word written has letters, so a letter, digit, "-" or space written right
  // after it (without its delimiting space) would be read as part of it.
  int lastWordHasLetters_ = 0;
};

}  // namespace lorvex

#endif  // LORVEX_RTF_RTF_WRITER_H_
