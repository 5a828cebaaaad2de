// The tables the fused loops read against the codecs they are built from: every unit's bytes
// as the encoder writes the code the UTF-8 decoder reads the unit as, and every byte's UTF-8 as
// the decoder reads it and the UTF-8 encoder writes it.
#include "charset/codecs/unit_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/charset_table.h"
#include "charset/codec_set.h"
#include "charset/codecs/letter_mark_codec.h"
#include "charset/codecs/single_byte_codec.h"
#include "charset/codecs/utf8_codec.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using testing::VectorByteSink;
using testing::VectorByteSource;

// The bytes of a form: first byte low, second high or 0.
std::vector<uint8_t> FormBytes(uint16_t form) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(form)};
  if (form > 0xFF) bytes.push_back(static_cast<uint8_t>(form >> 8));
  return bytes;
}

std::vector<uint8_t> ShortFormBytes(const ShortForm& form) {
  return std::vector<uint8_t>(form.bytes, form.bytes + form.length);
}

// Each byte charset's codec, its table of unit forms, its UTF-8 forms and their count.
struct ByteCodec {
  CharsetId id;
  CharsetCodec* codec;
  const UnitForms* unitBytes;
  const ShortForm* utf8Forms;
};

std::vector<ByteCodec> ByteCodecs(CodecSet& codecs) {
  std::vector<ByteCodec> all;
  for (const CharsetInfo& info : kCharsetTable) {
    CharsetCodec* codec = codecs.GetCodec(info.id);
    if (auto* single = dynamic_cast<SingleByteCodec*>(codec)) {
      all.push_back({info.id, codec, &single->UnitBytes(), single->Utf8Forms()});
    } else if (auto* letterMark = dynamic_cast<LetterMarkCodec*>(codec)) {
      all.push_back({info.id, codec, &letterMark->UnitBytes(), letterMark->Utf8Forms()});
    }
  }
  return all;
}

TEST(UnitFormsTest, EveryUnitTakesTheBytesItsEncoderWrites) {
  CodecSet codecs;
  const Utf8Codec utf8(Repertoire);
  const std::vector<ByteCodec> byteCodecs = ByteCodecs(codecs);
  ASSERT_EQ(byteCodecs.size(), 9u);
  for (const ByteCodec& c : byteCodecs) {
    SCOPED_TRACE("charset " + std::to_string(c.id));
    ASSERT_TRUE(c.unitBytes->UsableFor(Repertoire));
    EXPECT_FALSE(c.unitBytes->UsableFor(nullptr));
    for (int unit = 0; unit <= 0xFFFF; ++unit) {
      VectorByteSink sink;
      int written = 0;
      c.codec->EncodeChar(sink, utf8.LookUp(static_cast<uint16_t>(unit)), written);
      const std::vector<uint8_t> want(sink.bytes().begin(), sink.bytes().end());
      ASSERT_EQ(FormBytes(c.unitBytes->Find(static_cast<uint16_t>(unit))), want) << unit;
    }
  }
}

TEST(UnitFormsTest, EveryByteTakesTheUtf8OfWhatItDecodesTo) {
  CodecSet codecs;
  Utf8Codec utf8(Repertoire);
  for (const ByteCodec& c : ByteCodecs(codecs)) {
    SCOPED_TRACE("charset " + std::to_string(c.id));
    for (int b = 0; b < 256; ++b) {
      // A zero byte after it: no byte pairs with a zero byte.
      VectorByteSource source(std::vector<uint8_t>{static_cast<uint8_t>(b), 0});
      RepCode code = NoChar;
      int consumed = 0;
      ASSERT_EQ(c.codec->DecodeChar(source, code, consumed), 1);
      std::vector<uint8_t> want;
      if (code != NoChar) {
        VectorByteSink sink;
        int written = 0;
        utf8.EncodeChar(sink, code, written);
        want.assign(sink.bytes().begin(), sink.bytes().end());
      }
      ASSERT_EQ(ShortFormBytes(c.utf8Forms[b]), want) << b;
    }
  }
}

// A table built for an encoder whose forms do not fit it is never taken.
TEST(UnitFormsTest, AnEncoderOfLongerFormsLeavesTheTableUnusable) {
  Utf8Codec utf8(Repertoire);
  UnitForms forms;
  forms.Build(utf8, Repertoire);
  EXPECT_FALSE(forms.UsableFor(Repertoire));
}

}  // namespace
}  // namespace lorvex
