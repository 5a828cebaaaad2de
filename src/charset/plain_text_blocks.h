// Plain-text conversion of an input taken in whole blocks. The bulk of each block goes through
// the codecs' direct loop over plain pointers; a character that needs more (one to report, a
// mark that may compose, a surrogate, a byte order mark) goes through PlainTextReader, as do
// the last bytes of a block, which may hold a cut character that the next block completes. The
// output, the problems and their positions are those of ConvertPlainText.
#ifndef LORVEX_CHARSET_PLAIN_TEXT_BLOCKS_H_
#define LORVEX_CHARSET_PLAIN_TEXT_BLOCKS_H_

#include <cstddef>

#include "charset/charset_codec.h"
#include "charset/plain_text.h"
#include "stream/block_source.h"
#include "stream/buffered_byte_sink.h"

namespace lorvex {

constexpr size_t kTextBlockSize = size_t{1} << 16;

// Whether ConvertPlainTextBlocks can read with decoder: a decoder that keeps no state between
// characters and looks no further ahead than a block's margin (the classes of the direct
// loops). Any other reads its input through ConvertPlainText.
bool DecodesInBlocks(const CharsetCodec& decoder);

// Decodes all of source as ConvertPlainText does, blockSize bytes at a time (any size from 1;
// small ones are for tests). output must write to sink. False when the handler said stop; what
// was converted before is in sink. Requires: DecodesInBlocks(decoder).
bool ConvertPlainTextBlocks(CharsetCodec& decoder, CharsetId sourceCharset, BlockSource& source,
                            TextOutput& output, BufferedByteSink& sink, TextProblemHandler& handler,
                            size_t blockSize = kTextBlockSize);

}  // namespace lorvex

#endif  // LORVEX_CHARSET_PLAIN_TEXT_BLOCKS_H_
