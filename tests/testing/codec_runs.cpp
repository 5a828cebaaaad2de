#include "testing/codec_runs.h"

namespace lorvex::testing {

Decoded DecodeAll(CharsetCodec& codec, const Bytes& input) {
  Decoded out;
  VectorByteSource source(input);
  codec.BeginDecode();
  while (source.AtEnd() == 0) {
    RepCode code = 0;
    int consumed = 0;
    if (codec.DecodeChar(source, code, consumed) == 0) {
      out.cutOff = true;
      break;
    }
    out.codes.push_back(code);
    out.consumed.push_back(consumed);
  }
  return out;
}

Bytes EncodeAll(CharsetCodec& codec, const std::vector<RepCode>& codes, int* written) {
  VectorByteSink sink;
  codec.BeginEncode();
  int total = 0;
  for (RepCode code : codes) {
    int count = 0;
    codec.EncodeChar(sink, code, count);
    total += count;
  }
  if (written != nullptr) *written = total;
  return sink.bytes();
}

}  // namespace lorvex::testing
