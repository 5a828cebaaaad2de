#include "charset/codecs/uviqr_codec.h"

namespace lorvex {
namespace {

constexpr uint8_t kFirstLeadByte = 0xC0;
constexpr uint8_t kLastLeadByte = 0xFD;

}  // namespace

void UviqrCodec::BeginDecode() {
  utf8_->BeginDecode();
  viqr_->BeginDecode();
}

void UviqrCodec::BeginEncode() {
  utf8_->BeginEncode();
  viqr_->BeginEncode();
}

int UviqrCodec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  consumed = 0;
  uint8_t b;
  if (!source.PeekByte(b)) return 0;
  if (b >= kFirstLeadByte && b <= kLastLeadByte) {
    // A word interrupted by a UTF-8 character starts afresh, and cautiously: a mark right
    // after it is more likely punctuation.
    viqr_->BeginDecode();
    viqr_->SetCautious();
    return utf8_->DecodeChar(source, code, consumed);
  }
  return viqr_->DecodeChar(source, code, consumed);
}

int UviqrCodec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  return viqr_->EncodeChar(sink, code, written);
}

}  // namespace lorvex
