// Lorvex against glibc iconv on the same text in the same process: for every row the two sides
// run in turn (interleaved, so a busy machine slows both alike) and the medians are compared.
//
//   lorvex_bench [--size MB] [--rtf-size MB] [--extract-size MB] [--reps N] [--only TEXT]
//                [--once] [--threads N] [--write-inputs DIR]
//
// --only runs the rows whose id contains TEXT; --once runs each side once and prints the bytes
// each side read (bench/instructions.sh counts the instructions of such a run under callgrind);
// --write-inputs writes the generated inputs as files for bench/compare.sh and stops.
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "charset/charset_table.h"
#include "charset/codec_set.h"
#include "charset/transcode.h"
#include "detect/plain_text_detector.h"
#include "lorvex.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"
#include "text_generator.h"

using lorvex_bench::Bytes;

// The measured calls, by names that callgrind can toggle its collection on.
extern "C" __attribute__((noinline)) void lorvex_side_run(const std::function<void()>& run) {
  run();
}
// Both sides are timed through a wrapper of the same shape. Because it is not inlined and has C
// linkage, each keeps a plain symbol of its own and the call overhead is alike on the two sides.
extern "C" __attribute__((noinline)) void iconv_side_run(const std::function<void()>& run) {
  run();
}

namespace {

// Every generated input starts from this value, so changing it changes all texts and documents,
// and rates measured before and after no longer describe the same bytes.
constexpr uint64_t kSeed = 0x4C6F72766578ULL;
constexpr size_t kMiB = 1u << 20;

// Sizes are held in bytes, though the command line gives them in MiB. An empty only selects every
// row, and a non-empty writeDir makes main write the inputs and stop.
struct Options {
  size_t plainSize = 64 * kMiB;
  size_t rtfSize = 50 * kMiB;
  size_t extractSize = 30 * kMiB;
  int reps = 5;
  int maxThreads = 8;
  bool once = false;
  std::string only;
  std::string writeDir;
};

// Ends the process with status 1 and does not return, so callers use a result straight after the
// check without a failure path of their own.
[[noreturn]] void Die(const std::string& message) {
  std::fprintf(stderr, "lorvex_bench: %s\n", message.c_str());
  std::exit(1);
}

// --- the library's and iconv's conversions ----------------------------------------------------

lorvex::CharsetCodec& Codec(lorvex::CharsetId id) {
  // Built on the first call and kept until the process ends, so codec references handed out
  // earlier stay usable. The pointer from GetCodec is dereferenced directly: id must be one the
  // set has a codec for.
  static lorvex::CodecSet codecs;
  return *codecs.GetCodec(id);
}

// TranscodeRun over memory streams; returns the output size.
size_t LorvexPlain(lorvex::CharsetId from, lorvex::CharsetId to, Bytes& in, Bytes& out) {
  // The streams take int lengths, so both buffers must stay below 2 GiB. The default 64 MiB text
  // with its output buffer of four times the input plus 16 bytes needs about 256 MiB, well inside
  // that range.
  lorvex::MemByteSource source(in.data(), static_cast<int>(in.size()));
  lorvex::MemByteSink sink(out.data(), static_cast<int>(out.size()));
  lorvex::TranscodeRun(Codec(from), Codec(to), source, sink, lorvex::CodecSettings{});
  // Stopping here keeps a row from timing a conversion that was cut short by a full buffer.
  if (sink.IsGood() == 0) Die("plain output did not fit");
  return static_cast<size_t>(sink.RequiredSize());
}

// LorvexPlain wants a writable input, hence the copy. The output starts at a generous bound and is
// cut to the size LorvexPlain returns; the extra 16 bytes keep the buffer non-empty even for empty
// input. It serves whole texts and, in MakeDocument, single words.
Bytes LorvexPlainCopy(lorvex::CharsetId from, lorvex::CharsetId to, const Bytes& in) {
  Bytes input = in;
  Bytes output(in.size() * 4 + 16);
  output.resize(LorvexPlain(from, to, input, output));
  return output;
}

// Owns one conversion descriptor from construction to destruction. Copying is deleted because two
// owners would close the same descriptor twice.
class Iconv final {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // iconv_open reports failure as -1 cast to iconv_t, not as null. Its arguments run target
    // first, while the message names the source first.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) Die(std::string("iconv lacks ") + from + " to " + to);
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  size_t Run(const Bytes& in, std::vector<char>& out) {
    // A call with null buffers puts the descriptor back into its initial state, so each repetition
    // starts alike and nothing is carried over from the previous run.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // iconv declares its input as char** although it leaves the text itself unchanged, so the
    // const has to be cast away here.
    char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    // A result of -1 covers an invalid sequence, a truncated character at the end and a full
    // output buffer; errno tells them apart. Other values count irreversible conversions and are
    // accepted.
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      Die(std::string("iconv stopped: ") + std::strerror(errno));
    }
    return out.size() - outLeft;
  }

 private:
  iconv_t cd_;
};

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes RtfConvertCopy(int from, int to, const Bytes& in) {
  Bytes input = in;
  Bytes output(in.size() * 4 + 65536);
  // Both lengths are passed by address. outputSize goes in as the buffer's capacity and comes back
  // as the number of bytes produced, terminator included, which is why it has to be set afresh
  // before every call.
  int inputLength = static_cast<int>(input.size());
  int outputSize = static_cast<int>(output.size());
  if (RtfMemConvert(from, to, input.data(), output.data(), &inputLength, &outputSize, 0) !=
      LORVEX_OK) {
    Die("RtfMemConvert failed while making an input");
  }
  output.resize(static_cast<size_t>(outputSize - 1));  // without the terminator
  return output;
}

void WriteFile(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // The checks run left to right and stop at the first failure, so fwrite never sees a null file.
  // fclose is checked too, because buffered data may reach the disk only then and a full disk
  // would show up there.
  if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
    Die("cannot write " + path);
  }
}
void WriteFile(const std::string& path, const Bytes& data) {
  WriteFile(path, data.data(), data.size());
}

// --- the inputs ----------------------------------------------------------------------------------

// Every input, generated once from the seed. The legacy texts are the UTF-8 text converted by
// the library itself, so both sides of a row read exactly the same bytes.
class Inputs final {
 public:
  // Keeps a reference to the options, not a copy, so they must outlive this object.
  explicit Inputs(const Options& options) : options_(options) {}

  const Bytes& Plain(lorvex::CharsetId id) {
    Bytes& slot = plain_[id];
    // An empty slot means the text has not been made yet. The slots are members of fixed arrays,
    // so a returned reference stays valid as long as the Inputs object; the iconv sides depend on
    // that.
    if (slot.empty()) {
      if (utf8_.empty()) utf8_ = ToBytes(lorvex_bench::PlainTextUtf8(options_.plainSize, kSeed));
      slot = id == LORVEX_UTF8 ? utf8_ : LorvexPlainCopy(LORVEX_UTF8, id, utf8_);
    }
    return slot;
  }

  const lorvex_bench::GeneratedDocument& Document() {
    // The RTF and its two plain texts come from one generation, so the text iconv reads in a
    // document row is the text inside the document Lorvex reads.
    if (document_.rtf.empty()) document_ = MakeDocument(options_.rtfSize);
    return document_;
  }
  const Bytes& DocumentIn(int charset) {
    Bytes& slot = documents_[charset];
    if (slot.empty()) {
      // The TCVN3 document is the base form, and each other charset is converted from it, so all
      // document rows carry the same content.
      const Bytes tcvn3 = ToBytes(Document().rtf);
      slot = charset == LORVEX_TCVN3 ? tcvn3 : RtfConvertCopy(LORVEX_TCVN3, charset, tcvn3);
    }
    return slot;
  }
  // The document's plain text, TCVN3 bytes or UTF-8.
  const Bytes& DocumentText(int charset) {
    // Any charset other than TCVN3 selects the UTF-8 text.
    Bytes& slot = charset == LORVEX_TCVN3 ? textTcvn3_ : textUtf8_;
    if (slot.empty()) {
      slot = ToBytes(charset == LORVEX_TCVN3 ? Document().textTcvn3 : Document().textUtf8);
    }
    return slot;
  }

  // A Unicode document of about the extraction size, made from a TCVN3 document.
  const Bytes& ExtractDocument() {
    if (extract_.empty()) {
      // The Unicode form is larger than the TCVN3 one: scale by the ratio of a small sample.
      const Bytes sample = ToBytes(MakeDocument(kMiB).rtf);
      const double growth =
          static_cast<double>(RtfConvertCopy(LORVEX_TCVN3, LORVEX_UNICODE, sample).size()) /
          static_cast<double>(sample.size());
      // Dividing by the growth gives the TCVN3 size to ask for. If the sample grew by a factor of
      // 1.5, a 30 MiB target would ask for a 20 MiB TCVN3 document, which converts to about 30
      // MiB.
      const size_t size = static_cast<size_t>(static_cast<double>(options_.extractSize) / growth);
      extract_ = RtfConvertCopy(LORVEX_TCVN3, LORVEX_UNICODE, ToBytes(MakeDocument(size).rtf));
    }
    return extract_;
  }

  // Frees the documents a row made, keeping the memory of a whole run small.
  void DropDocuments() {
    // An emptied slot makes DocumentIn convert again at the next request, so a reference to one of
    // these documents must not be read after this call. The TCVN3 and Unicode documents and the
    // plain texts are left alone, as later rows and iconv sides use them.
    documents_[LORVEX_VNI].clear();
    documents_[LORVEX_VIQR].clear();
    documents_[LORVEX_WINCP_1258].clear();
  }

 private:
  lorvex_bench::GeneratedDocument MakeDocument(size_t size) {
    lorvex_bench::WordForms tcvn3;
    for (const std::string& word : lorvex_bench::WordsUtf8()) {
      // The forms are appended in the order of WordsUtf8(), which keeps forms[i] the TCVN3 form of
      // word i. Skipping or reordering a word would pair the document's TCVN3 text with the wrong
      // UTF-8 text.
      const Bytes form = LorvexPlainCopy(LORVEX_UTF8, LORVEX_TCVN3, ToBytes(word));
      tcvn3.forms.emplace_back(form.begin(), form.end());
    }
    return lorvex_bench::Tcvn3Document(size, kSeed, tcvn3);
  }

  const Options& options_;
  Bytes utf8_;
  // Indexed directly by charset id, so an id passed to Plain must lie in 0 to 63; documents_ has
  // the same limit.
  Bytes plain_[64];
  lorvex_bench::GeneratedDocument document_;
  Bytes documents_[64];
  Bytes textTcvn3_;
  Bytes textUtf8_;
  Bytes extract_;
};

// --- rows ----------------------------------------------------------------------------------------

struct Side {
  std::function<void()> run;
  size_t bytes = 0;  // input bytes of one run
};

struct Row {
  std::string id;     // what --only matches
  std::string title;  // what the table shows
  std::string iconvPair;
  Side lorvex;
  Side iconv;  // run empty: no iconv conversion for this row
};

// Times one call through the given wrapper. steady_clock never goes backwards, so an adjustment of
// the system time cannot distort a measurement.
double Seconds(void (*side)(const std::function<void()>&), const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  side(run);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy because it sorts. v must not be empty, which holds since ParseOptions raises the
// repetitions to at least 1. With an even count the middle two are averaged: 3, 1, 10, 2 sorts to
// 1, 2, 3, 10 and gives 2.5.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Rates use decimal megabytes although input sizes are given in MiB: 64 MiB in 0.1 s is 67,108,864
// bytes and prints as 671.1 MB/s.
double MBps(size_t bytes, double seconds) { return static_cast<double>(bytes) / 1e6 / seconds; }

void PrintHeader() {
  std::printf("| %-40s | %11s | %11s | %-22s | %8s |\n", "Row", "Lorvex MB/s", "iconv MB/s",
              "iconv on the same text", "x iconv");
  // Each dash run is two longer than its column's width, to cover the spaces on both sides of the
  // cell: 40 becomes 42 and 8 becomes 10.
  std::printf("|%s|%s|%s|%s|%s|\n", std::string(42, '-').c_str(), std::string(13, '-').c_str(),
              std::string(13, '-').c_str(), std::string(24, '-').c_str(),
              std::string(10, '-').c_str());
}

void RunRow(const Row& row, const Options& options) {
  // This branch returns before the untimed runs below, so an instruction count covers exactly one
  // conversion per side. A row without an iconv side reports 0 bytes for it.
  if (options.once) {
    lorvex_side_run(row.lorvex.run);
    if (row.iconv.run) iconv_side_run(row.iconv.run);
    std::printf("%s lorvex_bytes=%zu iconv_bytes=%zu\n", row.id.c_str(), row.lorvex.bytes,
                row.iconv.run ? row.iconv.bytes : 0);
    return;
  }
  // One untimed run of each side first: page faults of fresh buffers are not conversion time.
  lorvex_side_run(row.lorvex.run);
  if (row.iconv.run) iconv_side_run(row.iconv.run);
  std::vector<double> lorvexTimes;
  std::vector<double> iconvTimes;
  for (int rep = 0; rep < options.reps; ++rep) {
    // Alternate which side goes first, so neither always finds the other's caches.
    if (rep % 2 == 0) lorvexTimes.push_back(Seconds(lorvex_side_run, row.lorvex.run));
    // iconv stays in the middle while one of the two Lorvex lines around it runs. With 5
    // repetitions Lorvex goes first in 0, 2 and 4 and second in 1 and 3, so each side collects 5
    // times.
    if (row.iconv.run) iconvTimes.push_back(Seconds(iconv_side_run, row.iconv.run));
    if (rep % 2 != 0) lorvexTimes.push_back(Seconds(lorvex_side_run, row.lorvex.run));
  }
  const double lorvexTime = Median(lorvexTimes);
  if (!row.iconv.run) {
    std::printf("| %-40s | %11.1f | %11s | %-22s | %8s |\n", row.title.c_str(),
                MBps(row.lorvex.bytes, lorvexTime), "-", "-", "-");
  } else {
    // The last column divides times, not rates: 0.30 s for iconv against 0.10 s for Lorvex prints
    // 3.00. In document rows the two sides read different byte counts, so this is not the quotient
    // of the two MB/s columns.
    const double iconvTime = Median(iconvTimes);
    // The time iconv needs for the text over the time Lorvex needs for the same text (for a
    // document: the document around the text too).
    std::printf("| %-40s | %11.1f | %11.1f | %-22s | %8.2f |\n", row.title.c_str(),
                MBps(row.lorvex.bytes, lorvexTime), MBps(row.iconv.bytes, iconvTime),
                row.iconvPair.c_str(), iconvTime / lorvexTime);
  }
  std::fflush(stdout);
}

// The text may match anywhere in the id: "utf8" selects plain.viscii.utf8 as well as
// plain.utf8.cp1258.
bool Wanted(const Options& options, const std::string& id) {
  return options.only.empty() || id.find(options.only) != std::string::npos;
}

// An iconv side over input, into an output buffer of its own.
Side IconvSide(const char* to, const char* from, const Bytes& input) {
  // std::function needs a copyable callable and Iconv cannot be copied, so the closure holds it by
  // shared pointer; copies of the Side share one descriptor and one buffer.
  auto cd = std::make_shared<Iconv>(to, from);
  auto out = std::make_shared<std::vector<char>>(input.size() * 4 + 16);
  // input is captured by reference and must outlive the returned Side. Passing a temporary would
  // leave the closure reading freed memory.
  return Side{[cd, out, &input] { cd->Run(input, *out); }, input.size()};
}

struct PlainPair {
  const char* id;
  const char* title;
  lorvex::CharsetId from, to;
  const char* iconvFrom;
  const char* iconvTo;
};
// Both halves of an entry must name the same conversion, or the comparison means nothing. The
// target is UTF-16LE because plain UTF-16 makes glibc write a byte order mark first.
const PlainPair kPlainPairs[] = {
    {"plain.viscii.utf8", "VISCII -> UTF-8", LORVEX_VISCII, LORVEX_UTF8, "VISCII", "UTF-8"},
    {"plain.tcvn3.utf8", "TCVN3 -> UTF-8", LORVEX_TCVN3, LORVEX_UTF8, "TCVN5712-1", "UTF-8"},
    {"plain.cp1258.utf8", "WINCP-1258 -> UTF-8", LORVEX_WINCP_1258, LORVEX_UTF8, "CP1258", "UTF-8"},
    {"plain.utf8.cp1258", "UTF-8 -> WINCP-1258", LORVEX_UTF8, LORVEX_WINCP_1258, "UTF-8", "CP1258"},
    {"plain.utf8.viscii", "UTF-8 -> VISCII", LORVEX_UTF8, LORVEX_VISCII, "UTF-8", "VISCII"},
    {"plain.utf8.unicode", "UTF-8 -> UNICODE", LORVEX_UTF8, LORVEX_UNICODE, "UTF-8", "UTF-16LE"},
};

void PlainRows(Inputs& inputs, const Options& options) {
  for (const PlainPair& p : kPlainPairs) {
    // Filtering comes before the text is requested, so rows that are not selected cost no
    // generation time.
    if (!Wanted(options, p.id)) continue;
    const Bytes& text = inputs.Plain(p.from);
    auto in = std::make_shared<Bytes>(text);  // a memory source needs a writable buffer
    // Four times the input covers the growth of these pairs: a one-byte VISCII letter can take
    // three bytes in UTF-8, and an ASCII byte takes two in UTF-16.
    auto out = std::make_shared<Bytes>(text.size() * 4 + 16);
    Row row{p.id, std::string("text in memory ") + p.title,
            std::string(p.iconvFrom) + " -> " + p.iconvTo,
            Side{[p, in, out] { LorvexPlain(p.from, p.to, *in, *out); }, text.size()},
            IconvSide(p.iconvTo, p.iconvFrom, text)};
    RunRow(row, options);
  }
}

struct RtfPair {
  const char* name;
  int from, to;
  const char* iconvFrom;  // iconv over the document's text; null: iconv has no such charset
  const char* iconvTo;
};
const RtfPair kRtfPairs[] = {
    {"tcvn3.unicode", LORVEX_TCVN3, LORVEX_UNICODE, "TCVN5712-1", "UTF-8"},
    {"vni.unicode", LORVEX_VNI, LORVEX_UNICODE, nullptr, nullptr},
    {"viqr.unicode", LORVEX_VIQR, LORVEX_UNICODE, nullptr, nullptr},
    {"unicode.tcvn3", LORVEX_UNICODE, LORVEX_TCVN3, "UTF-8", "TCVN5712-1"},
    {"unicode.vni", LORVEX_UNICODE, LORVEX_VNI, nullptr, nullptr},
    {"unicode.cp1258", LORVEX_UNICODE, LORVEX_WINCP_1258, "UTF-8", "CP1258"},
};

// Covers the charsets used in kRtfPairs; a new pair with another charset shows as "?" until it
// gets a case here.
const char* CharsetName(int id) {
  switch (id) {
    case LORVEX_UNICODE:
      return "UNICODE";
    case LORVEX_TCVN3:
      return "TCVN3";
    case LORVEX_VNI:
      return "VNI";
    case LORVEX_VIQR:
      return "VIQR";
    case LORVEX_WINCP_1258:
      return "WINCP-1258";
    default:
      return "?";
  }
}

std::string TempDir() {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, otherwise the files would land in the root directory.
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

void RtfRows(Inputs& inputs, const Options& options, bool files) {
  for (const RtfPair& p : kRtfPairs) {
    const std::string id = std::string(files ? "rtffile." : "rtfmem.") + p.name;
    if (!Wanted(options, id)) continue;
    const Bytes& doc = inputs.DocumentIn(p.from);
    Side lorvex;
    std::string inPath, outPath;
    if (files) {
      // The process id keeps two benchmarks running at once from overwriting each other's files.
      const std::string base = TempDir() + "/lorvex_bench_" + std::to_string(getpid());
      inPath = base + ".in.rtf";
      outPath = base + ".out.rtf";
      // Written before any timing starts. Every run then reads this file again, so the rate
      // includes file input and output, and the files can be removed only after RunRow is done.
      WriteFile(inPath, doc);
      lorvex = Side{
          [p, inPath, outPath] {
            if (RtfFileConvert(p.from, p.to, inPath.c_str(), outPath.c_str(), 0) != LORVEX_OK) {
              Die("RtfFileConvert failed");
            }
          },
          doc.size()};
    } else {
      auto in = std::make_shared<Bytes>(doc);
      auto out = std::make_shared<Bytes>(doc.size() * 4 + 65536);
      lorvex = Side{[p, in, out] {
                      int inputLength = static_cast<int>(in->size());
                      int outputSize = static_cast<int>(out->size());
                      if (RtfMemConvert(p.from, p.to, in->data(), out->data(), &inputLength,
                                        &outputSize, 0) != LORVEX_OK) {
                        Die("RtfMemConvert failed");
                      }
                    },
                    doc.size()};
    }
    Row row{id,
            std::string(files ? "RTF file to file " : "RTF in memory ") + CharsetName(p.from) +
                " -> " + CharsetName(p.to),
            "", lorvex, Side{}};
    if (p.iconvFrom != nullptr) {
      // The text has to be in the charset that iconvFrom names: Unicode documents pair with UTF-8
      // text, and the other pairs that have an iconv side start from TCVN3.
      const int textCharset = p.from == LORVEX_UNICODE ? LORVEX_UTF8 : LORVEX_TCVN3;
      row.iconvPair = std::string(p.iconvFrom) + " -> " + p.iconvTo;
      row.iconv = IconvSide(p.iconvTo, p.iconvFrom, inputs.DocumentText(textCharset));
    }
    RunRow(row, options);
    if (files) {
      std::remove(inPath.c_str());
      std::remove(outPath.c_str());
    }
    inputs.DropDocuments();
  }
}

void ExtractRows(Inputs& inputs, const Options& options) {
  // wide is also the last argument of RtfMemExtractText: 0 extracts bytes, 1 extracts UTF-16.
  for (int wide = 0; wide < 2; ++wide) {
    const std::string id = wide ? "extract.utf16" : "extract.bytes";
    if (!Wanted(options, id)) continue;
    const Bytes& doc = inputs.ExtractDocument();
    auto in = std::make_shared<Bytes>(doc);
    // Two output bytes per input byte are enough for UTF-16 even if every byte of the RTF became a
    // code unit of text.
    auto out = std::make_shared<Bytes>(doc.size() * 2 + 16);
    Row row{id, std::string("extract UNICODE RTF to ") + (wide ? "UTF-16" : "bytes"), "",
            Side{[in, out, wide] {
                   int inputLength = static_cast<int>(in->size());
                   int outputSize = static_cast<int>(out->size());
                   if (RtfMemExtractText(in->data(), out->data(), &inputLength, &outputSize,
                                         wide) != LORVEX_OK) {
                     Die("RtfMemExtractText failed");
                   }
                 },
                 doc.size()},
            Side{}};
    RunRow(row, options);
  }
}

// RtfMemConvert TCVN3 -> UNICODE on 1, 2, 4, ... threads of one process at once, each with
// buffers of its own; the rate is that of all threads together over the wall-clock time.
void ThreadRows(Inputs& inputs, const Options& options) {
  if (!Wanted(options, "threads") || options.once) return;
  const Bytes& doc = inputs.DocumentIn(LORVEX_TCVN3);
  // hardware_concurrency may return 0 when the count is unknown; raising it to 1 keeps the
  // single-thread line that the other lines are measured against.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::printf("\n| %-40s | %11s | %11s | %10s |\n", "Threads (RTF in memory TCVN3 -> UNICODE)",
              "total MB/s", "x 1 thread", "efficiency");
  std::printf("|%s|%s|%s|%s|\n", std::string(42, '-').c_str(), std::string(13, '-').c_str(),
              std::string(13, '-').c_str(), std::string(12, '-').c_str());
  double single = 0;
  for (int n = 1; n <= options.maxThreads && n <= static_cast<int>(cores); n *= 2) {
    std::vector<Bytes> ins(n, doc);
    std::vector<Bytes> outs(n, Bytes(doc.size() * 4 + 65536));
    std::vector<double> times;
    for (int rep = 0; rep < options.reps; ++rep) {
      // The clock runs from before the first thread is created until the last is joined, so
      // starting the threads is part of the time. The buffers are made earlier and are not.
      const auto start = std::chrono::steady_clock::now();
      std::vector<std::thread> threads;
      for (int t = 0; t < n; ++t) {
        // t is captured by value because the loop changes it while threads are starting. The
        // buffers are captured by reference, which holds because all threads are joined before the
        // vectors go away.
        threads.emplace_back([&ins, &outs, t] {
          int inputLength = static_cast<int>(ins[t].size());
          int outputSize = static_cast<int>(outs[t].size());
          if (RtfMemConvert(LORVEX_TCVN3, LORVEX_UNICODE, ins[t].data(), outs[t].data(),
                            &inputLength, &outputSize, 0) != LORVEX_OK) {
            Die("RtfMemConvert failed on a thread");
          }
        });
      }
      for (std::thread& thread : threads) thread.join();
      times.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double rate = MBps(doc.size() * n, Median(times));
    // The loop starts at n = 1, so single is set before it is used as a divisor for larger counts.
    // If one thread gives 200 MB/s and four give 600, the line shows 3.00 and 0.75.
    if (n == 1) single = rate;
    std::printf("| %-40s | %11.1f | %11.2f | %10.2f |\n", (std::to_string(n) + " threads").c_str(),
                rate, rate / single, rate / single / n);
    std::fflush(stdout);
  }
}

// The generated inputs as files, for the whole-process comparison; --only picks files by name.
void WriteInputs(Inputs& inputs, const Options& options) {
  struct File {
    const char* name;
    // A function instead of a reference, so an input is generated only when its file is wanted.
    std::function<const Bytes&()> data;
  };
  // The return type is spelled out because a lambda without it would return a copy, and the
  // std::function would then hand out a reference to a destroyed temporary.
  const File files[] = {
      {"text.utf8.txt", [&]() -> const Bytes& { return inputs.Plain(LORVEX_UTF8); }},
      {"text.tcvn3.txt", [&]() -> const Bytes& { return inputs.Plain(LORVEX_TCVN3); }},
      {"doc.tcvn3.rtf", [&]() -> const Bytes& { return inputs.DocumentIn(LORVEX_TCVN3); }},
      {"doc.text.tcvn3.txt", [&]() -> const Bytes& { return inputs.DocumentText(LORVEX_TCVN3); }},
      {"doc.unicode.rtf", [&]() -> const Bytes& { return inputs.ExtractDocument(); }},
  };
  for (const File& file : files) {
    if (Wanted(options, file.name)) WriteFile(options.writeDir + "/" + file.name, file.data());
  }
}

size_t MiBArg(const char* text) {
  // atof gives 0 for text that is not a number, so the check below rejects that along with zero
  // and negative sizes. Fractions work: 0.5 gives 524,288 bytes.
  const double mb = std::atof(text);
  if (mb <= 0) Die(std::string("not a size: ") + text);
  return static_cast<size_t>(mb * static_cast<double>(kMiB));
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but comes last fails its test and ends in the unknown-argument
    // branch.
    const bool hasValue = i + 1 < argc;
    if (arg == "--once") {
      options.once = true;
    } else if (arg == "--size" && hasValue) {
      options.plainSize = MiBArg(argv[++i]);
    } else if (arg == "--rtf-size" && hasValue) {
      options.rtfSize = MiBArg(argv[++i]);
    } else if (arg == "--extract-size" && hasValue) {
      options.extractSize = MiBArg(argv[++i]);
    } else if (arg == "--reps" && hasValue) {
      // Zero, negative or non-numeric counts become 1, so Median has at least one time to work on.
      options.reps = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--threads" && hasValue) {
      options.maxThreads = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--only" && hasValue) {
      options.only = argv[++i];
    } else if (arg == "--write-inputs" && hasValue) {
      options.writeDir = argv[++i];
    } else {
      Die("unknown argument " + arg + " (see the top of bench/lorvex_bench.cpp)");
    }
  }
  return options;
}

}  // namespace

// The plain-text detector on 1-KB samples of generated text in every charset: how many it
// names right, leaves unknown, or names wrong (and as what). Seeds apart from the speed rows'.
void DetectRows(const Options& options) {
  constexpr int kSamples = 300;
  constexpr size_t kSampleBytes = 1024;
  // With --once the heading counts as already printed, which leaves just the result lines.
  // Otherwise it appears before the first selected charset, and not at all if none is selected.
  bool header = options.once;
  for (const lorvex::CharsetInfo& info : lorvex::kCharsetTable) {
    if (!Wanted(options, std::string("detect.") + info.name)) continue;
    if (!header) {
      std::printf("\nPlain-text detection, %d samples of %zu bytes per charset:\n", kSamples,
                  kSampleBytes);
      header = true;
    }
    int right = 0;
    int unknown = 0;
    int wrongAs[256] = {};
    for (int i = 0; i < kSamples; ++i) {
      // Twice the sample size is generated because text shrinks when letters of two or three UTF-8
      // bytes become single bytes. Each i has its own seed, and every charset sees the same 300
      // texts.
      const Bytes utf8 = ToBytes(lorvex_bench::PlainTextUtf8(kSampleBytes * 2, kSeed + 1000 + i));
      Bytes sample = info.id == LORVEX_UTF8 ? utf8 : LorvexPlainCopy(LORVEX_UTF8, info.id, utf8);
      // The minimum means a short sample is never padded with zero bytes. The cut is by bytes and
      // may split a multi-byte character at the end, which the detector then has to cope with.
      sample.resize(std::min(sample.size(), kSampleBytes));
      const lorvex::PlainTextDetection d = lorvex::DetectPlainText(sample.data(), sample.size());
      // The UVIQR encoder writes VIQR: its text is VIQR text.
      const int expected = info.id == LORVEX_UVIQR ? LORVEX_VIQR : info.id;
      if (d.verdict == lorvex::PlainTextVerdict::Charset && d.charset == expected) {
        ++right;
      } else if (d.verdict == lorvex::PlainTextVerdict::Charset) {
        // The mask keeps the index within the 256 counters whatever id the detector returns.
        ++wrongAs[d.charset & 0xFF];
      } else {
        ++unknown;
      }
    }
    std::string wrong;
    for (const lorvex::CharsetInfo& other : lorvex::kCharsetTable) {
      if (wrongAs[other.id] == 0) continue;
      wrong += std::string(wrong.empty() ? "" : ", ") + other.name + " " +
               std::to_string(wrongAs[other.id]);
    }
    // Wrong is what remains of the samples: 285 right and 9 unknown out of 300 print as 95.0, 3.0
    // and 2.0 %.
    std::printf("detect.%-12s right %5.1f %%  unknown %5.1f %%  wrong %5.1f %%%s%s\n", info.name,
                100.0 * right / kSamples, 100.0 * unknown / kSamples,
                100.0 * (kSamples - right - unknown) / kSamples, wrong.empty() ? "" : "  as ",
                wrong.c_str());
  }
}

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  InitLorvex();
  Inputs inputs(options);
  // Writing the inputs takes precedence over --once and the rows, and nothing is measured in that
  // mode. The target directory must already exist, as fopen does not create it.
  if (!options.writeDir.empty()) {
    WriteInputs(inputs, options);
    return 0;
  }
  if (!options.once) {
    std::printf(
        "Medians of %d interleaved runs; text %.0f MiB, RTF %.0f MiB, extraction %.0f MiB.\n",
        options.reps, static_cast<double>(options.plainSize) / kMiB,
        static_cast<double>(options.rtfSize) / kMiB,
        static_cast<double>(options.extractSize) / kMiB);
    std::printf("x iconv: the time iconv takes for the text over the time Lorvex takes for it\n");
    std::printf("(for RTF rows: for the whole document around the same text).\n\n");
    PrintHeader();
  }
  // The file rows come after the memory rows and reuse the TCVN3 and Unicode documents made there,
  // and ThreadRows uses the same TCVN3 document.
  PlainRows(inputs, options);
  RtfRows(inputs, options, false);
  RtfRows(inputs, options, true);
  ExtractRows(inputs, options);
  ThreadRows(inputs, options);
  DetectRows(options);
  return 0;
}
