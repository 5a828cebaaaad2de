/*
 * Checks DetectPlainText on raw bytes without markup. One Vietnamese letter is re-encoded by
 * Encoded into the charsets of the table and must be recognised again; further tests cover the
 * candidate ranking, byte order marks, text that should get no charset, and samples that end
 * inside a character.
 */
#include "detect/plain_text_detector.h"

#include <gtest/gtest.h>

#include <string>

#include "charset/codec_set.h"
#include "lorvex.h"
#include "testing/codec_runs.h"

namespace lorvex {
namespace {

// A short letter, a few hundred bytes in most charsets: well under the benchmark's samples.
const char kLetter[] =
    "Kính gửi các bạn, hôm nay chúng tôi xin thông báo về việc tổ chức hội nghị của công ty. "
    "Trong những năm gần đây, kinh tế của đất nước đã phát triển rất nhanh và đời sống người "
    "dân được cải thiện. Mọi ý kiến xin gửi về phòng hành chính trước ngày mười lăm tháng sáu.\n";

// Goes through the internal codes: the UTF-8 codec decodes the letter, then the target codec
// writes those codes. The codec set is new for each call, so no codec state carries over between
// charsets.
std::string Encoded(int charset) {
  CodecSet codecs;
  const testing::Decoded text = testing::DecodeRun(*codecs.GetCodec(LORVEX_UTF8), kLetter);
  return testing::EncodeRun(*codecs.GetCodec(charset), text.codes);
}

PlainTextDetection Detect(const std::string& bytes) {
  return DetectPlainText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(PlainTextDetectorTest, NamesEveryCharsetOfAVietnameseLetter) {
  // Walks the charset table itself, so a charset added there is tested here without an edit.
  for (const CharsetInfo& info : kCharsetTable) {
    SCOPED_TRACE(info.name);
    const PlainTextDetection d = Detect(Encoded(info.id));
    // UVIQR is written as plain VIQR, and is read back as that.
    const int expected = info.id == LORVEX_UVIQR ? LORVEX_VIQR : info.id;
    EXPECT_EQ(d.verdict, PlainTextVerdict::Charset);
    EXPECT_EQ(d.charset, expected);
  }
}

TEST(PlainTextDetectorTest, RanksTheCandidatesItScored) {
  const PlainTextDetection d = Detect(Encoded(LORVEX_VNI));
  // Fatal on mismatch, as the first candidate is read next. Equal totals are allowed further down
  // the ranking.
  ASSERT_GE(d.candidateCount, 9);
  EXPECT_EQ(d.candidates[0].charset, LORVEX_VNI);
  EXPECT_EQ(d.candidates[0].faults, 0u);
  for (int i = 1; i < d.candidateCount; ++i) {
    EXPECT_GE(d.candidates[i - 1].total, d.candidates[i].total);
  }
}

TEST(PlainTextDetectorTest, ByteOrderMarksDecideAlone) {
  const PlainTextDetection utf8 = Detect("\xEF\xBB\xBFhello");
  EXPECT_EQ(utf8.charset, LORVEX_UTF8);
  EXPECT_TRUE(utf8.byteOrderMark);
  // The length is passed because the text holds zero bytes: two for the mark and two for each
  // letter make 6.
  const PlainTextDetection utf16 = Detect(std::string("\xFF\xFEh\0i\0", 6));
  EXPECT_EQ(utf16.charset, LORVEX_UNICODE);
  // No candidates means that the mark settled the charset before scoring.
  EXPECT_EQ(utf16.candidateCount, 0);
}

TEST(PlainTextDetectorTest, IsNotSureOfTextThatDoesNotReadAsVietnamese) {
  struct Case {
    const char* name;
    std::string bytes;
    PlainTextVerdict verdict;
  };
  std::string noise;
  uint32_t state = 12345;
  for (int i = 0; i < 800; ++i) {
    state = state * 1103515245u + 12345u;
    // Yields bytes from 0x80 to 0xFF: the cast keeps the low eight bits and 0x80 sets the top one.
    // The first state is 3554416254, which gives 0xDC. The fixed seed and the unsigned wraparound
    // make the noise the same in each run.
    noise += static_cast<char>(0x80 | (state >> 16));
    if (i % 5 == 4) noise += ' ';
  }
  const Case cases[] = {
      {"english", "The quick brown fox jumps over the lazy dog, again and again.\n",
       PlainTextVerdict::Ascii},
      {"unmarked_vietnamese", "Viet Nam la mot dat nuoc xinh dep.\n", PlainTextVerdict::Ascii},
      {"empty", "", PlainTextVerdict::Ascii},
      {"french_latin1",
       "Le ch\xE2teau est tr\xE8s \xE9lev\xE9, o\xF9 l'on voit la mer et les for\xEAts de "
       "l'\xEEle. \xC0 c\xF4t\xE9, une \xE9glise g\xF4thique.\n",
       PlainTextVerdict::Unknown},
      {"noise", noise, PlainTextVerdict::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlainTextDetection d = Detect(c.bytes);
    EXPECT_EQ(d.verdict, c.verdict);
    EXPECT_EQ(d.charset, kNoCharset);
  }
}

TEST(PlainTextDetectorTest, ACharacterCutAtTheSampleEndIsNoFault) {
  const std::string letter = Encoded(LORVEX_UTF8);
  // Cut inside the three bytes of "ữ"; and text longer than the sample, cut where it falls.
  const size_t at = letter.find("\xE1\xBB\xAF");
  // Without this stop, npos + 2 would wrap to 1 and the next line would test a single byte.
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(Detect(letter.substr(0, at + 2)).charset, LORVEX_UTF8);
  std::string longText;
  while (longText.size() <= kPlainTextSampleBytes) longText += letter;
  EXPECT_EQ(Detect(longText).charset, LORVEX_UTF8);
}

}  // namespace
}  // namespace lorvex
