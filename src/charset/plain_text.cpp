/*
 * Converts text from one charset codec to another one character at a time, telling a handler about
 * input that cannot be read and characters the target cannot write. ConvertPlainText lets a
 * PlainTextReader decode each character and hand its codes to TextOutput::Put, which joins letters
 * with combining marks; Emit then pairs surrogates, and Encode writes the code or turns to the
 * fallback. A letter or a high surrogate may be held back until the next code arrives, so Begin
 * has to come before the first character and Finish after the last. A false result on this path
 * means that the handler asked to stop.
 */
#include "charset/plain_text.h"

#include <algorithm>
#include <typeinfo>

#include "charset/charset_table.h"
#include "charset/codecs/ncr_dec_codec.h"
#include "charset/codecs/ncr_hex_codec.h"
#include "charset/codecs/utf8_codec.h"
#include "charset/composition.h"
#include "charset/tables/code_tables.h"
#include "charset/tables/transliteration_table.h"
#include "charset/transcode.h"
#include "lorvex.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"

namespace lorvex {
namespace {

constexpr RepCode kLineFeed = 0x0A;
constexpr RepCode kByteOrderMark = 0xFEFF;
constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr RepCode kSubstitute = '#';
constexpr int kProbedCodes = TextOutput::kPassThroughCodes;

bool IsHighSurrogate(RepCode code) { return code >= 0xD800 && code <= 0xDBFF; }
bool IsLowSurrogate(RepCode code) { return code >= 0xDC00 && code <= 0xDFFF; }

// Requires a high and a low surrogate, in that order. For D83D and DE00 the sum is 0x10000 +
// 0xF400 + 0x200 = 0x1F600.
uint32_t Supplementary(RepCode high, RepCode low) {
  return 0x10000 + ((static_cast<uint32_t>(high) - 0xD800) << 10) +
         (static_cast<uint32_t>(low) - 0xDC00);
}

// The code of an ASCII character: its repertoire row for a letter, else the plain value.
RepCode AsciiCode(char c) {
  const uint16_t* row =
      std::find(Repertoire, Repertoire + kRepertoireSize, static_cast<uint16_t>(c));
  return row != Repertoire + kRepertoireSize ? RepBase + static_cast<RepCode>(row - Repertoire)
                                             : static_cast<RepCode>(c);
}

}  // namespace

// A charset that FindCharset does not know counts as no Unicode form, so TextOutput probes it like
// a legacy target.
bool IsUnicodeForm(CharsetId charset) {
  const CharsetInfo* info = FindCharset(charset);
  return info != nullptr && info->family == CharsetFamily::UnicodeForm;
}

// Codes below RepBase are their own code points. There is no upper check: a code from RepBase on
// must be a valid row of Repertoire.
uint32_t CodePointOf(RepCode code) {
  return code >= RepBase ? Repertoire[code - RepBase] : static_cast<uint32_t>(code);
}

TextOutput::TextOutput(CharsetCodec& encoder, CharsetId target, ByteSink& sink, bool compose,
                       TextProblemHandler& handler)
    : encoder_(encoder),
      sink_(sink),
      handler_(handler),
      compose_(compose),
      unicodeTarget_(IsUnicodeForm(target)),
      utf8Target_(target == LORVEX_UTF8),
      referenceTarget_(target == LORVEX_NCR_DEC || target == LORVEX_NCR_HEX ? target : 0),
      escapeTarget_(target == LORVEX_HEX_ESCAPE) {
  // Has to run before the loop below, which asks Representable. For a Unicode target the table
  // stays empty, and Representable takes that to mean that every code can be written.
  if (!unicodeTarget_) ProbeTarget();
  passThrough_.assign(kProbedCodes, 0);
  for (RepCode code = 0; code < kProbedCodes; ++code) {
    const bool surrogate = IsHighSurrogate(code) || IsLowSurrogate(code);
    // Surrogates must be paired, a byte order mark may have to be dropped, and under compose_ a
    // mark may join the letter before it, so these codes are not marked even when the target can
    // write them.
    passThrough_[code] = Representable(code) && !surrogate && code != kByteOrderMark &&
                         !(compose_ && IsComposingMark(code));
  }
}

// Fills the table by writing each code with the target codec and reading the bytes back. This
// disturbs the codec's encoding and decoding state, which is why Begin must reset it before real
// output.
void TextOutput::ProbeTarget() {
  representable_.assign(kProbedCodes, 0);
  uint8_t bytes[16];
  for (RepCode code = 0; code < kProbedCodes; ++code) {
    if (code >= 0x10000 && code < RepBase) continue;
    // Started afresh for each code, so that the result does not depend on the code probed before
    // it.
    encoder_.BeginEncode();
    MemByteSink probe(bytes, sizeof bytes);
    int written = 0;
    encoder_.EncodeChar(probe, code, written);
    if (!probe.IsGood()) continue;
    encoder_.BeginDecode();
    MemByteSource back(bytes, probe.RequiredSize());
    RepCode decoded = NoChar;
    int consumed = 0;
    // A code is representable when its form reads back as that code and nothing else.
    if (encoder_.DecodeChar(back, decoded, consumed) != 0 && decoded == code &&
        consumed == probe.RequiredSize()) {
      representable_[code] = 1;
    }
  }
}

bool TextOutput::Representable(RepCode code) const {
  return representable_.empty() || (code >= 0 && code < kProbedCodes && representable_[code] != 0);
}

// Transliteration wins when both are set, since EncodeLacking tests it first and then never
// reaches the handler or the omit_ test.
void TextOutput::SetFallback(bool transliterate, bool omit) {
  transliterate_ = transliterate;
  omit_ = omit;
}

// Tries a related letter, then the table, then a question mark, so a lacking character does not
// stop the conversion. A table row may write several characters for one.
void TextOutput::Transliterate(RepCode code, uint32_t codePoint) {
  int written = 0;
  const bool letter = code >= RepBase && code < RepBase + static_cast<RepCode>(kRepertoireLetters);
  // A letter as its base letter, as iconv's //TRANSLIT writes it, or else in lower case.
  if (letter) {
    for (const RepCode near : {RepStripAccents(code), RepToLower(code)}) {
      if (Representable(near)) {
        encoder_.EncodeChar(sink_, near, written);
        return;
      }
    }
  }
  const Transliteration* first = TransliterationTable;
  const Transliteration* last = first + kTransliterationCount;
  // The binary search relies on TransliterationTable being sorted by ascending codePoint.
  const Transliteration* row = std::lower_bound(
      first, last, codePoint,
      [](const Transliteration& t, uint32_t value) { return t.codePoint < value; });
  if (row != last && row->codePoint == codePoint) {
    for (const char* p = row->ascii; *p != 0; ++p)
      encoder_.EncodeChar(sink_, AsciiCode(*p), written);
    return;
  }
  encoder_.EncodeChar(sink_, '?', written);
}

void TextOutput::Begin() {
  encoder_.BeginEncode();
  pending_ = NoChar;
  high_ = NoChar;
}

// code is what gets written and codePoint what the handler is told. They differ for a surrogate
// pair on a legacy target, where code is the high half and codePoint the whole character.
bool TextOutput::Encode(RepCode code, uint32_t codePoint, const TextPosition& at) {
  // A surrogate without its other half has no UTF-8 form: U+FFFD stands for it.
  const bool loneSurrogate = utf8Target_ && (IsHighSurrogate(code) || IsLowSurrogate(code));
  if (loneSurrogate || !Representable(code))
    return EncodeLacking(code, codePoint, at, loneSurrogate);
  int written = 0;
  encoder_.EncodeChar(sink_, code, written);
  return true;
}

bool TextOutput::EncodeLacking(RepCode code, uint32_t codePoint, const TextPosition& at,
                               bool loneSurrogate) {
  if (transliterate_) {
    Transliterate(code, codePoint);
    return true;
  }
  const TextProblem problem{TextProblem::Kind::Unrepresentable, at, codePoint, 0, -1};
  // The handler is asked before omit_ is looked at, so an omitted character is still reported and
  // can still stop the conversion.
  if (!handler_.OnProblem(problem)) return false;
  if (omit_) return true;
  int written = 0;
  if (loneSurrogate) {
    PutUtf8(sink_, kReplacementCharacter, written);
  } else {
    encoder_.EncodeChar(sink_, code, written);
  }
  return true;
}

// Holds a high surrogate for one call, because only the next code tells whether it is half of a
// pair. The branches for a complete pair treat it as one character at the position of its high
// half, except for the Unicode targets that take the two units separately.
bool TextOutput::Emit(RepCode code, const TextPosition& at) {
  if (high_ != NoChar) {
    const RepCode high = high_;
    high_ = NoChar;
    if (IsLowSurrogate(code)) {
      const uint32_t codePoint = Supplementary(high, code);
      if (utf8Target_) {
        int written = 0;
        PutUtf8(sink_, codePoint, written);
        return true;
      }
      if (referenceTarget_ != 0) {
        int written = 0;
        WriteNumericReference(sink_, codePoint, referenceTarget_ == LORVEX_NCR_HEX, written);
        return true;
      }
      if (escapeTarget_) {
        int written = 0;
        if (transliterate_) {
          encoder_.EncodeChar(sink_, '?', written);
          return true;
        }
        const TextProblem problem{TextProblem::Kind::Unrepresentable, highAt_, codePoint, 0, -1};
        if (!handler_.OnProblem(problem)) return false;
        if (!omit_) encoder_.EncodeChar(sink_, kSubstitute, written);
        return true;
      }
      if (unicodeTarget_) return Encode(high, high, highAt_) && Encode(code, code, at);
      // One character, reported and substituted once.
      return Encode(high, codePoint, highAt_);
    }
    // The held half turned out to be alone and goes out first to keep the order; code is then
    // handled as usual. After two high surrogates in a row, the first is written alone and the
    // second is held.
    if (!Encode(high, static_cast<uint32_t>(high), highAt_)) return false;
  }
  if (IsHighSurrogate(code)) {
    high_ = code;
    highAt_ = at;
    return true;
  }
  return Encode(code, CodePointOf(code), at);
}

// With compose_ set, a letter waits here while marks keep joining it. For a, U+0302, U+0301 the
// held repertoire index goes from 1 to 13 (â) to 15 (ấ), and the letter is emitted once a code
// arrives that does not compose.
bool TextOutput::Put(RepCode code, const TextPosition& at) {
  if (!compose_) return Emit(code, at);
  if (pending_ != NoChar) {
    const RepCode composed = ComposeLetter(pending_, code);
    if (composed != NoChar) {
      pending_ = composed;
      return true;
    }
    const RepCode letter = pending_;
    pending_ = NoChar;
    if (!Emit(letter, pendingAt_)) return false;
  }
  if (code >= RepBase && code < RepBase + static_cast<RepCode>(kRepertoireLetters)) {
    pending_ = code;
    // The position stays that of the letter while marks are added, so a problem with the composed
    // letter is reported where it began.
    pendingAt_ = at;
    return true;
  }
  return Emit(code, at);
}

bool TextOutput::Release() {
  const RepCode letter = pending_;
  pending_ = NoChar;
  return letter == NoChar || Emit(letter, pendingAt_);
}

// Goes past Emit and the handler, since the conversion is already stopping: a letter that the
// target lacks is dropped without a report.
void TextOutput::WriteHeldLetter() {
  if (!HoldsALetterOnly()) return;
  const RepCode letter = pending_;
  pending_ = NoChar;
  int written = 0;
  if (Representable(letter)) encoder_.EncodeChar(sink_, letter, written);
}

bool TextOutput::Finish() {
  // The letter goes first because a high surrogate still held is older than it, and Emit writes
  // that one before the letter. The test below therefore finds a surrogate only when no letter was
  // held.
  if (pending_ != NoChar) {
    const RepCode letter = pending_;
    pending_ = NoChar;
    if (!Emit(letter, pendingAt_)) return false;
  }
  if (high_ != NoChar) {
    const RepCode high = high_;
    high_ = NoChar;
    return Encode(high, static_cast<uint32_t>(high), highAt_);
  }
  return true;
}

// The casts rest on typeid matching the exact class; any other decoder, a derived one included, is
// read through the virtual DecodeChar.
PlainTextReader::PlainTextReader(CharsetCodec& decoder, CharsetId sourceCharset, TextOutput& output,
                                 TextProblemHandler& handler)
    // UTF-8 is read with its four-byte forms, which the codec's own reading drops.
    : decoder_(decoder),
      utf8_(sourceCharset == LORVEX_UTF8 && typeid(decoder) == typeid(Utf8Codec)
                ? static_cast<Utf8Codec*>(&decoder)
                : nullptr),
      // References are read with every code point and their invalid forms told apart.
      ncr_(typeid(decoder) == typeid(NcrDecCodec) || typeid(decoder) == typeid(NcrHexCodec)
               ? static_cast<Ucs2Codec*>(&decoder)
               : nullptr),
      output_(output),
      handler_(handler) {}

void PlainTextReader::Begin() {
  decoder_.BeginDecode();
  output_.Begin();
  at_ = TextPosition{};
}

// The held letter stands before the place of the problem, so it still belongs to the output.
PlainTextReader::Step PlainTextReader::Stop() {
  output_.WriteHeldLetter();
  return Step::Stop;
}

PlainTextReader::Step PlainTextReader::Take(CountingByteSource& source, uint64_t base) {
  // References have a reading of their own, kept out of the other charsets' path.
  return ncr_ != nullptr ? TakeFrom<true>(source, base) : TakeFrom<false>(source, base);
}

// Reads one character and moves the position past it. base is added to the source's own offset, so
// that positions can count from a point before the start of this source.
template <bool kReferences>
PlainTextReader::Step PlainTextReader::TakeFrom(CountingByteSource& source, uint64_t base) {
  const uint64_t start = source.Offset();
  at_.offset = base + start;
  RepCode code = NoChar;
  RepCode low = NoChar;
  int consumed = 0;
  int invalidReference = 0;
  int decoded = 0;
  if constexpr (kReferences) {
    decoded = DecodeReferenceWide(*ncr_, source, code, low, consumed, invalidReference);
  } else {
    decoded = utf8_ != nullptr ? utf8_->DecodeWide(source, code, low, consumed)
                               : decoder_.DecodeChar(source, code, consumed);
  }
  const int length = static_cast<int>(source.Offset() - start);
  // Bytes taken without a character mean that the input ends inside one. The text ends here even
  // if the handler agrees to go on.
  if (decoded == 0) {
    if (length > 0) {
      const TextProblem problem{TextProblem::Kind::IncompleteInput, at_, 0, length,
                                source.ByteAt(start)};
      if (!handler_.OnProblem(problem)) return Stop();
    }
    return Step::End;
  }
  if (code == NoChar) {
    const TextProblem problem{TextProblem::Kind::InvalidInput, at_, 0, length,
                              source.ByteAt(start)};
    return handler_.OnProblem(problem) ? Step::Next : Stop();
  }
  if (kReferences && invalidReference > 0) {
    // Only its "&" was taken: going on, the reference is kept as the text it is.
    TextProblem problem{TextProblem::Kind::InvalidInput, at_, 0, invalidReference, '&'};
    problem.keptAsText = true;
    if (!handler_.OnProblem(problem)) return Stop();
  }
  // A leading mark is dropped, but UTF-8 to UTF-8 keeps its bytes as they are, as iconv does.
  if (code == kByteOrderMark && at_.offset == 0 && !(utf8_ != nullptr && output_.Utf8Target())) {
    return Step::Next;
  }
  // Put clears its held letter before anything that can fail, so there is none left to write here
  // and Stop is not needed.
  if (!output_.Put(code, at_)) return Step::Stop;
  // The second half of a wide character shares the position of the first, and the pair counts as
  // one column.
  if (low != NoChar && !output_.Put(low, at_)) return Step::Stop;
  if (code == kLineFeed) {
    ++at_.line;
    at_.column = 1;
  } else {
    ++at_.column;
  }
  return Step::Next;
}

// Returns false as soon as the handler refuses to go on, without calling Finish; output written up
// to then stays in the sink.
bool ConvertPlainText(CharsetCodec& decoder, CharsetId sourceCharset, ByteSource& source,
                      TextOutput& output, TextProblemHandler& handler) {
  CountingByteSource counted(source);
  PlainTextReader reader(decoder, sourceCharset, output, handler);
  reader.Begin();
  while (counted.AtEnd() == 0) {
    const PlainTextReader::Step step = reader.Take(counted, 0);
    if (step == PlainTextReader::Step::Stop) return false;
    if (step == PlainTextReader::Step::End) break;
  }
  return output.Finish();
}

}  // namespace lorvex
