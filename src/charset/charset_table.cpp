#include "charset/charset_table.h"

#include <iterator>
#include <new>
#include <utility>

#include "charset/codec_set.h"
#include "charset/codecs/hex_escape_codec.h"
#include "charset/codecs/letter_mark_codec.h"
#include "charset/codecs/ncr_dec_codec.h"
#include "charset/codecs/ncr_hex_codec.h"
#include "charset/codecs/single_byte_codec.h"
#include "charset/codecs/ucs2_codec.h"
#include "charset/codecs/uni_comp_codec.h"
#include "charset/codecs/utf8_codec.h"
#include "charset/codecs/uviqr_codec.h"
#include "charset/codecs/viqr_codec.h"
#include "charset/tables/code_tables.h"
#include "charset/tables/single_byte_exceptions.h"
#include "lorvex.h"

namespace lorvex {
namespace {

// Destructor and deallocation are spelled out because Ucs2Codec, a base class too, has no
// virtual destructor: the instance is always destroyed as the exact class it was made as.
template <class T>
void Destroy(CharsetCodec* codec) {
  T* instance = static_cast<T*>(codec);
  instance->~T();
  ::operator delete(instance);
}

// Arguments are forwarded: the VIQR codec keeps references to members of the set.
template <class T, class... Args>
bool Make(CodecSlot& slot, Args&&... args) {
  T* codec = new (std::nothrow) T(std::forward<Args>(args)...);
  if (codec == nullptr) return false;
  slot = {codec, &Destroy<T>};
  return true;
}

// The codecs whose constructors sort and index their tables are made once per process (a local
// static, initialized by the first thread that needs it) and copied into each set: a copy costs
// a few hundred bytes of copying instead of the sorting, and starts as a new codec does.
template <class T>
bool MakeUnitCodec(CodecSet&, CodecSlot& slot) {
  static const T prototype(Repertoire);
  return Make<T>(slot, prototype);
}

bool MakeUniComp(CodecSet&, CodecSlot& slot) {
  static const UniCompCodec prototype(Repertoire, UniCompTable);
  return Make<UniCompCodec>(slot, prototype);
}

bool MakeCp1258(CodecSet&, CodecSlot& slot) {
  static const LetterMarkCodec prototype(Cp1258Table.data(), Cp1258AltTable.data());
  return Make<LetterMarkCodec>(slot, prototype);
}

bool MakeViqr(CodecSet& set, CodecSlot& slot) {
  return Make<ViqrCodec>(slot, ViqrTable, set.Settings(), set.GuardPatterns(), set.Vowels());
}

// UVIQR does not own its parts: they live in the slots of VIQR and UTF-8. A part that was made
// stays in its slot even when this request fails.
bool MakeUviqr(CodecSet& set, CodecSlot& slot) {
  CharsetCodec* viqr = set.GetCodec(LORVEX_VIQR);
  CharsetCodec* utf8 = set.GetCodec(LORVEX_UTF8);
  if (viqr == nullptr || utf8 == nullptr) return false;
  return Make<UviqrCodec>(slot, static_cast<ViqrCodec*>(viqr), utf8);
}

// The k-th table of SingleByteTables, kSingleByteSharedBytes and kSingleByteDecodeOnlyBytes.
template <int k>
bool MakeSingleByte(CodecSet&, CodecSlot& slot) {
  static_assert(k >= 0 && k < kSingleByteCharsets);
  static const SingleByteCodec prototype(&SingleByteTables[k * kRepertoireSize],
                                         kSingleByteSharedBytes[k], kSingleByteDecodeOnlyBytes[k]);
  return Make<SingleByteCodec>(slot, prototype);
}

// The k-th table of DoubleByteTables.
template <int k>
bool MakeDoubleByte(CodecSet&, CodecSlot& slot) {
  static_assert(k >= 0 && k < kDoubleByteCharsets);
  static const LetterMarkCodec prototype(&DoubleByteTables[k * kRepertoireSize]);
  return Make<LetterMarkCodec>(slot, prototype);
}

constexpr FontTable kNoFonts{nullptr, 0};
constexpr FontTable kUnicodeFonts{UnicodeFonts, kUnicodeFontsCount};
constexpr FontTable kVietUnicodeFonts{VietUnicodeFonts, kVietUnicodeFontsCount};
// The RTF character set of Vietnamese (Windows-1258) text.
constexpr int kVietnameseFcharset = 163;

using F = CharsetFamily;

}  // namespace

// clang-format off
constexpr CharsetInfo kCharsetTable[kCharsetCount] = {
    // id, name, aliases, description,
    //   family, codec, fonts, \fcharset, joins across formatting
    {LORVEX_UNICODE, "UNICODE", "UCS-2,UCS2,UTF-16LE,UTF16LE,UTF-16,UTF16", "UTF-16LE units",
     F::UnicodeForm, &MakeUnitCodec<Ucs2Codec>, kUnicodeFonts, 0, false},
    {LORVEX_UTF8, "UTF-8", "UTF8", "UTF-8 bytes",
     F::UnicodeForm, &MakeUnitCodec<Utf8Codec>, kUnicodeFonts, 0, false},
    {LORVEX_NCR_DEC, "NCR-DEC", "NCR,NCRDEC", "ASCII with &#decimal; references",
     F::UnicodeForm, &MakeUnitCodec<NcrDecCodec>, kUnicodeFonts, 0, false},
    {LORVEX_NCR_HEX, "NCR-HEX", "NCRHEX", "ASCII with &#xhex; references",
     F::UnicodeForm, &MakeUnitCodec<NcrHexCodec>, kUnicodeFonts, 0, false},
    {LORVEX_UNI_COMP, "UNI-COMP", "UNICOMP,UNICODE-COMPOSITE", "UTF-16LE, tone marks combining",
     F::UnicodeForm, &MakeUniComp, kVietUnicodeFonts, kVietnameseFcharset, true},
    {LORVEX_WINCP_1258, "WINCP-1258", "CP1258,WINDOWS-1258,WIN1258", "Windows-1258 bytes",
     F::Windows1258, &MakeCp1258, kVietUnicodeFonts, kVietnameseFcharset, false},
    {LORVEX_HEX_ESCAPE, "HEX-ESCAPE", "BACKSLASH-X", "Latin-1 with \\xHHHH escapes",
     F::UnicodeForm, &MakeUnitCodec<HexEscapeCodec>, kUnicodeFonts, 0, false},
    {LORVEX_VIQR, "VIQR", "", "7-bit letters followed by mark characters",
     F::Viqr, &MakeViqr, kUnicodeFonts, 0, true},
    {LORVEX_UVIQR, "UVIQR", "", "VIQR mixed with UTF-8",
     F::Viqr, &MakeUviqr, kNoFonts, 0, false},
    {LORVEX_TCVN3, "TCVN3", "ABC,TCVN-3", "one byte per character",
     F::Byte, &MakeSingleByte<0>, {Tcvn3Fonts, kTcvn3FontsCount}, 0, false},
    {LORVEX_VPS, "VPS", "", "one byte per character",
     F::Byte, &MakeSingleByte<1>, {VpsFonts, kVpsFontsCount}, 0, false},
    {LORVEX_VISCII, "VISCII", "", "one byte per character",
     F::Byte, &MakeSingleByte<2>, {VisciiFonts, kVisciiFontsCount}, 0, false},
    {LORVEX_BKHCM1, "BKHCM1", "", "one byte per character",
     F::Byte, &MakeSingleByte<3>, {Bkhcm1Fonts, kBkhcm1FontsCount}, 0, false},
    {LORVEX_VIETWARE_F, "VIETWARE-F", "VIETWAREF", "one byte per character",
     F::Byte, &MakeSingleByte<4>, kNoFonts, 0, false},
    {LORVEX_VNI, "VNI", "", "letter byte + tone-mark byte",
     F::LetterMark, &MakeDoubleByte<0>, {VniFonts, kVniFontsCount}, 0, true},
    {LORVEX_BKHCM2, "BKHCM2", "", "letter byte + tone-mark byte",
     F::LetterMark, &MakeDoubleByte<1>, {Bkhcm2Fonts, kBkhcm2FontsCount}, 0, true},
    {LORVEX_VIETWARE_X, "VIETWARE-X", "VIETWAREX", "letter byte + tone-mark byte",
     F::LetterMark, &MakeDoubleByte<2>, {VietwareXFonts, kVietwareXFontsCount}, 0, true},
};
// clang-format on

namespace {

// Every charset id of lorvex.h, each once.
constexpr CharsetId kHeaderIds[] = {
    LORVEX_UNICODE,    LORVEX_UTF8,       LORVEX_NCR_DEC, LORVEX_NCR_HEX,    LORVEX_UNI_COMP,
    LORVEX_WINCP_1258, LORVEX_HEX_ESCAPE, LORVEX_VIQR,    LORVEX_UVIQR,      LORVEX_TCVN3,
    LORVEX_VPS,        LORVEX_VISCII,     LORVEX_BKHCM1,  LORVEX_VIETWARE_F, LORVEX_VNI,
    LORVEX_BKHCM2,     LORVEX_VIETWARE_X};

constexpr bool InIdOrder() {
  for (int i = 1; i < kCharsetCount; ++i) {
    if (kCharsetTable[i - 1].id >= kCharsetTable[i].id) return false;
  }
  return true;
}

constexpr bool HasRowForEveryHeaderId() {
  for (CharsetId id : kHeaderIds) {
    int rows = 0;
    for (const CharsetInfo& row : kCharsetTable) rows += row.id == id ? 1 : 0;
    if (rows != 1) return false;
  }
  return true;
}

static_assert(std::size(kHeaderIds) == kCharsetCount, "one row per charset id of lorvex.h");
static_assert(InIdOrder(), "rows in id order");
static_assert(HasRowForEveryHeaderId(), "every charset id of lorvex.h has exactly one row");

constexpr CharsetId kHighestId = LORVEX_VIETWARE_X;

// Row position per id from 0 to kHighestId, -1 where there is no charset.
constexpr auto kSlotOfId = [] {
  struct {
    signed char slot[kHighestId + 1];
  } map{};
  for (auto& s : map.slot) s = -1;
  for (int i = 0; i < kCharsetCount; ++i)
    map.slot[kCharsetTable[i].id] = static_cast<signed char>(i);
  return map;
}();

}  // namespace

int CharsetSlot(CharsetId id) { return id >= 0 && id <= kHighestId ? kSlotOfId.slot[id] : -1; }

const CharsetInfo* FindCharset(CharsetId id) {
  const int slot = CharsetSlot(id);
  return slot < 0 ? nullptr : &kCharsetTable[slot];
}

}  // namespace lorvex
