#include "api/extract_text.h"

#include <cstring>

#include "font/font_map.h"
#include "lorvex.h"
#include "platform/code_page.h"
#include "rtf/control_word_table.h"
#include "rtf/raw_text_input.h"
#include "rtf/rtf_reader.h"
#include "rtf/unicode_word.h"
#include "rtf/windows_code_pages.h"
#include "stream/mem_byte_sink.h"

namespace lorvex {
namespace {

constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
// Symbol fonts put their glyphs in the private use area, as Windows does for code page 42.
constexpr uint16_t kSymbolPrivateBase = 0xF000;

// Requires: byte >= 0x80, a raw byte of the given code page.
uint16_t HighByteToUnit(int codePage, uint8_t byte) {
  switch (codePage) {
    case 1250:
      return Cp1250High[byte - 0x80];
    case 1252:
      return Cp1252High[byte - 0x80];
    case 1258:
      return Cp1258High[byte - 0x80];
    case kSymbolCodePage:
      return static_cast<uint16_t>(kSymbolPrivateBase + byte);
    default: {
      uint16_t unit = byte;
      CodePageByteToUnit(codePage, byte, unit);
      return unit;
    }
  }
}

// The groups of headers and footers, whose text ends with a paragraph of its own.
bool IsHeaderOrFooter(const RtfToken& token) {
  static constexpr const char* kNames[] = {"header", "headerl", "headerr", "headerf",
                                           "footer", "footerl", "footerr", "footerf"};
  if (token.kind != TokenKind::ControlWord) return false;
  for (const char* name : kNames) {
    if (std::strlen(name) == static_cast<size_t>(token.nameLength) &&
        std::memcmp(name, token.name, token.nameLength) == 0) {
      return true;
    }
  }
  return false;
}

// Gathers each font entry's name; at its ";", a font of another script gets that script's code
// page, so that its text is read in it.
class ScriptFontNames final {
 public:
  void See(RtfReader& reader) {
    const RtfToken& token = reader.token();
    if (reader.destination() != RtfDestination::FontEntry || token.kind != TokenKind::Text) return;
    if (reader.fontNumber() != font_) {
      font_ = reader.fontNumber();
      length_ = 0;
    }
    if (token.unit != ';') {
      if (length_ < kNameBytes) name_[length_++] = static_cast<char>(token.unit & 0xFF);
      return;
    }
    FontInfo* info = reader.FindFont(font_);
    if (info != nullptr && info->scriptCodePage != 0 && IsScriptFontName(name_, length_)) {
      info->codePage = info->scriptCodePage;
    }
    length_ = 0;
  }

 private:
  static constexpr int kNameBytes = 99;
  char name_[kNameBytes] = {};
  int length_ = 0;
  int font_ = -1;
};

// Writes the extracted characters as units or bytes through any sink.
template <class Sink, bool kWide>
class TextWriter final {
 public:
  explicit TextWriter(Sink& sink) : sink_(sink) {}
  void Put(int value) {
    if (kWide) {
      sink_.PutUnit16(value);
    } else {
      sink_.PutByte(value);
    }
  }
  void Finish() {}

 private:
  Sink& sink_;
};

// The same into a memory sink's buffer, with its cursor kept here until Finish: the sink's own
// writes take over only where the room ends.
template <bool kWide>
class TextWriter<MemByteSink, kWide> final {
 public:
  explicit TextWriter(MemByteSink& sink) : sink_(sink) { Load(); }
  void Put(int value) {
    if (end_ - cursor_ >= kSize) {
      cursor_[0] = static_cast<uint8_t>(value);
      if (kWide) cursor_[1] = static_cast<uint8_t>(value >> 8);
      cursor_ += kSize;
      return;
    }
    PutBeyondRoom(value);
  }
  void Finish() {
    sink_.Wrote(static_cast<int>(cursor_ - start_));
    start_ = cursor_;
  }

 private:
  static constexpr int kSize = kWide ? 2 : 1;
  // The sink counts what does not fit.
  void PutBeyondRoom(int value) {
    Finish();
    if (kWide) {
      sink_.PutUnit16(value);
    } else {
      sink_.PutByte(value);
    }
    Load();
  }
  void Load() {
    start_ = cursor_ = sink_.Cursor();
    end_ = cursor_ + sink_.Room();
  }

  MemByteSink& sink_;
  uint8_t* start_;
  uint8_t* cursor_;
  uint8_t* end_;
};

// The character a text token of the body stands for, as a unit or a byte.
template <bool kWide>
int TokenValue(const RtfReader& reader) {
  const RtfToken& token = reader.token();
  if (kWide) {
    return (token.isUnicode || token.unit < 0x80)
               ? token.unit
               : HighByteToUnit(reader.codePage(), static_cast<uint8_t>(token.unit));
  }
  return (token.isUnicode && token.unit >= 256) ? token.byteValue : (token.unit & 0xFF);
}

// Passes a \uN with its usual fallback at the raw text's cursor, with the line breaks before it
// (the plain-text mode drops them), and gives its character; -1, passing nothing, for any
// other input. Requires: the reader is in the body, in the raw text it began.
template <bool kWide>
int TakeUnicodeWord(const RtfReader& reader, RawTextInput& input) {
  const uint8_t* const end = input.end();
  const uint8_t* p = input.cursor;
  while (p < end && (*p == kCarriageReturn || *p == kLineFeed)) ++p;
  UnicodeWord word;
  if (end - p < 3 || p[0] != '\\' ||
      !ParseUnicodeWord(p + 1, end, reader.unicodeSkip(), false, word) || !word.isCharacter) {
    return -1;
  }
  input.cursor = p + 1 + word.length;
  input.edge = 0;
  const auto unit = static_cast<uint16_t>(static_cast<uint32_t>(word.param));
  if (kWide || unit < 256) return unit;
  return word.fallback >= 0 ? word.fallback : '?';
}

template <class Sink, bool kWide>
void ExtractWith(RtfReader& reader, Sink& sink) {
  TextWriter<Sink, kWide> output(sink);
  // A first token read with a complaint counts as any later one: the text after it is still
  // extracted.
  int depth = 0;
  ScriptFontNames scriptFonts;
  RawTextInput rawText;
  static const int cellRow = FindKeyword("cell", 4);
  static const int rowRow = FindKeyword("row", 3);
  int headerDepth = 0;              // the depth of the open header or footer group, 0 outside one
  int lastValue = kCarriageReturn;  // the last character written; the text starts a line
  // A cell's tab waits for what follows: the row's end takes the place of its last cell's.
  bool cellPending = false;
  auto put = [&output, &lastValue, &cellPending](int value) {
    if (cellPending) output.Put('\t');
    cellPending = false;
    output.Put(value);
    if (value == kCarriageReturn) output.Put(kLineFeed);
    lastValue = value;
  };
  reader.NextToken();
  for (;;) {
    const RtfToken& token = reader.token();
    if (token.kind == TokenKind::Text) {
      const RtfDestination destination = reader.destination();
      if (destination == RtfDestination::Normal && !reader.inBinary()) {
        if (!token.isUnicode && reader.BeginRawText(rawText)) {
          // This token's byte and the text after it, bytes of code page 1252 and \uN words,
          // read in bulk.
          uint8_t byte;
          for (;;) {
            while (rawText.GetByte(byte))
              put(kWide && byte >= 0x80 ? Cp1252High[byte - 0x80] : byte);
            if (rawText.reads == 0) break;
            const int unicode = TakeUnicodeWord<kWide>(reader, rawText);
            if (unicode < 0) break;
            put(unicode);
          }
          if (rawText.reads > 0) {
            reader.EndRawText(rawText);  // reads the token after them
            continue;
          }
        }
        const int row = token.keywordIndex;
        if (row == cellRow) {
          if (cellPending) {
            output.Put('\t');  // the cell before this one, which is not the row's last
            lastValue = '\t';
          }
          cellPending = true;
        } else {
          if (row == rowRow) cellPending = false;
          put(TokenValue<kWide>(reader));
        }
      } else if (destination == RtfDestination::FontEntry) {
        scriptFonts.See(reader);
      }
      reader.NextToken();
      continue;
    }
    // Only a group or a font word allocates, so a text token never comes with a failure.
    if (token.kind == TokenKind::None || reader.AllocationFailed()) break;
    if (token.kind == TokenKind::GroupOpen) {
      ++depth;
    } else if (token.kind == TokenKind::GroupClose) {
      if (--depth < headerDepth && headerDepth > 0) {
        headerDepth = 0;
        if (lastValue != kCarriageReturn) {
          lastValue = kCarriageReturn;
          output.Put(kCarriageReturn);
          output.Put(kLineFeed);
        }
      }
    } else if (headerDepth == 0 && reader.destination() == RtfDestination::Normal &&
               IsHeaderOrFooter(token)) {
      headerDepth = depth;
    }
    reader.NextToken();
  }
  if (cellPending) output.Put('\t');
  output.Finish();
}

template <class Sink>
void ExtractInForm(RtfReader& reader, Sink& sink, int wideOutput) {
  if (wideOutput) {
    ExtractWith<Sink, true>(reader, sink);
  } else {
    ExtractWith<Sink, false>(reader, sink);
  }
}

}  // namespace

int ExtractText(ByteSource& input, ByteSink& output, int wideOutput) {
  RtfReader reader(input);
  reader.SetPlainTextMode(1);
  reader.SetSymbolFontCodePage(kSymbolCodePage);
  if (MemByteSink* memory = dynamic_cast<MemByteSink*>(&output)) {
    ExtractInForm(reader, *memory, wideOutput);
  } else {
    ExtractInForm(reader, output, wideOutput);
  }
  if (reader.AllocationFailed()) return LORVEX_NO_MEMORY;
  return output.IsGood() ? LORVEX_OK : LORVEX_WRITE_FAILED;
}

}  // namespace lorvex
