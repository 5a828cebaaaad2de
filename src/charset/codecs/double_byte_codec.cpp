/*
 * The constructor enters each row's form into a byte map and a pair index, sorted because lookups
 * bisect it; the virtual calls forward to Decode and Encode.
 */
#include "charset/codecs/double_byte_codec.h"

namespace lorvex {

DoubleByteCodec::DoubleByteCodec(const uint16_t* table) : table_(table) {
  byteToRow_.fill(0);
  int count = 0;
  for (int r = 0; r < kRepertoireSize; ++r) {
    AddForm(byteToRow_.data(), pairIndex_.data(), count, table_[r], r);
  }
  SortPairIndex(pairIndex_.data(), count);
}

int DoubleByteCodec::DecodeChar(ByteSource& source, RepCode& code, int& consumed) {
  return Decode(source, code, consumed);
}

int DoubleByteCodec::EncodeChar(ByteSink& sink, RepCode code, int& written) {
  return Encode(sink, code, written);
}

}  // namespace lorvex
