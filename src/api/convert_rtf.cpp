#include "api/convert_rtf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "api/per_font_source.h"
#include "api/rtf_text_source.h"
#include "api/span_conversion.h"
#include "charset/charset_table.h"
#include "charset/codec_set.h"
#include "charset/codec_settings.h"
#include "charset/run_loop.h"
#include "charset/transcode.h"
#include "detect/charset_detector.h"
#include "font/font_map.h"
#include "lorvex.h"
#include "rtf/control_word_table.h"
#include "rtf/rtf_reader.h"
#include "rtf/rtf_text_sink.h"
#include "rtf/rtf_writer.h"
#include "rtf/windows_code_pages.h"

namespace lorvex {

namespace {

// Special codes of the control-word table that the driver acts on.
constexpr int kRawDataCode = 0;         // \bin
constexpr int kAssociatedFontCode = 6;  // \af, \pnf
constexpr int kHighAnsiCode = 9;        // \hich

// Unicode text in the document is always read by the composite decoder, which takes
// precomposed letters and combining marks alike; a Windows-1258 target is the composite
// encoder behind a sink that writes Windows-1258 bytes.
CharsetId EffectiveSource(CharsetId id) {
  return id == LORVEX_UNICODE || id == LORVEX_WINCP_1258 ? LORVEX_UNI_COMP : id;
}
CharsetId EffectiveTarget(CharsetId id) { return id == LORVEX_WINCP_1258 ? LORVEX_UNI_COMP : id; }

// The 8-bit and letter-plus-mark charsets of legacy fonts.
int IsLegacySource(CharsetId id) { return id >= LORVEX_TCVN3; }

const ControlWordRow* RowOf(const RtfToken& token) {
  if (token.kind != TokenKind::ControlWord || token.keywordIndex < 0 ||
      token.keywordIndex >= kControlWordCount) {
    return nullptr;
  }
  return &ControlWordTable[token.keywordIndex];
}

int IsSpecial(const RtfToken& token, int code) {
  const ControlWordRow* row = RowOf(token);
  return row != nullptr && row->kind == Special && row->code == code;
}

int IsUnicodeSkipCount(const RtfToken& token) {
  return token.kind == TokenKind::ControlWord && token.nameLength == 2 && token.name[0] == 'u' &&
         token.name[1] == 'c';
}

// \pnfN: the font of the paragraph-numbering text in its group (a bullet in Symbol, say).
int IsNumberingFont(const RtfToken& token) {
  return IsSpecial(token, kAssociatedFontCode) && token.nameLength == 3 &&
         std::memcmp(token.name, "pnf", 3) == 0;
}

// A byte of text set in a font of a script that is not converted: it is copied as it is.
int IsScriptText(const RtfReader& reader) {
  const RtfToken& token = reader.token();
  if (token.kind != TokenKind::Text || token.sourceByte < 0 || reader.inBinary()) return 0;
  const FontInfo* font = reader.FindFont(reader.fontNumber());
  return font != nullptr && font->scriptCodePage != 0 && reader.codePage() == font->scriptCodePage;
}

// The text bytes that RTF writes as they are, line breaks aside: the raw text input passes those
// over after text.
constexpr std::array<bool, 256> kCopiesAsItself = [] {
  std::array<bool, 256> copies{};
  for (int b = 0; b < 256; ++b) copies[b] = ByteForms[b].length == 1 && b != '\r' && b != '\n';
  return copies;
}();

class Conversion final {
 public:
  Conversion(CharsetId source, CharsetId target, CharsetCodec& sourceCodec,
             CharsetCodec& targetCodec, CharsetCodec& unicodeCodec, ByteSource& input,
             ByteSink& output, int fontOption, const CodecSettings& settings,
             PerFontSource* perFont, RunLoopKind loop)
      : source_(source),
        targetInfo_(*FindCharset(target)),
        sourceCodec_(sourceCodec),
        targetCodec_(targetCodec),
        unicodeCodec_(unicodeCodec),
        output_(output),
        reader_(input),
        writer_(output),
        textSource_(reader_),
        textSink_(writer_),
        fontMap_(MakeFontMapContext(source, target, fontOption == 0, reader_, writer_)),
        settings_(settings),
        perFont_(perFont),
        loop_(loop) {
    fontMap_.perFont = perFont;
  }

  int Run() {
    // Legacy text re-saved by a Unicode word processor carries its bytes in other forms.
    reader_.SetReadByteImages(IsLegacySource(source_) || perFont_ != nullptr);
    // A first token read with a complaint (an unbalanced brace, a bad hex escape) is copied as
    // any later one is, so the rest of the document is still converted.
    reader_.NextToken();
    // Every Step passes at least the current token (a run takes its first token at least, and
    // a joined token is passed here), so the loop ends at the input's end.
    // After an allocation failure the reader's state is wrong: nothing more is written.
    while (reader_.token().kind != TokenKind::None && !reader_.AllocationFailed()) Step();
    if (reader_.AllocationFailed()) return LORVEX_NO_MEMORY;
    return output_.IsGood() ? 0 : LORVEX_WRITE_FAILED;
  }

 private:
  void Step() {
    const RtfToken& token = reader_.token();
    if (reader_.inBinary()) {
      CopyBinary();
    } else if (IsConvertibleText(reader_)) {
      if (textSource_.AtJoinedToken()) {
        // Its value went into a character of the previous run. It may have been what ended
        // the control word before it (⟨\i'b⟩ must not become ⟨\ib⟩).
        textSource_.PassJoinedToken();
        reader_.NextToken();
        writer_.DelimitControlWord();
      } else {
        ConvertRun();
      }
    } else if (IsScriptText(reader_)) {
      writer_.WriteSourceText(token);
      reader_.NextToken();
    } else if (reader_.destination() == RtfDestination::FontEntry &&
               token.kind == TokenKind::Text) {
      RewriteFontName(fontMap_);
    } else if (reader_.destination() == RtfDestination::FontAlternative &&
               token.kind == TokenKind::Text && token.unit != ';') {
      // A ";" ends the alternative name, as it does a font's name; it is copied below.
      RewriteFontAlternative(fontMap_);
    } else if (RewriteFontCharset(fontMap_)) {
      // Written with the target's character set.
    } else if (reader_.destination() == RtfDestination::UserProps && userPropsOpen_) {
      reader_.NextToken();
    } else if (reader_.destination() == RtfDestination::Skipped && loop_ == RunLoopKind::Direct &&
               reader_.BeginRawText(rawText_)) {
      // The text of an ignored group (a picture's hex digits, mostly), copied as it stands.
      userPropsOpen_ = 0;
      CopySpan();
    } else {
      userPropsOpen_ = reader_.destination() == RtfDestination::UserProps;
      CopyToken();
    }
  }

  void CopySpan() {
    char* const text = TextBuffer();
    EscapingSpanSink sink{text, 0};
    const char* const limit = text + kTextCapacity - EscapingSpanSink::kCharacterMargin;
    const uint8_t* const end = rawText_.end();
    uint8_t byte = 0;
    while (sink.cursor <= limit) {
      // Bytes that stand for themselves in the output too (a picture's hex digits) are copied
      // in a loop of their own; a line break or a byte to escape takes the general read.
      const uint8_t* p = rawText_.cursor;
      const uint8_t* const stop = p + std::min(end - p, limit + 1 - sink.cursor);
      char* out = sink.cursor;
      while (p < stop && kCopiesAsItself[*p]) *out++ = static_cast<char>(*p++);
      rawText_.cursor = p;
      sink.cursor = out;
      if (sink.cursor > limit || !rawText_.GetByte(byte)) break;
      sink.PutByte(byte);
    }
    reader_.EndRawText(rawText_);
    WriteText(text, sink);
  }

  // Where a span's text is made: straight in the output's buffer where it has the room, else
  // in the conversion's own, to be written from there.
  char* TextBuffer() {
    char* const room = writer_.TextRoom(kTextCapacity);
    return room != nullptr ? room : text_;
  }
  void WriteText(char* text, const EscapingSpanSink& sink) {
    const auto length = static_cast<int>(sink.cursor - text);
    if (text == text_) {
      writer_.WriteEscapedText(text, length, sink.clearsSpace);
    } else {
      writer_.WroteText(length, sink.clearsSpace);
    }
  }

  void ConvertRun() {
    const RtfToken& token = reader_.token();
    CharsetCodec* decoder = &sourceCodec_;
    CharsetId source = source_;
    if (perFont_ != nullptr) {
      // Decoded by its own font's charset; no join reaches into a font of another.
      source = perFont_->SourceOf(reader_.fontNumber());
      decoder = perFont_->CodecOf(source);
      textSource_.KeepJoinsIn(&perFont_->Fonts(), perFont_->Fallback(), source);
    }
    int unicodeRun = 0;
    int unitRun = 0;
    CharsetId codecId = source;
    if (source == LORVEX_UNI_COMP || reader_.codePage() != 1252) {
      // The reader already holds the text as UTF-16.
      decoder = &unicodeCodec_;
      unicodeRun = unitRun = 1;
      codecId = LORVEX_UNI_COMP;
    } else if (token.isUnicode && token.unit > 255) {
      decoder = &unicodeCodec_;
      unitRun = 1;
      codecId = LORVEX_UNI_COMP;
    }
    textSource_.BeginRun(unicodeRun, unitRun, codecId, decoder);
    const FontInfo* const font = reader_.FindFont(reader_.fontNumber());
    textSink_.rtfCharset =
        TextCharsetOf(font != nullptr ? font->writtenCharset : -1, reader_.defaultCodePage());

    CodecSettings runSettings = settings_;
    if (reader_.fontCaps() && reader_.destination() == RtfDestination::Normal) {
      runSettings.ToUpper = 1;
    }
    if (loop_ == RunLoopKind::Direct) {
      decoder->BeginDecode();
      targetCodec_.BeginEncode();
      if (!unitRun) {
        // Formatting ended the run's text in the bulk loop: the reader stands after it.
        if (ConvertSpans(*decoder, runSettings)) return;
      } else if (unicodeRun) {
        ConvertUnitSpans(*decoder, runSettings);
      }
      // The run's last bytes, where a join may take a character's rest from beyond formatting.
      // An end found here is found again by a second test: the lookahead is not repeated.
      if (textSource_.AtEnd()) return;
      HotRunLoops<RtfTextSource, RtfTextSink>::For(*decoder, targetCodec_)(
          *decoder, targetCodec_, textSource_, textSink_, runSettings);
    } else {
      TranscodeRunVirtual(*decoder, targetCodec_, textSource_, textSink_, runSettings);
    }
    // A decoder that stopped short of the run's end: pass the token, so that the loop goes on.
    if (!textSource_.AtEnd()) reader_.NextToken();
  }

  // Converts the run's bytes in bulk as far as they are plain text in the input, but for a
  // last character that a decoder of two-byte forms may join with text beyond the run. Where
  // the byte table converts them, it copies the formatting between them too, as far as the
  // text after it converts alike; true when that ended the run, after formatting.
  bool ConvertSpans(CharsetCodec& decoder, const CodecSettings& settings) {
    const SpanConverter convert = SpanConverterFor(decoder, targetCodec_);
    if (convert == nullptr) return false;
    const RunTransform transform(settings);
    ByteTextTable* table = TableFor(decoder, settings);
    // A document decoded font by font changes decoders with fonts.
    RtfReader* const formatting = perFont_ == nullptr ? &reader_ : nullptr;
    const int caps = reader_.fontCaps();
    while (textSource_.AtBulkText() && reader_.BeginRawText(rawText_)) {
      char* const text = TextBuffer();
      EscapingSpanSink sink{text, textSink_.rtfCharset};
      if (table != nullptr) table->Convert(rawText_, sink, text + kTextCapacity, formatting, caps);
      // Where the table stopped short of the edge (a byte it cannot hold), and for other pairs.
      if (rawText_.edge == 0) {
        convert(decoder, targetCodec_, rawText_, sink, text + kTextCapacity, transform);
      }
      const bool full = rawText_.edge == 0;
      const RtfReader::FormattingSpan* const last = reader_.FormattingEndingAt(rawText_.cursor);
      const TokenKind lastKind = last != nullptr ? last->last : TokenKind::Text;
      const bool delimited = last != nullptr && last->delimited;
      reader_.EndRawText(rawText_);
      textSource_.RecordTaken(rawText_.reads, rawText_.previous, rawText_.last);
      WriteText(text, sink);
      if (lastKind != TokenKind::Text) {
        writer_.CopiedFormatting(lastKind, delimited);
        return true;
      }
      if (!full) return false;  // the run's text ends, or a character waits for the reader
    }
    return false;
  }

  // The same for a run of Unicode text.
  void ConvertUnitSpans(CharsetCodec& decoder, const CodecSettings& settings) {
    const UnitSpanConverter convert = UnitSpanConverterFor(decoder, targetCodec_);
    if (convert == nullptr) return;
    const RunTransform transform(settings);
    while (textSource_.AtBulkText() && reader_.BeginRawUnits(rawUnits_)) {
      char* const text = TextBuffer();
      EscapingSpanSink sink{text, textSink_.rtfCharset};
      convert(decoder, targetCodec_, rawUnits_, sink, text + kTextCapacity, transform);
      const bool full = rawUnits_.edge == 0;
      reader_.EndRawUnits(rawUnits_);
      textSource_.RecordTaken(rawUnits_.reads, rawUnits_.previous, rawUnits_.last);
      WriteText(text, sink);
      if (!full) return;
    }
  }

  // The byte table of the document's own decoder, for text in a capitals font or not; null
  // where the pair does not suit one.
  ByteTextTable* TableFor(CharsetCodec& decoder, const CodecSettings& settings) {
    // The tables' forms are made for text that the target's \fcharset reads.
    if (&decoder != &sourceCodec_ || !ByteTextTable::Suits(decoder, targetCodec_) ||
        textSink_.rtfCharset != TextCharsetOf(targetInfo_.fcharset, 1252)) {
      return nullptr;
    }
    const int caps = settings.ToUpper != settings_.ToUpper;
    // Without memory for it the text takes the general loop.
    if (byteTables_[caps] == nullptr) {
      byteTables_[caps].reset(
          new (std::nothrow) ByteTextTable(decoder, targetCodec_, settings, textSink_.rtfCharset));
    }
    return byteTables_[caps].get();
  }

  // Raw \bin data is copied as the bytes it is: escaping would change its length.
  void CopyBinary() {
    const RtfToken& token = reader_.token();
    if (token.kind == TokenKind::Text) {
      output_.PutByte(token.unit & 0xFF);
      reader_.NextToken();
      return;
    }
    WriteCopied(token);
    if (!IsSpecial(token, kRawDataCode)) {
      reader_.NextToken();
      return;
    }
    // The data bytes must reach the driver unconverted, whatever font is current.
    const int savedCodePage = reader_.codePage();
    reader_.SetCodePage(1252);
    int32_t remaining = token.param;
    reader_.NextToken();
    int atLastByte = 0;
    while (reader_.inBinary() && reader_.token().kind == TokenKind::Text) {
      output_.PutByte(reader_.token().unit & 0xFF);
      if (--remaining <= 0) {
        atLastByte = 1;
        break;
      }
      reader_.NextToken();
    }
    reader_.SetCodePage(savedCodePage);
    if (atLastByte) reader_.NextToken();
  }

  void CopyToken() {
    const int hich = IsSpecial(reader_.token(), kHighAnsiCode);
    if (IsNumberingFont(reader_.token())) {
      // The numbering text that follows is set in this font until the group ends.
      const RtfToken& token = reader_.token();
      reader_.SelectFont(token.hasParam ? token.param : RowOf(token)->defaultParam);
    }
    WriteCopied(reader_.token());
    reader_.NextToken();
    if (!hich) return;
    // \hich\afN: the associated font becomes the current font for the text that follows.
    const RtfToken& next = reader_.token();
    if (IsSpecial(next, kAssociatedFontCode)) {
      reader_.SelectFont(next.hasParam ? next.param : RowOf(next)->defaultParam);
    }
  }

  void WriteCopied(const RtfToken& token) {
    if (token.kind == TokenKind::ControlWord) {
      WriteControlWord(token);
      return;
    }
    // Text that is not converted is written in the form it came in: the output keeps the code
    // page it is read in.
    writer_.WriteSourceText(token);
  }

  void WriteControlWord(const RtfToken& token) {
    if (IsUnicodeSkipCount(token) && reader_.destination() != RtfDestination::Skipped) {
      // The writer puts exactly one fallback after every \u it writes.
      RtfToken one = token;
      one.hasParam = 1;
      one.param = 1;
      std::memcpy(one.paramText, "1", 2);
      writer_.WriteToken(one);
      return;
    }
    writer_.WriteToken(token);
  }

  const CharsetId source_;
  const CharsetInfo& targetInfo_;
  CharsetCodec& sourceCodec_;
  CharsetCodec& targetCodec_;
  CharsetCodec& unicodeCodec_;
  ByteSink& output_;
  RtfReader reader_;
  RtfWriter writer_;
  RtfTextSource textSource_;
  RtfTextSink textSink_;
  FontMapContext fontMap_;
  const CodecSettings& settings_;
  PerFontSource* perFont_;  // null: every run is decoded from source_
  const RunLoopKind loop_;
  int userPropsOpen_ = 0;
  static constexpr int kTextCapacity = 16 * 1024;
  RawTextInput rawText_;
  RawUnitInput rawUnits_;
  char text_[kTextCapacity];
  std::unique_ptr<ByteTextTable> byteTables_[2];
};

int RunConversion(CharsetId source, int targetCharset, ByteSource& input, ByteSink& output,
                  int fontOption, CodecSet& codecs, PerFontSource* perFont, RunLoopKind loop) {
  const CharsetId target = EffectiveTarget(targetCharset);
  // The conversion's own codecs, freed when it returns: conversions may run concurrently.
  CharsetCodec* sourceCodec = codecs.GetCodec(source);
  CharsetCodec* targetCodec = codecs.GetCodec(target);
  CharsetCodec* unicodeCodec = codecs.GetCodec(LORVEX_UNI_COMP);
  // Nothing is read or written unless every codec a run may need exists.
  if (!CodecSet::IsCharsetId(source) || !CodecSet::IsCharsetId(target)) return LORVEX_BAD_CHARSET;
  if (sourceCodec == nullptr || targetCodec == nullptr || unicodeCodec == nullptr) {
    return LORVEX_NO_MEMORY;
  }
  Conversion conversion(source, target, *sourceCodec, *targetCodec, *unicodeCodec, input, output,
                        fontOption, codecs.Settings(), perFont, loop);
  return conversion.Run();
}

}  // namespace

int ConvertRtf(int sourceCharset, int targetCharset, ByteSource& input, ByteSink& output,
               int fontOption) {
  return ConvertRtf(sourceCharset, targetCharset, input, output, fontOption, RunLoopKind::Direct);
}

int ConvertRtf(int sourceCharset, int targetCharset, ByteSource& input, ByteSink& output,
               int fontOption, RunLoopKind loop) {
  if (sourceCharset == LORVEX_AUTO)
    return ConvertRtfByFonts(targetCharset, input, output, fontOption);
  CodecSet codecs;
  return RunConversion(EffectiveSource(sourceCharset), targetCharset, input, output, fontOption,
                       codecs, nullptr, loop);
}

int ConvertRtfByFonts(int targetCharset, ByteSource& input, ByteSink& output, int fontOption) {
  if (!input.Mark()) return LORVEX_BAD_CHARSET;
  const Detection detection = DetectCharset(input);
  if (!input.Reset()) return LORVEX_INPUT_UNREADABLE;
  if (detection.verdict == Verdict::Unknown) return LORVEX_NOT_RECOGNISED;
  CodecSet codecs;
  PerFontSource perFont(detection, codecs);
  // Every decoder a font may pick is made before anything is written.
  if (!perFont.MakeCodecs()) return LORVEX_BAD_CHARSET;
  return ConvertRtfByFonts(perFont, targetCharset, input, output, fontOption);
}

int ConvertRtfByFonts(PerFontSource& perFont, int targetCharset, ByteSource& input,
                      ByteSink& output, int fontOption) {
  return RunConversion(perFont.Fallback(), targetCharset, input, output, fontOption,
                       perFont.Codecs(), &perFont, RunLoopKind::Direct);
}

}  // namespace lorvex
