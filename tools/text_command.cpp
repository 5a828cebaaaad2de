// lorvex text: converts plain text between charsets with the library's run loop.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "charset/charset_table.h"
#include "charset/codec_set.h"
#include "charset/transcode.h"
#include "charset_names.h"
#include "cli_io.h"
#include "commands.h"
#include "lorvex.h"
#include "option_parser.h"
#include "stream/mem_byte_source.h"
#include "string_byte_sink.h"

namespace lorvex::cli {
namespace {

const char kTextUsage[] =
    "Usage: lorvex text --from CHARSET --to CHARSET [FILE|-] [-o OUT]\n"
    "\n"
    "Converts plain text from one charset to another. The input is FILE, or standard input\n"
    "for '-' or no FILE; the output goes to standard output unless -o names a file.\n"
    "UNICODE and UNI-COMP text is UTF-16LE. A leading byte order mark of UTF-16LE or UTF-8\n"
    "input is accepted and not converted.\n"
    "\n"
    "Options:\n"
    "  --from CHARSET     charset of the input: a name, an alias or a number\n"
    "  --to CHARSET       charset of the output\n"
    "  -o, --output OUT   write the output to OUT\n"
    "  --help             show this help\n"
    "\n"
    "'lorvex charsets' lists the charsets.\n";

bool IsUtf16(int id) { return id == LORVEX_UNICODE || id == LORVEX_UNI_COMP; }
bool IsUtf8Based(int id) { return id == LORVEX_UTF8 || id == LORVEX_UVIQR; }

const char* NameOf(int id) {
  const CharsetInfo* charset = FindCharset(id);
  return charset != nullptr ? charset->name : "?";
}

// Length of the byte order mark that input of charset id begins with, or 0.
size_t ByteOrderMarkLength(int id, const std::string& data) {
  if (IsUtf16(id) && data.compare(0, 2, "\xFF\xFE") == 0) return 2;
  if (IsUtf8Based(id) && data.compare(0, 3, "\xEF\xBB\xBF") == 0) return 3;
  return 0;
}

}  // namespace

int RunText(int argc, char** argv) {
  int fromId = -1;
  int toId = -1;
  std::string output;
  OptionParser parser("text", kTextUsage);
  parser.Value("--from", "-f", CharsetOption("--from", fromId));
  parser.Value("--to", "-t", CharsetOption("--to", toId));
  parser.Value("--output", "-o", output);
  std::vector<std::string> operands;
  const int stop = parser.Parse(argc, argv, operands);
  if (stop >= 0) return stop;
  if (fromId < 0 || toId < 0) return parser.UsageError("both --from and --to are needed");
  if (operands.size() > 1) return parser.UsageError("more than one input file");
  const std::string input = operands.empty() ? std::string() : operands[0];
  CodecSet codecs;
  CharsetCodec* decoder = codecs.GetCodec(fromId);
  CharsetCodec* encoder = codecs.GetCodec(toId);
  if (decoder == nullptr || encoder == nullptr) {
    const int id = decoder == nullptr ? fromId : toId;
    std::fprintf(stderr, "lorvex text: the charset %s (%d) is not available in this build\n",
                 NameOf(id), id);
    return kExitFailure;
  }

  std::string data, error;
  if (!ReadAll(input, data, error)) {
    std::fprintf(stderr, "lorvex text: %s\n", error.c_str());
    return kExitFailure;
  }
  const size_t start = ByteOrderMarkLength(fromId, data);
  if (IsUtf16(fromId) && (data.size() - start) % 2 != 0) {
    std::fprintf(stderr, "lorvex text: %s input has an odd number of bytes (UTF-16LE)\n",
                 NameOf(fromId));
    return kExitFailure;
  }

  if (data.size() - start > static_cast<size_t>(INT_MAX)) {
    std::fprintf(stderr, "lorvex text: %s is too large (over 2 GiB)\n",
                 input.empty() ? "standard input" : input.c_str());
    return kExitFailure;
  }
  MemByteSource source(reinterpret_cast<uint8_t*>(&data[0]) + start,
                       static_cast<int>(data.size() - start));
  StringByteSink sink;
  TranscodeRun(*decoder, *encoder, source, sink);
  if (!WriteAll(output, sink.data(), error)) {
    std::fprintf(stderr, "lorvex text: %s\n", error.c_str());
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace lorvex::cli
