/*
 * Builds pseudo-random Vietnamese text from a fixed pool of words, as plain UTF-8 or as an RTF
 * document in TCVN3 bytes. The Paragraph template draws sentences and passes word indexes and
 * ASCII pieces to an emitter, so both outputs follow the same grammar. The RTF emitter also
 * records the bare text in TCVN3 and UTF-8 beside the markup. Word indexes run through the
 * syllables first and then the capitalised words, an order the caller's word forms must share. The
 * draws come from one generator in sequence, so adding or moving one changes what follows.
 */
#include "text_generator.h"

namespace lorvex_bench {
namespace {

// Common syllables of running Vietnamese text, every tone and vowel of the language among them.
const char* const kSyllables[] = {
    "và",    "của",    "có",   "là",     "người",   "không",  "một",    "những", "được", "trong",
    "cho",   "đã",     "với",  "các",    "này",     "năm",    "để",     "ra",    "khi",  "cũng",
    "đến",   "nhiều",  "thì",  "đó",     "như",     "nước",   "việt",   "nam",   "về",   "sẽ",
    "chúng", "tôi",    "bạn",  "học",    "sinh",    "làm",    "việc",   "thời",  "gian", "nhà",
    "đất",   "trường", "lớp",  "quốc",   "gia",     "phát",   "triển",  "kinh",  "tế",   "xã",
    "hội",   "văn",    "hóa",  "lịch",   "sử",      "tiếng",  "nói",    "chữ",   "viết", "bảng",
    "điện",  "thoại",  "máy",  "tính",   "mạng",    "thông",  "tin",    "dữ",    "liệu", "đường",
    "phố",   "chợ",    "bến",  "thuyền", "sông",    "núi",    "rừng",   "biển",  "trời", "mưa",
    "nắng",  "gió",    "bão",  "lụt",    "mùa",     "xuân",   "hạ",     "thu",   "đông", "sáng",
    "trưa",  "chiều",  "tối",  "đêm",    "ngày",    "tháng",  "tuần",   "giờ",   "phút", "giây",
    "cơm",   "phở",    "bún",  "bánh",   "mì",      "chè",    "cà",     "phê",   "trà",  "sữa",
    "rượu",  "ăn",     "uống", "ngủ",    "đi",      "chạy",   "nhảy",   "hát",   "múa",  "vẽ",
    "đọc",   "nghe",   "nhìn", "thấy",   "biết",    "hiểu",   "nghĩ",   "muốn",  "cần",  "phải",
    "nên",   "hãy",    "đừng", "chưa",   "rồi",     "đang",   "vẫn",    "còn",   "mới",  "cũ",
    "đẹp",   "xấu",    "tốt",  "giỏi",   "khỏe",    "yếu",    "mạnh",   "nhanh", "chậm", "xa",
    "gần",   "cao",    "thấp", "dài",    "ngắn",    "rộng",   "hẹp",    "nặng",  "nhẹ",  "nóng",
    "lạnh",  "ấm",     "mát",  "khuyến", "nghiêng", "huyễn",  "thưởng", "ưỡn",   "ổn",   "ủy",
    "ỷ",     "ễnh",    "ương", "quyết",  "định",    "nguyễn", "trần",   "lê",    "phạm", "hoàng",
    "huỳnh", "phan",   "vũ",   "võ",     "đặng",    "bùi",    "đỗ",     "hồ",    "ngô",  "dương",
    "lý",    "ở",      "ạ",    "ợ",      "ự",       "ỵ",      "ộ",      "ậ",
};

// Sentence starters and names; capitals only where every legacy charset of the benchmark has
// them (no capital with a tone mark: TCVN3 writes those in an all-capitals font).
const char* const kCapitalized[] = {
    "Chúng", "Người", "Trong", "Những", "Một", "Các",  "Khi",    "Năm",  "Ông", "Tôi",
    "Đây",   "Hôm",   "Theo",  "Nhưng", "Sau", "Việt", "Nam",    "Hà",   "Nội", "Huế",
    "Sài",   "Gòn",   "Đà",    "Nẵng",  "Cần", "Thơ",  "Nguyễn", "Trần", "Lê",  "Đông",
};

// Also the index of the first capitalised word in WordsUtf8(), so kSyllableCount + n means entry n
// of kCapitalized.
constexpr uint32_t kSyllableCount = sizeof kSyllables / sizeof kSyllables[0];
constexpr uint32_t kCapitalizedCount = sizeof kCapitalized / sizeof kCapitalized[0];

// Types paragraphs into an emitter: Word(index into WordsUtf8()), Text(ASCII), ParagraphEnd().
template <class Emitter>
void Paragraph(Random& random, Emitter& emit) {
  // Below(5) gives 0..4, so a paragraph has 2 to 6 sentences. Each has a capitalised word and then
  // 6 to 18 more.
  const uint32_t sentences = 2 + random.Below(5);
  for (uint32_t s = 0; s < sentences; ++s) {
    if (s > 0) emit.Text(" ");
    emit.Word(kSyllableCount + random.Below(kCapitalizedCount));
    const uint32_t words = 6 + random.Below(13);
    for (uint32_t w = 0; w < words; ++w) {
      // One draw decides both separator and word: 0..3 puts a comma before a syllable, 96..98
      // gives a capitalised word and 99 a year from 1900 to 2025. The test for 99 must come first,
      // or the >= 96 branch would take it.
      const uint32_t pick = random.Below(100);
      if (pick < 4) {
        emit.Text(", ");
      } else {
        emit.Text(" ");
      }
      if (pick == 99) {
        emit.Text(std::to_string(1900 + random.Below(126)).c_str());
      } else if (pick >= 96) {
        emit.Word(kSyllableCount + random.Below(kCapitalizedCount));
      } else {
        emit.Word(random.Below(kSyllableCount));
      }
    }
    emit.Text(random.Below(10) == 0 ? "?" : ".");
  }
  emit.ParagraphEnd();
}

struct PlainEmitter {
  std::string& out;
  void Word(uint32_t index) { out += WordsUtf8()[index]; }
  void Text(const char* text) { out += text; }
  void ParagraphEnd() { out += '\n'; }
};

constexpr char kHex[] = "0123456789abcdef";

// Writes the document's body; text bytes above 0x7F as \'hh, a formatting group every few
// words, a line break after a control word once a line is long, as word processors do.
class RtfEmitter {
 public:
  RtfEmitter(GeneratedDocument& doc, const WordForms& tcvn3, Random& random)
      : doc_(doc), tcvn3_(tcvn3), random_(random) {}

  void Word(uint32_t index) {
    // A new group opens only when none is open, so groups do not nest; about one word in six
    // starts one. The random draw is skipped inside a group.
    if (groupWords_ == 0 && random_.Below(6) == 0) {
      static const char* const kGroups[] = {"{\\b", "{\\i", "{\\ul", "{\\cf2", "{\\b\\i"};
      Control(kGroups[random_.Below(5)]);
      groupWords_ = 1 + random_.Below(3);
    }
    const std::string& form = tcvn3_.forms[index];
    for (char c : form) TextByte(static_cast<uint8_t>(c));
    // The bare texts grow in step with the markup, so they hold the same words that a converter
    // finds in the document.
    doc_.textTcvn3 += form;
    doc_.textUtf8 += WordsUtf8()[index];
    // Closes the group after its last word: a count of 2 drops to 1 after the first word and to 0
    // after the second, which writes the brace.
    if (groupWords_ > 0 && --groupWords_ == 0) Raw("}");
  }
  void Text(const char* text) {
    // The text must be ASCII, because the same bytes are appended to both the TCVN3 and the UTF-8
    // copy.
    for (const char* p = text; *p != '\0'; ++p) TextByte(static_cast<uint8_t>(*p));
    doc_.textTcvn3 += text;
    doc_.textUtf8 += text;
  }
  void ParagraphEnd() {
    // A paragraph may end while a group still has words to go; closing it here keeps the braces
    // balanced and the formatting inside the paragraph.
    if (groupWords_ > 0) {
      Raw("}");
      groupWords_ = 0;
    }
    Raw("\\par\n");
    line_ = 0;
    doc_.textTcvn3 += '\n';
    doc_.textUtf8 += '\n';
  }

  // A control word (or several) that the next text must be delimited from.
  void Control(const char* words) {
    Raw(words);
    // The space or line break ends the control word. Without it, "{\b" followed by "cho" would be
    // read as the unknown word \bcho.
    if (line_ > 200) {
      Raw("\n");
      line_ = 0;
    } else {
      Raw(" ");
    }
  }
  void Raw(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) doc_.rtf += *p;
    line_ += static_cast<int>(std::char_traits<char>::length(text));
  }

 private:
  void TextByte(uint8_t b) {
    // A high byte becomes four characters, so 0xE9 is written as \'e9 from its upper half 14 and
    // lower half 9. That keeps the whole RTF file in ASCII.
    if (b >= 0x80) {
      doc_.rtf += "\\'";
      doc_.rtf += kHex[b >> 4];
      doc_.rtf += kHex[b & 0xF];
      line_ += 4;
    } else {
      // These three characters are RTF syntax and need a backslash to count as text.
      if (b == '\\' || b == '{' || b == '}') doc_.rtf += '\\';
      doc_.rtf += static_cast<char>(b);
      ++line_;
    }
  }

  GeneratedDocument& doc_;
  const WordForms& tcvn3_;
  Random& random_;
  // Words still to come in the open group; 0 means no group is open.
  uint32_t groupWords_ = 0;
  int line_ = 0;
};

// Writes 32 lines of 64 random bytes, 4096 hex digits in all, straight into the markup. The bare
// texts get nothing, as a picture holds no text.
void Picture(Random& random, std::string& rtf) {
  rtf += "{\\*\\shppict{\\pict\\picw1270\\pich847\\picwgoal720\\pichgoal480\\pngblip\n";
  for (int line = 0; line < 32; ++line) {
    for (int i = 0; i < 64; ++i) {
      const uint32_t b = random.Below(256);
      rtf += kHex[b >> 4];
      rtf += kHex[b & 0xF];
    }
    rtf += '\n';
  }
  rtf += "}}\n";
}

}  // namespace

uint64_t Random::Next() {
  // Unsigned arithmetic wraps modulo 2^64, which keeps the sequence the same on every platform.
  // Only this addition changes the state; the steps below just mix the result.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

const std::vector<std::string>& WordsUtf8() {
  // Built once at the first call and kept until the program ends, so references to it stay valid.
  static const std::vector<std::string> words = [] {
    std::vector<std::string> all(std::begin(kSyllables), std::end(kSyllables));
    all.insert(all.end(), std::begin(kCapitalized), std::end(kCapitalized));
    return all;
  }();
  return words;
}

std::string PlainTextUtf8(size_t size, uint64_t seed) {
  Random random(seed);
  std::string out;
  // The text ends with the paragraph that reaches size, so it can run over by part of one. At most
  // 6 sentences of 19 words fit well within the 4096 spare bytes, and the string need not grow.
  out.reserve(size + 4096);
  PlainEmitter emit{out};
  while (out.size() < size) Paragraph(random, emit);
  return out;
}

GeneratedDocument Tcvn3Document(size_t size, uint64_t seed, const WordForms& tcvn3) {
  Random random(seed);
  GeneratedDocument doc;
  doc.rtf.reserve(size + 65536);
  doc.rtf +=
      "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deflang1066"
      "{\\fonttbl{\\f0\\fswiss\\fcharset0 .VnTime;}{\\f1\\fswiss\\fcharset0 .VnTimeH;}"
      "{\\f2\\froman\\fcharset0 .VnArial;}{\\f3\\fnil\\fcharset2 Symbol;}}\n"
      "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;}\n"
      "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\f1\\fs32\\b heading 1;}}\n";
  RtfEmitter emit(doc, tcvn3, random);
  emit.Raw("{\\info{\\title ");
  emit.Word(0);
  emit.Word(1);
  emit.Raw("}{\\author ");
  emit.Word(kSyllableCount + 26);
  emit.Raw("}}\n\\paperw11906\\paperh16838\\margl1701\\margr1134\\margt1134\\margb1134\n");
  // Word also recorded the title and author, which belong to the document's properties and not to
  // its body, so both texts start again from empty here.
  doc.textTcvn3.clear();
  doc.textUtf8.clear();
  // Size is measured on the markup, not the text. Headings come before paragraphs 0, 20, 40 and so
  // on, pictures before 49, 99 and so on.
  for (int paragraph = 0; doc.rtf.size() < size; ++paragraph) {
    if (paragraph % 50 == 49) Picture(random, doc.rtf);
    if (paragraph % 20 == 0) {
      emit.Control("\\pard\\plain\\s1\\qc\\f1\\fs32\\b");
      const uint32_t words = 3 + random.Below(5);
      for (uint32_t w = 0; w < words; ++w) {
        if (w > 0) emit.Text(" ");
        emit.Word(random.Below(kSyllableCount));
      }
      emit.ParagraphEnd();
    }
    // \pard\plain resets what a heading may have set before the body's own style and font follow;
    // without it the heading's format would carry over.
    emit.Control("\\pard\\plain\\s0\\qj\\f0\\fs24\\lang1066");
    Paragraph(random, emit);
  }
  // Closes the outermost group that the header opened with {\rtf1.
  doc.rtf += "}\n";
  return doc;
}

}  // namespace lorvex_bench
