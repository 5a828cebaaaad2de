// The text of an office document converted by the library's codecs. A word processor stores the
// bytes typed through a legacy Vietnamese keyboard as characters: each byte as its Windows-1252
// character, or as U+F000 + byte in a symbol font. A paragraph's text is gathered piece by piece
// (a piece is part of a text node, in one font) and converted at once, so that a letter and its
// tone mark in two runs of the same charset join; each converted character goes to the text
// node where its first byte was.
#ifndef LORVEX_OFFICE_PACKAGE_TEXT_H_
#define LORVEX_OFFICE_PACKAGE_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charset/charset_codec.h"
#include "charset/codec_set.h"

namespace lorvex {

// A piece whose text is left as it is (a Unicode or symbol font).
constexpr int kKeepText = -1;

// The byte a legacy keyboard's character stands for, or -1 when the character is no such byte.
int LegacyByteOf(char32_t c);

// UTF-8 to code points and back; an invalid byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);

class PackageText final {
 public:
  // The codecs of the conversion to target; Ready() is false when one cannot be had.
  PackageText(CodecSet& codecs, int targetCharset);
  bool Ready() const { return ready_; }

  // Starts the pieces of a paragraph.
  void Begin();
  // Text of node set in a font whose text is in charset (a charset id, or kKeepText); caps:
  // the font has capital letters only.
  void Add(size_t node, std::string_view utf8, int charset, bool caps);
  // What lies between the pieces before and after is no text (a tab, a break, a field).
  void Break();
  // Appends each node's converted text to text[node] (text grows to fit the nodes).
  bool Convert(std::vector<std::string>& text);

  // A whole text in one charset, such as a document property; kKeepText leaves it.
  std::string ConvertWhole(std::string_view utf8, int charset);

 private:
  struct Atom {
    uint32_t node;
    char32_t c;
    int16_t charset;
    uint8_t caps;
    uint8_t breakBefore;
  };
  CharsetCodec* DecoderFor(int charset);
  // Converts atoms [first, last), all of one charset and caps, into the nodes' text.
  void ConvertGroup(size_t first, size_t last, std::vector<std::string>& text);

  CodecSet& codecs_;
  CharsetCodec* encoder_ = nullptr;
  int targetCharset_;
  int sinkMode_ = 0;
  bool ready_ = false;
  bool pendingBreak_ = false;
  std::vector<Atom> atoms_;
  std::vector<uint8_t> input_;      // a group's bytes or 16-bit units
  std::vector<uint32_t> atomAt_;    // per input byte, the atom it came from
};

}  // namespace lorvex

#endif  // LORVEX_OFFICE_PACKAGE_TEXT_H_
