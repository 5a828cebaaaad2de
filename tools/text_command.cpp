// lorvex text: converts plain text between charsets with the library's run loop.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "charset/codec_registry.h"
#include "charset/transcode.h"
#include "charset_names.h"
#include "cli_io.h"
#include "commands.h"
#include "lorvex.h"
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
  for (int i = 0; i < kCharsetNameCount; ++i) {
    if (kCharsetNames[i].id == id) return kCharsetNames[i].name;
  }
  return "?";
}

// Length of the byte order mark that input of charset id begins with, or 0.
size_t ByteOrderMarkLength(int id, const std::string& data) {
  if (IsUtf16(id) && data.compare(0, 2, "\xFF\xFE") == 0) return 2;
  if (IsUtf8Based(id) && data.compare(0, 3, "\xEF\xBB\xBF") == 0) return 3;
  return 0;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "lorvex text: %s\nRun 'lorvex text --help' for the options.\n",
               message.c_str());
  return kExitUsage;
}

// Takes the value of an option given as "--name VALUE" or "--name=VALUE".
bool TakeValue(int argc, char** argv, int& i, const char* name, std::string& value, bool& missing) {
  const size_t length = std::strlen(name);
  const char* arg = argv[i];
  if (std::strncmp(arg, name, length) != 0) return false;
  if (arg[length] == '=') {
    value = arg + length + 1;
    return true;
  }
  if (arg[length] != 0) return false;
  if (i + 1 >= argc) {
    missing = true;
    return true;
  }
  value = argv[++i];
  return true;
}

bool ResolveCharset(const std::string& text, const char* option, int& id, int& exitCode) {
  if (ParseCharset(text, id)) return true;
  exitCode = UsageError("unknown charset '" + text + "' for " + option +
                        ". Valid charsets: " + ValidCharsetNames());
  return false;
}

}  // namespace

int RunText(int argc, char** argv) {
  std::string from, to, input, output;
  bool haveFrom = false, haveTo = false, haveInput = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    bool missing = false;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kTextUsage, stdout);
      return kExitOk;
    }
    if (TakeValue(argc, argv, i, "--from", from, missing)) {
      haveFrom = true;
    } else if (TakeValue(argc, argv, i, "--to", to, missing)) {
      haveTo = true;
    } else if (TakeValue(argc, argv, i, "--output", output, missing) ||
               TakeValue(argc, argv, i, "-o", output, missing)) {
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option '" + arg + "'");
    } else if (haveInput) {
      return UsageError("more than one input file");
    } else {
      input = arg;
      haveInput = true;
    }
    if (missing) return UsageError("option '" + arg + "' needs a value");
  }
  if (!haveFrom || !haveTo) return UsageError("both --from and --to are needed");

  int exitCode = kExitOk;
  int fromId = 0;
  int toId = 0;
  if (!ResolveCharset(from, "--from", fromId, exitCode)) return exitCode;
  if (!ResolveCharset(to, "--to", toId, exitCode)) return exitCode;
  CharsetCodec* decoder = Registry().GetCodec(fromId);
  CharsetCodec* encoder = Registry().GetCodec(toId);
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
