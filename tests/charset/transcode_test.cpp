/*
 * Drives the transcoding run loop from outside and checks what it writes, what it reads and which
 * codec calls it makes. A test feeds a byte source through a decoder and an encoder, often one
 * UCS-2 codec in both roles, and compares what reaches the sink. Two small codecs make the loop's
 * own behaviour visible: one logs the order of calls, the other changes the settings in the middle
 * of a run. The last two tests run pairs of registry codecs twice, directly and behind a
 * forwarding wrapper, and need the same bytes, stream positions and status from both.
 */
#include "charset/transcode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/codec_set.h"
#include "charset/codecs/ucs2_codec.h"
#include "charset/codecs/utf8_codec.h"
#include "charset/tables/code_tables.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"
#include "testing/codec_runs.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using testing::Bytes;
using testing::UnitBytes;
using testing::VectorByteSink;
using testing::VectorByteSource;

// Turns a row of the repertoire into its code. The index is not checked, which lets a test name
// R(213), one past the last row.
constexpr RepCode R(int index) { return RepBase + index; }

// Sets just the three transform flags; the other settings keep their defaults.
CodecSettings Flags(bool upper, bool lower, bool strip) {
  CodecSettings settings;
  settings.ToUpper = upper;
  settings.ToLower = lower;
  settings.StripAccents = strip;
  return settings;
}

// The same codec reads and writes, so any difference between input and output units comes from the
// transforms alone. Units outside the repertoire, such as 0x4E00, travel through as plain codes.
std::vector<uint16_t> RunUnits(const CodecSettings& settings, std::vector<uint16_t> units) {
  Ucs2Codec codec(Repertoire);
  VectorByteSource source(UnitBytes(units));
  VectorByteSink sink;
  TranscodeRun(codec, codec, source, sink, settings);
  return sink.Units();
}

struct TransformCase {
  const char* name;
  CodecSettings settings;
  std::vector<uint16_t> input;
  std::vector<uint16_t> output;
};

// With both case flags set, lower case wins: 0x00CA becomes 0x00EA, and 0x00EA stays. Stripping
// combines with a case flag: 0x1EF1 loses its horn and dot and is raised, which gives 0x0055.
// Stripping alone keeps the case, so 0x0110 becomes 0x0044.
const TransformCase kTransformCases[] = {
    {"no_flags", Flags(false, false, false), {0x1EA5, 0x1EA4, 0x4E00}, {0x1EA5, 0x1EA4, 0x4E00}},
    {"upper", Flags(true, false, false), {0x1EA5, 0x0111, 0x007A}, {0x1EA4, 0x0110, 0x005A}},
    {"lower", Flags(false, true, false), {0x1EA4, 0x0110, 0x005A}, {0x1EA5, 0x0111, 0x007A}},
    {"lower_wins_over_upper", Flags(true, true, false), {0x00EA, 0x00CA}, {0x00EA, 0x00EA}},
    {"strip", Flags(false, false, true), {0x0110, 0x1EF1, 0x20AC}, {0x0044, 0x0075, 0x20AC}},
    {"strip_and_upper", Flags(true, false, true), {0x1EF1}, {0x0055}},
    {"strip_and_lower", Flags(false, true, true), {0x1EA4}, {0x0061}},
    // The Windows-1252 characters and every character outside the repertoire keep their case.
    {"upper_leaves_others",
     Flags(true, false, false),
     {0x00FF, 0x0161, 0x0153, 0x017E},
     {0x00FF, 0x0161, 0x0153, 0x017E}},
    {"lower_leaves_others",
     Flags(false, true, false),
     {0x0178, 0x0160, 0x0152, 0x00C6},
     {0x0178, 0x0160, 0x0152, 0x00C6}},
};

TEST(TranscodeRunTest, AppliesTheTransformsOfTheFlags) {
  for (const TransformCase& c : kTransformCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunUnits(c.settings, c.input), c.output);
  }
}

// Calls the three transform functions directly, at the edges of the ranges they treat differently.
// A letter's two cases sit in neighbouring rows, upper case on the even one: R(15) goes up to
// R(14), while R(14) is its own upper case.
TEST(TranscodeRunTest, TransformsChangeOnlyRepertoireLettersAtTheBoundaries) {
  struct Case {
    RepCode code, upper, lower, strip;
  };
  // Rows 0 to 185 are letters and change; rows 186 to 212 and codes outside the repertoire must
  // come back untouched, NoChar included. Stripping R(15) gives R(1), the bare letter in the same
  // case.
  const Case kCases[] = {
      {R(0), R(0), R(1), R(0)},          // A
      {R(15), R(14), R(15), R(1)},       // ấ
      {R(184), R(184), R(185), R(184)},  // Z
      {R(185), R(184), R(185), R(185)},  // z, the last letter
      {R(186), R(186), R(186), R(186)},  // €, the first Windows-1252 character
      {R(195), R(195), R(195), R(195)},  // Š
      {R(212), R(212), R(212), R(212)},  // Ÿ, the last row
      {R(213), R(213), R(213), R(213)},  // past the repertoire
      {0, 0, 0, 0},
      {0x61, 0x61, 0x61, 0x61},  // a plain "a" is no repertoire code
      {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      {NoChar, NoChar, NoChar, NoChar},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(RepToUpper(c.code), c.upper);
    EXPECT_EQ(RepToLower(c.code), c.lower);
    EXPECT_EQ(RepStripAccents(c.code), c.strip);
  }
}

TEST(TranscodeRunTest, NoCharWritesNothingAndACutOffSequenceEndsTheRun) {
  CodecSet registry;
  CharsetCodec& utf8 = *registry.GetCodec(1);
  CharsetCodec& ucs2 = *registry.GetCodec(0);
  // 0xC3 is a lead without its continuation and gives NoChar, then 0x41 is read as a letter. The
  // four bytes from 0xF0 each give NoChar, and 0x62 is a letter again. 0xE1 0xBA lacks its third
  // byte, so the decoder returns 0 and the run ends, leaving the two units 0x41 and 0x62.
  VectorByteSource source(Bytes{0xC3, 0x41, 0xF0, 0x9F, 0x98, 0x80, 0x62, 0xE1, 0xBA});
  VectorByteSink sink;
  TranscodeRun(utf8, ucs2, source, sink, CodecSettings{});
  EXPECT_EQ(sink.Units(), (std::vector<uint16_t>{0x41, 0x62}));
}

// Records the calls it gets; decodes one byte per character, encodes one byte per code.
class SpyCodec final : public CharsetCodec {
 public:
  explicit SpyCodec(std::string& log) : log_(log) {}
  void BeginDecode() override { log_ += "BeginDecode "; }
  void BeginEncode() override { log_ += "BeginEncode "; }
  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) override {
    uint8_t b = 0;
    // Returning before the log entry keeps the final, empty read out of the log, so there is one
    // "Decode" for each byte delivered.
    if (source.GetByte(b) == 0) return 0;
    consumed = 1;
    code = b;
    log_ += "Decode ";
    return 1;
  }
  int EncodeChar(ByteSink& sink, RepCode code, int& written) override {
    // The count and the log entry come before the write, so an attempt the sink refuses is still
    // logged.
    written = 1;
    log_ += "Encode ";
    return sink.PutByte(code);
  }

 private:
  // Refers to the test's string, which must outlive the codec and is read after the run.
  std::string& log_;
};

// One object plays both roles, so the log shows the order across decoder and encoder. Both Begin
// calls must come even when there is nothing to decode.
TEST(TranscodeRunTest, BeginsDecodeThenEncodeAlsoForAnEmptySourceAndOneInstance) {
  std::string log;
  SpyCodec codec(log);
  VectorByteSource empty(Bytes{});
  VectorByteSink sink;
  TranscodeRun(codec, codec, empty, sink, CodecSettings{});
  EXPECT_EQ(log, "BeginDecode BeginEncode ");
  EXPECT_TRUE(sink.bytes().empty());
}

TEST(TranscodeRunTest, ARefusedWriteDoesNotStopTheRun) {
  std::string log;
  SpyCodec codec(log);
  VectorByteSource source(Bytes{'a', 'b', 'c'});
  // Room for one byte: 'a' is stored, 'b' and 'c' are refused. The loop must still read and encode
  // all three, so the source ends at position 3 while IsGood drops to 0.
  VectorByteSink sink(1);
  TranscodeRun(codec, codec, source, sink, CodecSettings{});
  EXPECT_EQ(log, "BeginDecode BeginEncode Decode Encode Decode Encode Decode Encode ");
  EXPECT_EQ(source.Position(), 3u);
  EXPECT_EQ(sink.bytes(), Bytes{'a'});
  EXPECT_EQ(sink.IsGood(), 0);
}

// Turns ToUpper on in the settings record after the first character it encodes.
class UpperAfterFirstCodec final : public CharsetCodec {
 public:
  explicit UpperAfterFirstCodec(CodecSettings& settings) : settings_(settings) {}
  void BeginDecode() override {}
  void BeginEncode() override {}
  // Needed only to complete the interface, since this codec serves as an encoder; returning 0
  // would end a run at once.
  int DecodeChar(ByteSource&, RepCode&, int&) override { return 0; }
  int EncodeChar(ByteSink& sink, RepCode code, int& written) override {
    // The code at hand was transformed before this call, so the change can show from the next
    // character on.
    settings_.ToUpper = 1;
    written = 2;
    // The code must be a repertoire code, since a plain code would give an index outside the
    // table. The test sends just the letter a, which arrives as R(1) or, once raised, as R(0).
    return sink.PutUnit16(Repertoire[code - RepBase]);
  }

 private:
  // Must be the very record passed to TranscodeRun, or the change would not reach the loop.
  CodecSettings& settings_;
};

// The first 'a' is written while ToUpper is off and the next two after it is on, hence a, A, A. A
// loop that read the flags once at the start would give three small letters.
TEST(TranscodeRunTest, ReadsTheFlagsAnewForEveryCharacter) {
  CodecSettings settings;
  UpperAfterFirstCodec encoder(settings);
  Ucs2Codec decoder(Repertoire);
  VectorByteSource source(UnitBytes({'a', 'a', 'a'}));
  VectorByteSink sink;
  TranscodeRun(decoder, encoder, source, sink, settings);
  EXPECT_EQ(sink.Units(), (std::vector<uint16_t>{'a', 'A', 'A'}));
}

TEST(TranscodeRunTest, WithoutSettingsTheDefaultsApply) {
  Ucs2Codec codec(Repertoire);
  VectorByteSource source(UnitBytes({0x1EA5}));
  VectorByteSink sink;
  TranscodeRun(codec, codec, source, sink);
  EXPECT_EQ(sink.Units(), std::vector<uint16_t>{0x1EA5});
}

// Passes every call on to another codec: a class of its own, which the run loop can only reach
// through the virtual operations.
class ForwardingCodec final : public CharsetCodec {
 public:
  // The inner codec must outlive the wrapper. Results and output arguments pass through unchanged,
  // so a difference between two runs can only come from how the loop calls the codec.
  explicit ForwardingCodec(CharsetCodec& inner) : inner_(inner) {}
  void BeginDecode() override { inner_.BeginDecode(); }
  void BeginEncode() override { inner_.BeginEncode(); }
  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) override {
    return inner_.DecodeChar(source, code, consumed);
  }
  int EncodeChar(ByteSink& sink, RepCode code, int& written) override {
    return inner_.EncodeChar(sink, code, written);
  }

 private:
  CharsetCodec& inner_;
};

// Every repertoire character and a few plain codes in a charset, then bytes that no charset
// reads as a whole character (a lone mark, a cut-off UTF-8 lead, a stray continuation).
Bytes MixedInput(CharsetCodec& codec) {
  std::vector<RepCode> codes;
  for (int i = 0; i < kRepertoireSize; ++i) codes.push_back(R(i));
  // 0xC1 is given as a plain code although the repertoire has a row for that character, R(2), so
  // the encoders also meet a code that their own decoding would not produce.
  for (RepCode plain : {0x21, 0x7E, 0xC1, 0x4E2D}) codes.push_back(plain);
  Bytes input = testing::EncodeAll(codec, codes);
  // Seven bytes is an odd number, so in UCS-2 the last byte is half a unit; in UTF-8 it is a lead
  // with nothing after it. Either way the run must end on an incomplete character.
  for (uint8_t b : {0xD9, 0x41, 0x80, 0xFF, 0x00, 0x61, 0xC3}) input.push_back(b);
  return input;
}

TEST(TranscodeRunTest, GivesTheSameOutputWhateverTheCodecClasses) {
  CodecSet registry;
  const CharsetId ids[] = {0, 1, 2, 4, 5, 10, 20, 22, 40};
  const CodecSettings settingsCases[] = {Flags(false, false, false), Flags(true, false, true)};
  for (CharsetId from : ids) {
    for (CharsetId to : ids) {
      CharsetCodec& decoder = *registry.GetCodec(from);
      CharsetCodec& encoder = *registry.GetCodec(to);
      // The wrappers refer to the same codec objects that the direct run has just used, so the
      // second run relies on the Begin calls to clear what the first one left behind.
      ForwardingCodec forwardDecoder(decoder);
      ForwardingCodec forwardEncoder(encoder);
      const Bytes input = MixedInput(decoder);
      for (const CodecSettings& settings : settingsCases) {
        // With 40 bytes the sink starts refusing partway, and both runs must agree on which later
        // writes still land.
        for (size_t capacity : {VectorByteSink::kUnlimited, size_t{40}}) {
          SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + " upper " +
                       std::to_string(settings.ToUpper) + " capacity " + std::to_string(capacity));
          VectorByteSource source(input);
          VectorByteSink sink(capacity);
          TranscodeRun(decoder, encoder, source, sink, settings);
          VectorByteSource forwardSource(input);
          VectorByteSink forwardSink(capacity);
          TranscodeRun(forwardDecoder, forwardEncoder, forwardSource, forwardSink, settings);
          EXPECT_EQ(sink.bytes(), forwardSink.bytes());
          EXPECT_EQ(sink.IsGood(), forwardSink.IsGood());
          EXPECT_EQ(source.Position(), forwardSource.Position());
        }
      }
    }
  }
}

// Over the memory streams the run calls the streams of the common codecs directly; the codecs
// reached through their virtual operations see the same streams only through the interfaces.
TEST(TranscodeRunTest, GivesTheSameOutputOverMemoryStreamsWhateverTheCodecClasses) {
  CodecSet registry;
  const CharsetId ids[] = {0, 1, 2, 4, 5, 10, 20, 22, 40};
  for (CharsetId from : ids) {
    for (CharsetId to : ids) {
      CharsetCodec& decoder = *registry.GetCodec(from);
      CharsetCodec& encoder = *registry.GetCodec(to);
      ForwardingCodec forwardDecoder(decoder);
      ForwardingCodec forwardEncoder(encoder);
      // Zero bytes after the text: the NUL-terminated rows need a zero unit within the buffer.
      Bytes input = MixedInput(decoder);
      // Taken before the zero bytes are added, so a counted run stops at the end of the text and
      // never sees them.
      const int textLength = static_cast<int>(input.size());
      // In UCS-2 the first zero completes the unit begun by the final 0xC3 and the next two form
      // the zero unit.
      input.insert(input.end(), 4, 0);
      // Counted, and up to the zero byte of the input's tail; a sink with room for all, for
      // some (an odd count, so that a 16-bit unit can straddle the end) and for nothing.
      for (int length : {textLength, -1}) {
        for (int capacity : {4 * static_cast<int>(input.size()), 41, 0}) {
          SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + " length " +
                       std::to_string(length) + " capacity " + std::to_string(capacity));
          Bytes in = input;
          // One byte more than the sink is told of, so there is real storage even for capacity 0.
          // The 0xEE fill and the comparison of whole buffers also reveal a byte that only one of
          // the runs touched.
          Bytes out(static_cast<size_t>(capacity) + 1, 0xEE);
          MemByteSource source(in.data(), length);
          MemByteSink sink(out.data(), capacity);
          TranscodeRun(decoder, encoder, source, sink, Flags(false, false, false));
          Bytes forwardIn = input;
          Bytes forwardOut(out.size(), 0xEE);
          MemByteSource forwardSource(forwardIn.data(), length);
          MemByteSink forwardSink(forwardOut.data(), capacity);
          TranscodeRun(forwardDecoder, forwardEncoder, forwardSource, forwardSink,
                       Flags(false, false, false));
          EXPECT_EQ(out, forwardOut);
          EXPECT_EQ(sink.RequiredSize(), forwardSink.RequiredSize());
          EXPECT_EQ(sink.IsGood(), forwardSink.IsGood());
          EXPECT_EQ(source.Remaining(), forwardSource.Remaining());
          EXPECT_EQ(source.AtEnd(), forwardSource.AtEnd());
        }
      }
    }
  }
}

}  // namespace
}  // namespace lorvex
