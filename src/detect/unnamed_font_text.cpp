/*
 * Takes the raw bytes of text set in fonts that name no charset out of an RTF document, decodes
 * them as one candidate charset and decides whether the result reads as Vietnamese.
 * UnnamedTextSampler walks the reader's tokens and gathers the sample, which then goes through a
 * decoder and a Unicode encoder into UnitSink. The syllable scorer counts the words of the
 * gathered units, and two ratios over its counts give the answer. A failed nothrow allocation, a
 * missing codec or an empty sample gives false, the same answer as text that is not Vietnamese.
 */
#include "detect/unnamed_font_text.h"

#include <memory>
#include <new>
#include <string>

#include "charset/codec_set.h"
#include "charset/transcode.h"
#include "detect/charset_detector.h"
#include "detect/syllable_score.h"
#include "lorvex.h"
#include "rtf/control_word_table.h"
#include "rtf/rtf_reader.h"
#include "stream/byte_sink.h"
#include "stream/mem_byte_source.h"

namespace lorvex {
namespace {

// UTF-16LE output gathered as units.
class UnitSink final : public ByteSink {
 public:
  // Bytes arrive low half first: 0xA1 is held in low_, and a following 0x1E completes the unit
  // 0x1EA1 (ạ).
  int PutByte(int byte) override {
    if (low_ < 0) {
      low_ = byte & 0xFF;
    } else {
      text_.push_back(static_cast<char16_t>(low_ | ((byte & 0xFF) << 8)));
      low_ = -1;
    }
    return 1;
  }
  int PutUnit16(int unit) override {
    text_.push_back(static_cast<char16_t>(unit & 0xFFFF));
    return 1;
  }
  // A negative length means the text ends at its NUL. Chars that are negative as int are harmless,
  // since PutByte masks each to eight bits.
  int PutString(const char* text, int length) override {
    for (int i = 0; length < 0 ? text[i] != 0 : i < length; ++i) PutByte(text[i]);
    return 1;
  }
  int IsGood() override { return 1; }
  int Close() override { return 1; }
  const std::u16string& text() const { return text_; }

 private:
  std::u16string text_;
  // The low byte waiting for its high half, or -1 when none is; zero cannot mean "none" because it
  // is a valid low byte.
  int low_ = -1;
};

// The index is checked against both ends before it is used on ControlWordTable, as a control word
// the table lacks has no row to read.
bool IsCharacterControlWord(const RtfToken& token) {
  return token.kind == TokenKind::ControlWord && token.keywordIndex >= 0 &&
         token.keywordIndex < kControlWordCount &&
         ControlWordTable[token.keywordIndex].kind == Substitute;
}

// The raw text bytes set in fonts that name no charset, words kept apart by spaces.
class UnnamedTextSampler final {
 public:
  UnnamedTextSampler(ByteSource& input, const Detection& detection)
      : reader_(input), detection_(detection) {}

  std::string Run() {
    // Tokens are read even where nothing is sampled, because the reader's font, destination and
    // code page change as it passes them.
    for (reader_.NextToken(); reader_.token().kind != TokenKind::None; reader_.NextToken()) {
      // Each pass adds at most one byte, so the sample never exceeds kUnnamedSampleBytes and its
      // size fits the int cast made later.
      if (reader_.tokenStart() >= kDetectScanBytes || sample_.size() >= kUnnamedSampleBytes) break;
      const RtfToken& token = reader_.token();
      if (token.kind == TokenKind::Text && reader_.destination() == RtfDestination::Normal &&
          !reader_.inBinary() && IsUnnamed(reader_.fontNumber())) {
        // Only a character that came as a byte under code page 1252 can be decoded again as
        // another charset. One without a source byte, or read under another code page, becomes a
        // word break, so that the letters around it do not join into a false word.
        if (token.sourceByte >= 0 && reader_.codePage() == 1252) {
          sample_.push_back(static_cast<char>(token.sourceByte));
        } else {
          Break();
        }
      } else if (IsCharacterControlWord(token) || token.kind == TokenKind::Text) {
        // Other tokens, such as group braces and formatting words, add no break: a word whose
        // middle turns bold stays one word in the sample.
        Break();
      }
    }
    return sample_;
  }

 private:
  // Adds no space at the start and never two in a row, so long stretches of skipped text do not
  // use up the sample's limit.
  void Break() {
    if (!sample_.empty() && sample_.back() != ' ') sample_.push_back(' ');
  }

  // The first listed entry with the number decides. An unlisted number counts as unnamed only when
  // the list is complete.
  bool IsUnnamed(int number) const {
    for (int i = 0; i < detection_.fontCount; ++i) {
      if (detection_.fonts[i].number == number) return detection_.fonts[i].charset == kNoCharset;
    }
    // A font the table does not have; one beyond the listed fonts may name a charset.
    return detection_.fontCount == detection_.fontsTotal;
  }

  RtfReader reader_;
  const Detection& detection_;
  std::string sample_;
};

// Most words valid syllables, and enough of them with Vietnamese marks that the bytes beyond
// ASCII are Vietnamese letters rather than another language's.
bool ReadsAsVietnamese(const SyllableScore& score) {
  // Integer forms of three quarters and one quarter. With 10 words, 8 must be valid (32 >= 30,
  // while 7 gives 28) and 3 marked (12 >= 10, while 2 gives 8). Without the first test an empty
  // score would pass, as 0 >= 0 holds twice.
  return score.words > 0 && score.valid * 4 >= score.words * 3 && score.marked * 4 >= score.words;
}

}  // namespace

bool UnnamedFontTextReadsAs(ByteSource& input, const Detection& detection, int charset) {
  std::unique_ptr<UnnamedTextSampler> sampler(new (std::nothrow)
                                                  UnnamedTextSampler(input, detection));
  if (sampler == nullptr) return false;
  const std::string sample = sampler->Run();
  // The sample is a string of its own, so the sampler and its reader can be freed before the
  // codecs are allocated.
  sampler.reset();
  if (sample.empty()) return false;
  std::unique_ptr<CodecSet> codecs(new (std::nothrow) CodecSet());
  if (codecs == nullptr) return false;
  CharsetCodec* decoder = codecs->GetCodec(charset);
  CharsetCodec* encoder = codecs->GetCodec(LORVEX_UNICODE);
  if (decoder == nullptr || encoder == nullptr) return false;
  // Given a pointer to the sample's bytes, so sample has to stay alive and unchanged until the
  // transcoding is done.
  MemByteSource source(reinterpret_cast<const uint8_t*>(sample.data()),
                       static_cast<int>(sample.size()));
  UnitSink sink;
  decoder->BeginDecode();
  encoder->BeginEncode();
  TranscodeRun(*decoder, *encoder, source, sink);
  return ReadsAsVietnamese(ScoreSyllables(sink.text()));
}

}  // namespace lorvex
