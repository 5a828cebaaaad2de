#include "charset/codec_set.h"

#include <iterator>
#include <new>
#include <utility>

#include "charset/codecs/cp1258_codec.h"
#include "charset/codecs/double_byte_codec.h"
#include "charset/codecs/hex_escape_codec.h"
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

namespace lorvex {
namespace {

// Slot of id, or -1 for an invalid id.
int SlotOf(CharsetId id) {
  for (int slot = 0; slot < kCharsetCount; ++slot) {
    if (kCharsetIds[slot] == id) return slot;
  }
  return -1;
}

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

// The URL and e-mail patterns after which VIQR text is taken literally up to white space.
const char* const kGuardPatterns[] = {"://", "@", "mailto:", "email:", "news:"};
constexpr char kViqrVowels[] = "AEIOUYaeiouy";

}  // namespace

CodecSet::CodecSet() : slots_{}, settings_{} {
  guardPatterns_.Init(kGuardPatterns, static_cast<int>(std::size(kGuardPatterns)));
  vowels_.fill(0);
  for (const char* v = kViqrVowels; *v != 0; ++v) vowels_[static_cast<uint8_t>(*v)] = 1;
}

CodecSet::~CodecSet() {
  for (CodecSlot& slot : slots_) {
    if (slot.codec != nullptr) slot.destroy(slot.codec);
    slot = {};
  }
}

CharsetCodec* CodecSet::GetCodec(CharsetId id) {
  const int index = SlotOf(id);
  if (index < 0) return nullptr;
  CodecSlot& slot = slots_[index];
  if (slot.codec == nullptr && !Create(id, slot)) return nullptr;
  return slot.codec;
}

bool CodecSet::Create(CharsetId id, CodecSlot& slot) {
  switch (id) {
    case 0:
      return Make<Ucs2Codec>(slot, Repertoire);
    case 1:
      return Make<Utf8Codec>(slot, Repertoire);
    case 2:
      return Make<NcrDecCodec>(slot, Repertoire);
    case 3:
      return Make<NcrHexCodec>(slot, Repertoire);
    case 4:
      return Make<UniCompCodec>(slot, Repertoire, UniCompTable);
    case 6:
      return Make<HexEscapeCodec>(slot, Repertoire);

    case 5:
      return Make<Cp1258Codec>(slot, Cp1258Table.data(), Cp1258AltTable.data());
    case 10:
      return Make<ViqrCodec>(slot, ViqrTable, settings_, guardPatterns_, vowels_);
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
      return Make<SingleByteCodec>(slot, &SingleByteTables[(id - 20) * kRepertoireSize],
                                   kSingleByteSharedBytes[id - 20]);
    case 40:
    case 41:
    case 42:
      return Make<DoubleByteCodec>(slot, &DoubleByteTables[(id - 40) * kRepertoireSize]);
    case 11: {
      // UVIQR does not own its parts: they live in the slots of VIQR and UTF-8. A part that
      // was made stays in its slot even when this request fails.
      CharsetCodec* viqr = GetCodec(10);
      CharsetCodec* utf8 = GetCodec(1);
      if (viqr == nullptr || utf8 == nullptr) return false;
      return Make<UviqrCodec>(slot, static_cast<ViqrCodec*>(viqr), utf8);
    }

    default:
      return false;
  }
}

}  // namespace lorvex
