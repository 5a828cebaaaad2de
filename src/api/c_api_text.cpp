// The lorvex_ functions over plain text: lorvex_convert_text and lorvex_extract_utf8.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "api/c_buffer_sink.h"
#include "api/extract_text.h"
#include "api/extracted_text_sink.h"
#include "charset/charset_table.h"
#include "charset/codec_set.h"
#include "charset/plain_text.h"
#include "charset/plain_text_blocks.h"
#include "charset/text_problem_message.h"
#include "lorvex.h"
#include "stream/block_source.h"
#include "stream/buffered_byte_sink.h"
#include "stream/mem_byte_source.h"

namespace lorvex {
namespace {

// CheckArguments refuses a call with a bit outside its mask, so a new flag must be added here
// before its function accepts it.
constexpr unsigned kTextFlags = LORVEX_SUBSTITUTE | LORVEX_OMIT | LORVEX_TRANSLIT | LORVEX_NFC;
constexpr unsigned kExtractFlags = LORVEX_CRLF | LORVEX_RAW;
constexpr size_t kOutputBlockSize = size_t{1} << 16;

// Hands out the caller's memory, which it does not own, in pieces, and gives 0 at the end. Reading
// 100000 bytes into a 65536-byte buffer gives 65536, then 34464, then 0.
class MemBlockSource final : public BlockSource {
 public:
  MemBlockSource(const unsigned char* data, size_t length) : data_(data), left_(length) {}
  size_t ReadBlock(uint8_t* buffer, size_t size) override {
    const size_t count = std::min(size, left_);
    std::memcpy(buffer, data_, count);
    data_ += count;
    left_ -= count;
    return count;
  }

 private:
  const unsigned char* data_;
  size_t left_;
};

// Counts under LORVEX_OMIT and LORVEX_SUBSTITUTE; else keeps the first problem and stops there.
class ProblemRecord final : public TextProblemHandler {
 public:
  ProblemRecord(bool substitute, lorvex_text_report& report, int from, int to)
      : substitute_(substitute), report_(report), from_(from), to_(to) {}

  // True lets the conversion go on; false has to end it, since a further call would overwrite the
  // record of the problem.
  bool OnProblem(const TextProblem& problem) override {
    if (substitute_) {
      if (problem.kind == TextProblem::Kind::Unrepresentable) {
        ++report_.substituted;
      } else {
        // Adds the length of the bad input, not 1: a problem of length 3 raises skipped by 3.
        report_.skipped += static_cast<unsigned long long>(problem.length);
      }
      return true;
    }
    stopped_ = problem.kind == TextProblem::Kind::Unrepresentable ? LORVEX_UNREPRESENTABLE
                                                                   : LORVEX_INVALID_INPUT;
    report_.offset = problem.at.offset;
    report_.line = problem.at.line;
    report_.column = problem.at.column;
    report_.code_point = problem.codePoint;
    report_.length = problem.length;
    report_.first_byte = problem.firstByte;
    const std::string message = std::to_string(problem.at.line) + ":" +
                                std::to_string(problem.at.column) + ": " +
                                TextProblemMessage(problem, FindCharset(from_)->name,
                                                   FindCharset(to_)->name);
    const size_t count = std::min(message.size(), sizeof report_.message - 1);
    std::memcpy(report_.message, message.data(), count);
    report_.message[count] = 0;
    return false;
  }
  int stopped() const { return stopped_; }

 private:
  // True under LORVEX_OMIT as well, so omitted characters are counted in substituted too.
  bool substitute_;
  lorvex_text_report& report_;
  int from_;
  int to_;
  // Stays LORVEX_OK while problems are merely counted, so such a conversion reports success.
  int stopped_ = LORVEX_OK;
};

// Characters that UTF-8 lacks (a surrogate alone) are written as its substitute.
class GoOn final : public TextProblemHandler {
 public:
  bool OnProblem(const TextProblem&) override { return true; }
};

int ConvertText(int from, int to, const unsigned char* input, size_t length, unsigned flags,
                lorvex_buffer& output, lorvex_text_report& report) {
  CodecSet codecs;
  CharsetCodec* decoder = codecs.GetCodec(from);
  CharsetCodec* encoder = codecs.GetCodec(to);
  if (decoder == nullptr || encoder == nullptr) {
    // A missing codec has two causes: if both ids are known charsets it was memory, otherwise an
    // id is wrong.
    const bool known = CodecSet::IsCharsetId(from) && CodecSet::IsCharsetId(to);
    return known ? LORVEX_NO_MEMORY : LORVEX_BAD_CHARSET;
  }
  CBufferSink out(output);
  // With both flags given, LORVEX_SUBSTITUTE wins.
  const bool omit = (flags & LORVEX_OMIT) != 0 && (flags & LORVEX_SUBSTITUTE) == 0;
  ProblemRecord problems((flags & (LORVEX_OMIT | LORVEX_SUBSTITUTE)) != 0, report, from, to);
  {
    BufferedByteSink sink(out, kOutputBlockSize);
    // NFC is on for a target that is not a Unicode form even without LORVEX_NFC; the flag makes a
    // difference for Unicode forms alone.
    TextOutput text(*encoder, to, sink, (flags & LORVEX_NFC) != 0 || !IsUnicodeForm(to), problems);
    text.SetFallback((flags & LORVEX_TRANSLIT) != 0, omit);
    if (DecodesInBlocks(*decoder)) {
      MemBlockSource source(input, length);
      PlainTextBlocks(*decoder, from, text, sink, problems).Convert(source);
    } else {
      // This source counts in int; CheckArguments has refused lengths above INT_MAX, so the cast
      // keeps the value.
      MemByteSource source(input, static_cast<int>(length));
      ConvertPlainText(*decoder, from, source, text, problems);
    }
    // The last block may reach out only here, so a lack of memory may not show until this is done;
    // out.OutOfMemory() has to be asked afterwards.
    sink.Flush();
  }
  // Lack of memory outranks a recorded text problem. Neither removes the bytes already written to
  // the output.
  if (out.OutOfMemory()) return LORVEX_NO_MEMORY;
  return problems.stopped();
}

int ExtractUtf8(const unsigned char* input, size_t length, unsigned flags, lorvex_buffer& output) {
  // A byte order mark is not part of the document; the extraction would take it for text.
  if (length >= 3 && std::memcmp(input, "\xEF\xBB\xBF", 3) == 0) {
    input += 3;
    length -= 3;
  }
  CodecSet codecs;
  CharsetCodec* encoder = codecs.GetCodec(LORVEX_UTF8);
  if (encoder == nullptr) return LORVEX_NO_MEMORY;
  CBufferSink out(output);
  GoOn problems;
  {
    BufferedByteSink sink(out, kOutputBlockSize);
    // LORVEX_RAW turns off the normalisation that is otherwise on here.
    TextOutput units(*encoder, LORVEX_UTF8, sink, (flags & LORVEX_RAW) == 0, problems);
    units.Begin();
    ExtractedTextSink text(sink, &units, (flags & LORVEX_CRLF) != 0);
    MemByteSource source(input, static_cast<int>(length));
    ExtractText(source, text, 1);
    // Close comes before Flush, so that text it still writes goes through the buffer and reaches
    // out.
    text.Close();
    sink.Flush();
  }
  return out.OutOfMemory() ? LORVEX_NO_MEMORY : LORVEX_OK;
}

// The checks every memory function makes first.
int CheckArguments(const unsigned char* input, size_t length, unsigned flags, unsigned allowed,
                   const lorvex_buffer* output) {
  if (output == nullptr || (input == nullptr && length != 0) || (flags & ~allowed) != 0) {
    return LORVEX_BAD_ARGUMENT;
  }
  // CBufferSink works out the free room as capacity - length, which would wrap if length were
  // larger. A zeroed buffer passes and gets its first memory from realloc.
  if (output->length > output->capacity || (output->data == nullptr && output->capacity != 0)) {
    return LORVEX_BAD_ARGUMENT;
  }
  if (length > static_cast<size_t>(INT_MAX)) return LORVEX_BAD_LENGTH;
  return LORVEX_OK;
}

const unsigned char kEmpty[1] = {0};

}  // namespace
}  // namespace lorvex

extern "C" {

LORVEX_API int lorvex_convert_text(int source, int target, const unsigned char* input,
                                   size_t length, unsigned flags, lorvex_buffer* output,
                                   lorvex_text_report* report) {
  // Takes the report when the caller passes none, so the code below need not test for null.
  lorvex_text_report ignored;
  lorvex_text_report& record = report != nullptr ? *report : ignored;
  // Done before the checks, so a refused call also leaves a defined report. first_byte starts at
  // -1 because 0 is itself a byte value.
  record = lorvex_text_report{};
  record.first_byte = -1;
  const int checked = lorvex::CheckArguments(input, length, flags, lorvex::kTextFlags, output);
  if (checked != LORVEX_OK) return checked;
  try {
    return lorvex::ConvertText(source, target, input != nullptr ? input : lorvex::kEmpty, length,
                               flags, *output, record);
  } catch (const std::bad_alloc&) {
    return LORVEX_NO_MEMORY;
  } catch (...) {
    return LORVEX_WRITE_FAILED;
  }
}

LORVEX_API int lorvex_extract_utf8(const unsigned char* input, size_t length, unsigned flags,
                                   lorvex_buffer* output) {
  const int checked = lorvex::CheckArguments(input, length, flags, lorvex::kExtractFlags, output);
  if (checked != LORVEX_OK) return checked;
  try {
    return lorvex::ExtractUtf8(input != nullptr ? input : lorvex::kEmpty, length, flags, *output);
  } catch (const std::bad_alloc&) {
    return LORVEX_NO_MEMORY;
  } catch (...) {
    return LORVEX_WRITE_FAILED;
  }
}

}  // extern "C"
