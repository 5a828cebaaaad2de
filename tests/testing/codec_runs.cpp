/*
 * Drives a codec through complete runs, so that tests can compare whole results instead of single
 * calls. DecodeAll and EncodeAll start the codec's state with the matching Begin call and then
 * loop over an in-memory stream; the string variants wrap them, and Utf8Text makes decoded codes
 * readable.
 */
#include "testing/codec_runs.h"

#include "charset/tables/code_tables.h"

namespace lorvex::testing {

Decoded DecodeAll(CharsetCodec& codec, const Bytes& input) {
  Decoded out;
  VectorByteSource source(input);
  codec.BeginDecode();
  // Empty input makes no DecodeChar call and leaves cutOff false.
  while (source.AtEnd() == 0) {
    RepCode code = 0;
    int consumed = 0;
    // A failed call adds neither a code nor a count, so the two lists stay equally long.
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

Decoded DecodeRun(CharsetCodec& codec, const std::string& bytes) {
  return DecodeAll(codec, BytesOf(bytes));
}

std::string EncodeRun(CharsetCodec& codec, const std::vector<RepCode>& codes) {
  const Bytes bytes = EncodeAll(codec, codes);
  return std::string(bytes.begin(), bytes.end());
}

std::string Utf8Text(const std::vector<RepCode>& codes) {
  std::string out;
  for (RepCode c : codes) {
    const uint32_t u = c >= RepBase ? Repertoire[c - RepBase] : static_cast<uint32_t>(c);
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      // U+00E9 gives 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      // U+1EA1 gives 0xE1 0xBA 0xA1.
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

}  // namespace lorvex::testing
