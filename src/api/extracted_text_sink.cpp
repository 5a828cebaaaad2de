/*
 * Passes extracted text to a byte sink or a TextOutput and, without crlf, holds back each CR until
 * the next value shows whether an LF follows, so Close must end the text or a final CR is lost.
 */
#include "api/extracted_text_sink.h"

#include <cstdint>

namespace lorvex {
namespace {

constexpr int kCarriageReturn = 0x0D;
constexpr int kLineFeed = 0x0A;

}  // namespace

ExtractedTextSink::ExtractedTextSink(ByteSink& bytes, TextOutput* units, bool crlf)
    : bytes_(bytes), units_(units), crlf_(crlf), lookUp_(Repertoire) {}

// A negative length means that text runs up to its zero byte.
int ExtractedTextSink::PutString(const char* text, int length) {
  for (int i = 0; length < 0 ? text[i] != 0 : i < length; ++i) PutByte(text[i]);
  return bytes_.IsGood();
}

int ExtractedTextSink::Close() {
  if (heldReturn_) Write(kCarriageReturn);
  heldReturn_ = false;
  if (units_ != nullptr) units_->Finish();
  return bytes_.IsGood();
}

// The extraction ends every line with CR LF: without crlf the CR before an LF goes.
int ExtractedTextSink::Take(int value) {
  if (crlf_) return Write(value);
  // CR CR LF comes out as CR LF: the second CR releases the first and is then held itself.
  if (heldReturn_) {
    heldReturn_ = false;
    if (value != kLineFeed) Write(kCarriageReturn);
  }
  if (value == kCarriageReturn) {
    heldReturn_ = true;
    return bytes_.IsGood();
  }
  return Write(value);
}

int ExtractedTextSink::Write(int value) {
  if (units_ == nullptr) return bytes_.PutByte(value);
  units_->Put(lookUp_.LookUp(static_cast<uint16_t>(value)), TextPosition());
  return bytes_.IsGood();
}

}  // namespace lorvex
