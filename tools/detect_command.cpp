// lorvex detect: the charset each document's fonts and text say it is in, with the evidence.
#include <cstdio>
#include <string>
#include <vector>

#include "charset/codecs/utf8_codec.h"
#include "charset_names.h"
#include "commands.h"
#include "detect/charset_detector.h"
#include "detect/plain_text_detector.h"
#include "native_office.h"
#include "option_parser.h"
#include "platform/file_names.h"
#include "rtf/windows_code_pages.h"
#include "rtf_start.h"
#include "source_check.h"
#include "stream/file_byte_source.h"
#include "string_byte_sink.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace lorvex::cli {
namespace {

// Runs the detect command: RunDetect parses the options and hands each operand to DetectOne, which
// picks one of three routes. A path taken for an office document goes to DetectNativeOffice, a
// stream that starts like RTF goes to DetectCharset, and other readable input goes to DetectPlain.
// The first two fill a Detection that VerdictText and PrintEvidence turn into output, while the
// plain text route prints its own result. Verdicts and evidence go to standard output and failures
// to standard error, so a document that fails does not stop the ones after it.
const char kDetectUsage[] =
    "Usage: lorvex detect [--brief] [FILE...|-]\n"
    "\n"
    "Tells the charset of each RTF document from its font table and a sample of its text:\n"
    "one charset, mixed (the charsets), Unicode, VIQR, or unknown. Without --brief the\n"
    "fonts follow, each with the charset it implies and the characters set in it.\n"
    "A file that is not RTF is taken as plain text, whose charset is told from how its\n"
    "text reads in each candidate charset: a charset, ASCII (every charset reads it\n"
    "alike) or unknown; without --brief the candidates' scores follow.\n"
    "\n"
    "  FILE         a document; - or none: standard input\n"
    "  --brief      one line per document: FILE: VERDICT\n"
    "  -h, --help   show this help\n";

// A font name's Windows-1252 bytes as UTF-8.
std::string NameAsUtf8(const FontEvidence& font) {
  StringByteSink out;
  for (int i = 0; i < font.nameLength; ++i) {
    // Held as unsigned because plain char may be signed: 0x93 would then be negative, pass the <
    // 0x80 test and miss the table. As it is, 0x93 reads entry 0x13 of Cp1252High.
    const unsigned char byte = static_cast<unsigned char>(font.name[i]);
    const unsigned unit = byte < 0x80 ? byte : Cp1252High[byte - 0x80];
    int written = 0;
    PutUtf8(out, unit, written);
  }
  return out.data();
}

void PrintEvidence(const Detection& detection) {
  if (!detection.hasFontTable) std::printf("  no font table\n");
  for (int i = 0; i < detection.fontCount; ++i) {
    const FontEvidence& font = detection.fonts[i];
    std::printf("  font %d \"%s\": %s, %lld characters\n", font.number, NameAsUtf8(font).c_str(),
                ImpliedCharsetName(font.charset).c_str(), static_cast<long long>(font.characters));
  }
  // Only fontCount fonts are held in the array, though more may have been counted: with 70 in
  // total and 64 listed, this prints "and 6 more fonts".
  if (detection.fontsTotal > detection.fontCount) {
    std::printf("  and %d more fonts\n", detection.fontsTotal - detection.fontCount);
  }
  // The tally may be absent, so the pointer is tested before its count is read.
  const CharsetTally* unlisted = detection.TallyOf(kNoCharset);
  if (unlisted != nullptr && unlisted->characters > 0) {
    std::printf("  %lld characters in fonts that imply no charset\n",
                static_cast<long long>(unlisted->characters));
  }
  if (detection.unicodeLetters > 0) {
    std::printf("  %lld Vietnamese letters written as \\uN\n",
                static_cast<long long>(detection.unicodeLetters));
  }
  if (detection.viqrMarks > 0) {
    std::printf("  %d VIQR marks in %lld words\n", detection.viqrMarks,
                static_cast<long long>(detection.words));
  }
  if (detection.sampleCut) std::printf("  (read up to the sample's bound)\n");
}

std::string PlainVerdictText(const PlainTextDetection& detection) {
  switch (detection.verdict) {
    case PlainTextVerdict::Charset:
      return CharsetDisplayName(detection.charset);
    case PlainTextVerdict::Ascii:
      return "ASCII";
    default:
      return "unknown";
  }
}

void PrintPlainEvidence(const PlainTextDetection& detection) {
  // With a byte order mark the candidates are left out, as the verdict line already printed needs
  // no scores to back it.
  if (detection.byteOrderMark) {
    std::printf("  plain text with a byte order mark\n");
    return;
  }
  std::printf("  plain text%s\n", detection.candidateCount > 0 ? "; read as each candidate:" : "");
  for (int i = 0; i < detection.candidateCount; ++i) {
    const PlainTextCandidate& c = detection.candidates[i];
    std::printf("  %s: %u of %u words are syllables, %u of them marked, %u faults, score %.1f\n",
                CharsetDisplayName(c.charset), c.score.valid, c.score.words, c.score.marked,
                c.faults, c.total);
  }
}

// Reads the start of a file that is not RTF and tells its plain text's charset.
void DetectPlain(const std::string& name, ByteSource& source, bool brief) {
  std::vector<uint8_t> sample;
  sample.reserve(kPlainTextSampleBytes);
  // The size is tested first, so a full sample takes no further byte from the source. A shorter
  // file simply ends the loop early, and an empty one passes a length of zero to the detector.
  uint8_t byte = 0;
  while (sample.size() < kPlainTextSampleBytes && source.GetByte(byte) != 0) sample.push_back(byte);
  const PlainTextDetection detection = DetectPlainText(sample.data(), sample.size());
  std::printf("%s: %s\n", name.c_str(), PlainVerdictText(detection).c_str());
  if (!brief) PrintPlainEvidence(detection);
}

// Detects one document; false when it cannot be read.
bool DetectOne(const std::string& file, bool brief) {
  const bool standardInput = file == "-";
  const std::string name = standardInput ? "standard input" : file;
  // Office documents are told by their path, before anything is opened here; "-" is kept out
  // because it names a stream.
  if (!standardInput && IsNativeOfficePath(file)) {
    Detection detection;
    std::string reason;
    if (!DetectNativeOffice(file, detection, reason)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), reason.c_str());
      return false;
    }
    std::printf("%s: %s\n", name.c_str(), VerdictText(detection).c_str());
    if (!brief) PrintEvidence(detection);
    return true;
  }
  FILE* stream = stdin;
  if (standardInput) {
#if defined(_WIN32)
    // In text mode the Windows runtime would turn CR LF into LF and take a Ctrl-Z byte for the end
    // of input, changing the bytes the detectors see.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
  } else {
    stream = OpenFile(file.c_str(), "rb");
    if (stream == nullptr) {
      std::fprintf(stderr, "%s: cannot read the document\n", name.c_str());
      return false;
    }
  }
  Detection detection;
  bool read = true;
  bool rtf = true;
  {
    // The inner block ends the source's life before fclose below, so it never outlives the stream
    // it is attached to.
    FileByteSource source;
    source.Attach(stream);
    std::string start;
    read = ReadRtfStart(source, start);
    rtf = StartsLikeRtf(start);
    if (read && rtf) {
      // The result is only stored here; it is printed after the read check below, so an RTF
      // document whose reading failed shows no verdict.
      detection = DetectCharset(source);
    } else if (read) {
      DetectPlain(name, source, brief);
    }
    // A failed read can look like the end of the data to a detector, so the source is asked once
    // the detector has finished.
    read = read && !source.ReadFailed();
  }
  // Standard input was not opened here and is left open.
  if (!standardInput) std::fclose(stream);
  if (!read) {
    std::fprintf(stderr, "%s: cannot read the document\n", name.c_str());
    return false;
  }
  // DetectPlain has already printed its verdict, and detection was never filled on that route.
  if (!rtf) return true;
  std::printf("%s: %s\n", name.c_str(), VerdictText(detection).c_str());
  if (!brief) PrintEvidence(detection);
  return true;
}

}  // namespace

int RunDetect(int argc, char** argv) {
  bool brief = false;
  std::vector<std::string> files;
  OptionParser parser("detect", kDetectUsage);
  parser.Flag("--brief", nullptr, brief);
  const int stop = parser.Parse(argc, argv, files);
  // A result of zero or more is the exit code to return at once; a negative one means carry on
  // with the operands.
  if (stop >= 0) return stop;
  if (files.empty()) files.push_back("-");
  int exitCode = kExitOk;
  for (const std::string& file : files) {
    // A failure sticks: if the first of two files fails and the second succeeds, the exit code is
    // still kExitFailure.
    if (!DetectOne(file, brief)) exitCode = kExitFailure;
  }
  return exitCode;
}

}  // namespace lorvex::cli
