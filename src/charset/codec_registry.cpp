#include "charset/codec_registry.h"

#include <new>

#include "charset/codecs/hex_escape_codec.h"
#include "charset/codecs/ncr_dec_codec.h"
#include "charset/codecs/ncr_hex_codec.h"
#include "charset/codecs/ucs2_codec.h"
#include "charset/codecs/uni_comp_codec.h"
#include "charset/codecs/utf8_codec.h"
#include "charset/tables/code_tables.h"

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

template <class T, class... Args>
bool Make(CodecSlot& slot, Args... args) {
  T* codec = new (std::nothrow) T(args...);
  if (codec == nullptr) return false;
  slot = {codec, &Destroy<T>};
  return true;
}

}  // namespace

CodecRegistry::CodecRegistry() : slots_{}, settings_{} {}

CodecRegistry::~CodecRegistry() {
  for (CodecSlot& slot : slots_) {
    if (slot.codec != nullptr) slot.destroy(slot.codec);
    slot = {};
  }
}

CharsetCodec* CodecRegistry::GetCodec(CharsetId id) {
  const int index = SlotOf(id);
  if (index < 0) return nullptr;
  CodecSlot& slot = slots_[index];
  if (slot.codec == nullptr && !Create(id, slot)) return nullptr;
  return slot.codec;
}

bool CodecRegistry::Create(CharsetId id, CodecSlot& slot) {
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

    // ---- Table and VIQR codecs --------------------------------------------------------------
    // Windows-1258 (Cp1258Table, Cp1258AltTable), VIQR (ViqrTable, settings_), the one-byte
    // charsets (&SingleByteTables[(id - 20) * kRepertoireSize]) and the letter-plus-mark
    // charsets (&DoubleByteTables[(id - 40) * kRepertoireSize]) are not built yet.
    case 5:
    case 10:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 40:
    case 41:
    case 42:
      return false;
    case 11: {
      // UVIQR does not own its parts: they live in the slots of VIQR and UTF-8. A part that
      // was made stays in its slot even when this request fails.
      CharsetCodec* viqr = GetCodec(10);
      CharsetCodec* utf8 = GetCodec(1);
      if (viqr == nullptr || utf8 == nullptr) return false;
      return false;  // the UVIQR codec over static_cast<ViqrCodec*>(viqr), utf8 is not built yet
    }
    // ---- End of table and VIQR codecs -------------------------------------------------------

    default:
      return false;
  }
}

void CodecRegistry::GetCodecSettings(CodecSettings& out) const { out = settings_; }

void CodecRegistry::SetCodecSettings(const CodecSettings& settings) { settings_ = settings; }

namespace {

// Constructed at load, before any export can run; destroyed at unload, freeing the codecs.
CodecRegistry gRegistry;

}  // namespace

CodecRegistry& Registry() { return gRegistry; }

}  // namespace lorvex
