/*
 * Converts a paragraph's text to the target charset while remembering which text node each
 * character came from. Add splits the text into atoms, Convert cuts the atoms into groups of one
 * charset and one caps setting, and ConvertGroup rebuilds the bytes that a group's decoder reads
 * and passes each decoded character through the encoder into a CharacterSink. The atoms and the
 * pending break are shared between the calls, so the order is Begin, then Add and Break as the
 * document has them, then Convert.
 */
#include "office/package_text.h"

#include "charset/charset_table.h"
#include "charset/run_loop.h"
#include "lorvex.h"
#include "rtf/windows_code_pages.h"
#include "stream/mem_byte_source.h"

namespace lorvex {

namespace {

// How the text of a charset reaches its decoder.
enum class InputForm { Units, LegacyBytes, Utf8Bytes };
// How an encoder's output becomes characters again.
enum SinkMode { kUnits, kCp1252Bytes, kUtf8Bytes };

// Unicode text is read by the composite decoder, which takes precomposed letters and combining
// marks alike (a Windows-1258 font's text was stored as Unicode with combining tone marks).
int DecodingCharset(int charset) {
  return charset == LORVEX_UNICODE || charset == LORVEX_WINCP_1258 || charset == LORVEX_UTF8
             ? LORVEX_UNI_COMP
             : charset;
}

InputForm InputFormOf(int charset) {
  // Expects a charset that DecodingCharset has already mapped, so Unicode, UTF-8 and Windows-1258
  // arrive as UNI-COMP. A charset the table lacks is read as UTF-8 bytes.
  if (charset == LORVEX_UNI_COMP) return InputForm::Units;
  const CharsetInfo* info = FindCharset(charset);
  if (info != nullptr && (info->family == CharsetFamily::Byte || info->family == CharsetFamily::LetterMark)) {
    return InputForm::LegacyBytes;
  }
  return InputForm::Utf8Bytes;
}

// A document's text is Unicode whatever the target: Unicode targets as characters (composed,
// or with combining marks for UNI-COMP and Windows-1258), the others as the characters of
// their bytes.
int EncodingCharset(int target) {
  if (target == LORVEX_UTF8) return LORVEX_UNICODE;
  if (target == LORVEX_WINCP_1258) return LORVEX_UNI_COMP;
  return target;
}

int SinkModeOf(int target) {
  if (target == LORVEX_UNICODE || target == LORVEX_UTF8 || target == LORVEX_UNI_COMP ||
      target == LORVEX_WINCP_1258) {
    return kUnits;
  }
  // Must agree with EncodingCharset. UVIQR output is already UTF-8, and mapping its bytes one by
  // one as Windows-1252 would encode them twice.
  return target == LORVEX_UVIQR ? kUtf8Bytes : kCp1252Bytes;
}

// Collects an encoder's output as UTF-8 characters.
class CharacterSink final : public ByteSink {
 public:
  explicit CharacterSink(int mode) : mode_(mode) {}
  // Needed before the first Put, since out_ starts null. ConvertGroup calls it again for each
  // character, because the next one may belong to another node.
  void Into(std::string* out) { out_ = out; }
  int PutByte(int byte) override {
    const uint8_t b = static_cast<uint8_t>(byte);
    if (mode_ == kUtf8Bytes) {
      out_->push_back(static_cast<char>(b));
    } else if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
      // XML has no such characters: a symbol font's form of the byte.
      AppendUtf8(*out_, 0xF000 + b);
    } else {
      AppendUtf8(*out_, b < 0x80 ? b : Cp1252High[b - 0x80]);
    }
    return 1;
  }
  int PutUnit16(int unit) override {
    const char32_t u = static_cast<char32_t>(unit & 0xFFFF);
    // A high surrogate is held until its low half arrives: D83D followed by DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200, which is U+1F600.
    if (u >= 0xD800 && u < 0xDC00) {
      high_ = u;
      return 1;
    }
    if (u >= 0xDC00 && u < 0xE000 && high_ != 0) {
      AppendUtf8(*out_, 0x10000 + ((high_ - 0xD800) << 10) + (u - 0xDC00));
    } else {
      AppendUtf8(*out_, u);
    }
    high_ = 0;
    return 1;
  }
  int PutString(const char* text, int length) override {
    for (int i = 0; length < 0 ? text[i] != '\0' : i < length; ++i) PutByte(text[i]);
    return 1;
  }
  int IsGood() override { return 1; }
  int Close() override { return 1; }

 private:
  int mode_;
  std::string* out_ = nullptr;
  char32_t high_ = 0;
};

bool Representable(char32_t c, InputForm form) {
  switch (form) {
    case InputForm::Units:
      // The decoder's input units have 16 bits, so characters above U+FFFF and lone surrogates
      // cannot be handed to it.
      return c <= 0xFFFF && (c < 0xD800 || c >= 0xE000);
    case InputForm::LegacyBytes:
      return LegacyByteOf(c) >= 0;
    case InputForm::Utf8Bytes:
      return true;
  }
  return false;
}

}  // namespace

int LegacyByteOf(char32_t c) {
  // Reverses the sink's mapping of bytes to characters: U+00E2 is its own byte 0xE2, U+F0E2 gives
  // 0xE2 by its low byte, and U+2019 is found in the table as 0x92.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  if (c >= 0xF000 && c <= 0xF0FF) return static_cast<int>(c & 0xFF);
  for (int i = 0; i < 128; ++i) {
    if (Cp1252High[i] == c) return 0x80 + i;
  }
  // A code point from U+0080 to U+009F that the table does not hold stands for the byte of the
  // same value.
  return c >= 0x80 && c < 0xA0 ? static_cast<int>(c) : -1;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    // A stray continuation byte, or a sequence cut short by the end of the text, costs one byte
    // only, so decoding picks up again at the next byte.
    if (length == 0 || i + length > text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask drops the length bits of the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) |
    // 0x29 gives U+00E9.
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<size_t>(length);
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

PackageText::PackageText(CodecSet& codecs, int targetCharset)
    : codecs_(codecs), targetCharset_(targetCharset), sinkMode_(SinkModeOf(targetCharset)) {
  encoder_ = codecs_.GetCodec(EncodingCharset(targetCharset));
  // The UNI-COMP codec is asked for even when the target is another charset, because text in
  // Unicode fonts is decoded by it.
  ready_ = encoder_ != nullptr && codecs_.GetCodec(LORVEX_UNI_COMP) != nullptr;
}

CharsetCodec* PackageText::DecoderFor(int charset) { return codecs_.GetCodec(DecodingCharset(charset)); }

void PackageText::Begin() {
  atoms_.clear();
  pendingBreak_ = false;
}

void PackageText::Add(size_t node, std::string_view utf8, int charset, bool caps) {
  // Text without a decoder is kept as it is. ConvertGroup relies on this when it dereferences the
  // decoder unchecked.
  if (charset != kKeepText && DecoderFor(charset) == nullptr) charset = kKeepText;
  for (char32_t c : DecodeUtf8(utf8)) {
    atoms_.push_back({static_cast<uint32_t>(node), c, static_cast<int16_t>(charset),
                      static_cast<uint8_t>(caps), static_cast<uint8_t>(pendingBreak_)});
    // The break marks only the first character after it. An empty text leaves the break pending
    // for the next piece.
    pendingBreak_ = false;
  }
}

void PackageText::Break() { pendingBreak_ = true; }

bool PackageText::Convert(std::vector<std::string>& text) {
  for (const Atom& atom : atoms_) {
    if (atom.node >= text.size()) text.resize(atom.node + 1);
  }
  size_t i = 0;
  while (i < atoms_.size()) {
    const Atom& first = atoms_[i];
    const InputForm form =
        first.charset == kKeepText ? InputForm::Utf8Bytes : InputFormOf(DecodingCharset(first.charset));
    // A character the decoder cannot take is copied unchanged and also ends the group before it,
    // so letters on either side of it do not join.
    if (first.charset == kKeepText || !Representable(first.c, form)) {
      AppendUtf8(text[first.node], first.c);
      ++i;
      continue;
    }
    size_t last = i + 1;
    while (last < atoms_.size() && !atoms_[last].breakBefore &&
           atoms_[last].charset == first.charset && atoms_[last].caps == first.caps &&
           Representable(atoms_[last].c, form)) {
      ++last;
    }
    ConvertGroup(i, last, text);
    i = last;
  }
  atoms_.clear();
  return true;
}

void PackageText::ConvertGroup(size_t first, size_t last, std::vector<std::string>& text) {
  const int decoding = DecodingCharset(atoms_[first].charset);
  const InputForm form = InputFormOf(decoding);
  input_.clear();
  atomAt_.clear();
  for (size_t i = first; i < last; ++i) {
    const char32_t c = atoms_[i].c;
    const uint32_t index = static_cast<uint32_t>(i);
    if (form == InputForm::Units) {
      input_.push_back(static_cast<uint8_t>(c & 0xFF));
      input_.push_back(static_cast<uint8_t>(c >> 8));
      // atomAt_ stays parallel to input_, one entry per byte: U+1EA1 goes in as A1 1E, low byte
      // first, with its index stored twice.
      atomAt_.insert(atomAt_.end(), 2, index);
    } else if (form == InputForm::LegacyBytes) {
      input_.push_back(static_cast<uint8_t>(LegacyByteOf(c)));
      atomAt_.push_back(index);
    } else {
      std::string bytes;
      AppendUtf8(bytes, c);
      input_.insert(input_.end(), bytes.begin(), bytes.end());
      atomAt_.insert(atomAt_.end(), bytes.size(), index);
    }
  }
  CharsetCodec& decoder = *DecoderFor(decoding);
  CodecSettings settings;
  settings.ToUpper = atoms_[first].caps;
  const RunTransform transform(settings);
  CharacterSink sink(sinkMode_);
  MemByteSource source(input_.data(), static_cast<int>(input_.size()));
  decoder.BeginDecode();
  encoder_->BeginEncode();
  const int total = static_cast<int>(input_.size());
  while (!source.AtEnd()) {
    // The offset is taken before decoding, so it names the character's first byte. A letter in
    // node 3 whose tone mark is in node 4 is written to node 3, and node 4 gets nothing for the
    // mark.
    const int at = total - source.Remaining();
    RepCode code = NoChar;
    int consumed = 0;
    if (!decoder.DecodeChar(source, code, consumed)) break;
    if (code == NoChar) continue;
    sink.Into(&text[atoms_[atomAt_[static_cast<size_t>(at)]].node]);
    int written = 0;
    encoder_->EncodeChar(sink, transform.Apply(code), written);
  }
}

std::string PackageText::ConvertWhole(std::string_view utf8, int charset) {
  if (charset == kKeepText) return std::string(utf8);
  std::vector<std::string> text(1);
  // Reuses the paragraph's atoms, so calling this between Begin and Convert would lose the text
  // gathered so far.
  Begin();
  Add(0, utf8, charset, false);
  Convert(text);
  return text[0];
}

}  // namespace lorvex
