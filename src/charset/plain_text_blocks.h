// Plain-text conversion of an input taken in whole blocks. The bulk of each block goes through
// the codecs' direct loop over plain pointers; a character that needs more (one to report, a
// mark that may compose, a surrogate, a byte order mark) goes through PlainTextReader, as do
// the last bytes of a block, which may hold a cut character that the next block completes. The
// output, the problems and their positions are those of ConvertPlainText.
#ifndef LORVEX_CHARSET_PLAIN_TEXT_BLOCKS_H_
#define LORVEX_CHARSET_PLAIN_TEXT_BLOCKS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "charset/charset_codec.h"
#include "charset/plain_text.h"
#include "stream/block_source.h"
#include "stream/buffered_byte_sink.h"

namespace lorvex {

constexpr size_t kTextBlockSize = size_t{1} << 16;

// Whether PlainTextBlocks can read with decoder: a decoder that keeps no state between
// characters and looks no further ahead than a block's margin (the classes of the direct
// loops). Any other reads its input through ConvertPlainText.
bool DecodesInBlocks(const CharsetCodec& decoder);

// Converts inputs read in blocks as ConvertPlainText converts them; made once for a pair of
// codecs and used for each input in turn.
class PlainTextBlocks final {
 public:
  // All references stay the caller's and must outlive this object; output must write to sink.
  // Requires: DecodesInBlocks(decoder).
  PlainTextBlocks(CharsetCodec& decoder, CharsetId sourceCharset, TextOutput& output,
                  BufferedByteSink& sink, TextProblemHandler& handler);

  // Decodes all of source, blockSize bytes at a time (any size from 1; small ones are for
  // tests). False when the handler said stop; what was converted before is in sink.
  bool Convert(BlockSource& source, size_t blockSize = kTextBlockSize);

  // The types of the direct loops.
  // What a byte that is a character by itself, whatever byte follows, becomes in the target:
  // the encoder's bytes for its character, where Put would only encode it.
  struct alignas(8) ByteForm {
    uint8_t bytes[4];
    uint8_t length;  // 0: the byte goes through the codecs
    uint8_t letter;  // 1: its character is a letter, which a mark after it may change
  };
  // The cursors of a direct run and the position of its next character.
  struct SpanRun {
    const uint8_t* in;
    uint8_t* out;
    uint64_t line;
    uint64_t column;
    // For UTF-8 input, the bytes of each ASCII character but a line feed in the target when
    // they are the character's byte (1) or the byte and a zero byte (2); 0 for other targets.
    int asciiWidth;
  };
  using SpanLoopFn = void (*)(CharsetCodec&, CharsetCodec&, const uint8_t*, const ByteForm*,
                              SpanRun&, const uint8_t*, uint8_t*);

 private:
  // What SpanRun::asciiWidth says for the forms of a UTF-8 decoder.
  int AsciiWidth() const;
  // Whether the character at next is one that the direct loop takes.
  bool NextPasses(const uint8_t* next);

  CharsetCodec& decoder_;
  TextOutput& output_;
  BufferedByteSink& sink_;
  PlainTextReader reader_;
  SpanLoopFn spanLoop_ = nullptr;  // null where the codecs have no direct loop
  int asciiWidth_ = 0;
  std::vector<ByteForm> forms_;  // by byte or by 16-bit unit, as the decoder reads
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_PLAIN_TEXT_BLOCKS_H_
