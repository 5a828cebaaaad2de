/*
 * Collects UTF-8 or UTF-16LE bytes and, on Windows, shows them as UTF-16 through WriteConsoleW.
 * The Put methods append to pending_; once it holds 16384 bytes Show converts and writes it up to
 * the last whole character, and Close shows the rest. After a failed console write good_ stays
 * false and further bytes are dropped. Attach must have returned true before anything is put.
 */
#include "console_sink.h"

#include <cstring>

#include "lorvex.h"

#if defined(_WIN32)
#include <io.h>

#include <algorithm>
#endif

namespace lorvex::cli {
namespace {

// Output is shown in pieces of about this size, so that no whole document is held.
constexpr size_t kShowAt = 1 << 14;

}  // namespace

size_t WholeCharacters(const std::string& text, TextForm form) {
  size_t end = text.size();
  if (form == TextForm::Utf16Le) {
    // Drops an odd last byte, which is half a unit: 5 bytes give 4.
    end &= ~static_cast<size_t>(1);
    if (end >= 2) {
      const unsigned unit = static_cast<unsigned char>(text[end - 2]) |
                            (static_cast<unsigned char>(text[end - 1]) << 8);
      if (unit >= 0xD800 && unit <= 0xDBFF) end -= 2;  // its low surrogate is still to come
    }
    return end;
  }
  // Back to the start of the last sequence; it stays unless it is complete.
  size_t start = end;
  while (start > 0 && end - start < 4 &&
         (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
    --start;
  }
  // No lead byte comes before these bytes, so there is no sequence to hold back.
  if (start == 0) return end;
  const unsigned lead = static_cast<unsigned char>(text[start - 1]);
  const size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 1;
  // For "a" followed by E1 BA, start ends at 2 and the lead E1 asks for 3 bytes; only 2 are there,
  // so the result is 1 and both bytes wait for the third.
  return end - (start - 1) >= length ? end : start - 1;
}

TextForm TextFormOf(int charset) {
  if (charset == LORVEX_UTF8) return TextForm::Utf8;
  if (charset == LORVEX_UNICODE || charset == LORVEX_UNI_COMP) return TextForm::Utf16Le;
  return TextForm::Bytes;
}

int ConsoleSink::PutByte(int byte) {
  if (!good_) return 0;
  pending_.push_back(static_cast<char>(byte & 0xFF));
  if (pending_.size() >= kShowAt) Show(false);
  return good_ ? 1 : 0;
}

int ConsoleSink::PutUnit16(int unit) {
  PutByte(unit & 0xFF);
  return PutByte((unit >> 8) & 0xFF);
}

int ConsoleSink::PutString(const char* text, int length) {
  const size_t count = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  for (size_t i = 0; i < count; ++i) PutByte(static_cast<unsigned char>(text[i]));
  return good_ ? 1 : 0;
}

int ConsoleSink::Close() {
  Show(true);
  return IsGood();
}

#if defined(_WIN32)
HANDLE ConsoleOf(FILE* stream) {
  if (!_isatty(_fileno(stream))) return nullptr;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

bool ConsoleSink::Attach(FILE* stream, TextForm form) {
  console_ = form == TextForm::Bytes ? nullptr : ConsoleOf(stream);
  form_ = form;
  // Text already buffered in the stream has to appear before what WriteConsoleW writes past that
  // buffer.
  if (console_ != nullptr) std::fflush(stream);
  return console_ != nullptr;
}

void ConsoleSink::Show(bool last) {
  // The last call takes an incomplete character too, as no more bytes will come to finish it.
  const size_t end = last ? pending_.size() : WholeCharacters(pending_, form_);
  std::wstring text;
  if (form_ == TextForm::Utf16Le) {
    text.resize(end / 2);
    for (size_t i = 0; i < text.size(); ++i) {
      text[i] = static_cast<wchar_t>(static_cast<unsigned char>(pending_[2 * i]) |
                                     (static_cast<unsigned char>(pending_[2 * i + 1]) << 8));
    }
  } else if (end > 0) {
    const int length = static_cast<int>(end);
    // The first call only counts the UTF-16 units, so that text can be sized for the second.
    const int units = MultiByteToWideChar(CP_UTF8, 0, pending_.data(), length, nullptr, 0);
    text.resize(static_cast<size_t>(units > 0 ? units : 0));
    if (units > 0) MultiByteToWideChar(CP_UTF8, 0, pending_.data(), length, &text[0], units);
  }
  pending_.erase(0, end);
  for (size_t done = 0; good_ && done < text.size();) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(8192, text.size() - done));
    // The console may take less than was offered, so the loop goes on from what was written; a
    // write of nothing counts as a failure, or the loop would not end.
    good_ = WriteConsoleW(console_, text.data() + done, piece, &written, nullptr) && written > 0;
    done += written;
  }
}
#else
bool ConsoleSink::Attach(FILE*, TextForm) { return false; }

void ConsoleSink::Show(bool) { pending_.clear(); }
#endif

}  // namespace lorvex::cli
