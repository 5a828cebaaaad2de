// lorvex extract: the plain text of an RTF document, as UTF-8, UTF-16LE or the library's bytes.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_io.h"
#include "commands.h"
#include "lorvex.h"
#include "option_parser.h"
#include "rtf_start.h"

namespace lorvex::cli {
namespace {

const char kExtractUsage[] =
    "Usage: lorvex extract [FILE|-] [-o OUT] [--encoding utf-8|utf-16le|bytes]\n"
    "\n"
    "Prints the plain text of an RTF document (standard input when FILE is - or absent).\n"
    "  -o, --output OUT   write to OUT instead of standard output\n"
    "  --encoding ENC     utf-8 (default), utf-16le, or bytes (the document's 8-bit text)\n"
    "  --help             show this help\n";

enum class Encoding { Utf8, Utf16Le, Bytes };

bool ParseEncoding(const char* name, Encoding& encoding) {
  struct Entry {
    const char* name;
    Encoding encoding;
  };
  const Entry kEncodings[] = {
      {"utf-8", Encoding::Utf8}, {"utf-16le", Encoding::Utf16Le}, {"bytes", Encoding::Bytes}};
  for (const Entry& entry : kEncodings) {
    if (std::strcmp(name, entry.name) == 0) {
      encoding = entry.encoding;
      return true;
    }
  }
  return false;
}

// A \u pair of surrogates is one character; a lone surrogate has no UTF-8 form and becomes
// U+FFFD, so the output is always valid UTF-8.
std::string UnitsToUtf8(const std::vector<unsigned char>& bytes, size_t units) {
  constexpr unsigned kReplacement = 0xFFFD;
  std::string out;
  out.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    unsigned u = bytes[2 * i] | (bytes[2 * i + 1] << 8);
    if (u >= 0xD800 && u <= 0xDFFF) {
      const unsigned next = i + 1 < units ? (bytes[2 * i + 2] | (bytes[2 * i + 3] << 8)) : 0;
      if (u <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
        u = 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      } else {
        u = kReplacement;
      }
    }
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (u >> 18)));
      out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

// Extracts into a buffer grown to the size the library asks for. False when the text
// cannot be held.
bool ExtractAll(const std::string& document, int wide, std::vector<unsigned char>& text,
                int& length) {
  std::vector<unsigned char> input(document.begin(), document.end());
  // The text is rarely larger than the document; a larger one is extracted again in full.
  const size_t kFirstCapacityLimit = 1 << 16;
  size_t capacity = input.size() * (wide ? 2 : 1) + 16;
  if (capacity > kFirstCapacityLimit) capacity = kFirstCapacityLimit;
  for (;;) {
    if (capacity > static_cast<size_t>(INT_MAX)) return false;
    text.assign(capacity, 0);
    int inputLength = static_cast<int>(input.size());
    int outputSize = static_cast<int>(capacity);
    const int result = RtfMemExtractText(input.empty() ? nullptr : input.data(), text.data(),
                                         &inputLength, &outputSize, wide);
    if (result == LORVEX_OK) {
      length = outputSize - (wide ? 2 : 1);  // without the terminator
      return true;
    }
    if (result != LORVEX_WRITE_FAILED || static_cast<size_t>(outputSize) <= capacity ||
        outputSize == INT_MAX) {
      return false;
    }
    capacity = static_cast<size_t>(outputSize);
  }
}

}  // namespace

int RunExtract(int argc, char** argv) {
  std::string outputPath;
  Encoding encoding = Encoding::Utf8;
  OptionParser parser("extract", kExtractUsage);
  parser.Value("--output", "-o", outputPath);
  parser.Value("--encoding", nullptr, [&encoding](const std::string& name, std::string& error) {
    if (ParseEncoding(name.c_str(), encoding)) return true;
    error = "unknown encoding '" + name + "' for --encoding";
    return false;
  });
  std::vector<std::string> operands;
  const int stop = parser.Parse(argc, argv, operands);
  if (stop >= 0) return stop;
  if (operands.size() > 1) return parser.UsageError("only one input file can be given");
  const std::string inputPath = operands.empty() ? std::string() : operands[0];

  std::string document;
  std::string error;
  if (!ReadAll(inputPath, document, error)) {
    std::fprintf(stderr, "lorvex extract: %s\n", error.c_str());
    return kExitFailure;
  }
  const std::string inputName =
      inputPath.empty() || inputPath == "-" ? "standard input" : inputPath;
  if (!StartsLikeRtf(document)) {
    std::fprintf(stderr, "lorvex extract: %s: %s\n", inputName.c_str(), kNotRtf);
    return kExitFailure;
  }
  // The mark is not part of the document; the library would take it for text.
  if (document.compare(0, 3, "\xEF\xBB\xBF") == 0) document.erase(0, 3);
  if (document.size() > static_cast<size_t>(INT_MAX)) {
    std::fprintf(stderr, "lorvex extract: %s: too large\n", inputName.c_str());
    return kExitFailure;
  }

  const int wide = encoding == Encoding::Bytes ? 0 : 1;
  std::vector<unsigned char> text;
  int length = 0;
  if (!ExtractAll(document, wide, text, length)) {
    std::fprintf(stderr, "lorvex extract: %s: the text is too large to extract\n",
                 inputName.c_str());
    return kExitFailure;
  }
  std::string out;
  if (encoding == Encoding::Utf8) {
    out = UnitsToUtf8(text, static_cast<size_t>(length) / 2);
  } else {
    out.assign(text.begin(), text.begin() + length);
  }
  if (!WriteAll(outputPath, out, error)) {
    std::fprintf(stderr, "lorvex extract: %s\n", error.c_str());
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace lorvex::cli
