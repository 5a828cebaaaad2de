// The process-wide registry: one codec instance per charset id, created on first request and
// owned until the library is unloaded, and the current CodecSettings.
#ifndef LORVEX_CHARSET_CODEC_REGISTRY_H_
#define LORVEX_CHARSET_CODEC_REGISTRY_H_

#include "charset/charset_codec.h"
#include "charset/codec_settings.h"

namespace lorvex {

class CodecRegistry final {
 public:
  CodecRegistry();
  ~CodecRegistry();
  CodecRegistry(const CodecRegistry&) = delete;
  CodecRegistry& operator=(const CodecRegistry&) = delete;

  // The one instance for id, or null for an invalid id or when it cannot be created.
  CharsetCodec* GetCodec(CharsetId id);
  void GetCodecSettings(CodecSettings& out) const;
  void SetCodecSettings(const CodecSettings& settings);
  const CodecSettings& Settings() const { return settings_; }

 private:
  CodecSettings settings_;
};

// The registry of this process: constructed when the library is loaded, destroyed at unload.
CodecRegistry& Registry();

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODEC_REGISTRY_H_
