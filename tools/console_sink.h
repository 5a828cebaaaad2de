// Text shown on a Windows console as characters. Bytes written to a console are read in its
// code page, which lacks most Vietnamese letters; UTF-8 and UTF-16LE output for a console goes
// through the console's own UTF-16 output instead. Elsewhere, and for output that is not a
// console, the bytes are written as they are and nothing here is used.
#ifndef LORVEX_TOOLS_CONSOLE_SINK_H_
#define LORVEX_TOOLS_CONSOLE_SINK_H_

#include <cstdio>
#include <string>

#include "stream/byte_sink.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace lorvex::cli {

// The forms of text that a console can show as characters.
enum class TextForm { Bytes, Utf8, Utf16Le };

// The form of text in a charset: UTF-8, the UTF-16LE forms, or bytes for every other one.
TextForm TextFormOf(int charset);

// The length of the longest prefix of text that ends between two characters: a console shown
// a piece that ends inside one would show it as two wrong ones.
size_t WholeCharacters(const std::string& text, TextForm form);

#if defined(_WIN32)
// The console that stream writes to, or null when it is redirected.
HANDLE ConsoleOf(FILE* stream);
#endif

// Collects the output for a console and shows it in pieces cut between characters.
class ConsoleSink final : public ByteSink {
 public:
  // False when stream is not a console or form is Bytes: then it must not be used.
  bool Attach(FILE* stream, TextForm form);

  int PutByte(int byte) override;
  int PutUnit16(int unit) override;
  int PutString(const char* text, int length) override;
  int IsGood() override { return good_ ? 1 : 0; }
  // Shows what is held back; the sink's status.
  int Close() override;

 private:
  // Shows the pending text up to its last whole character (all of it when last).
  void Show(bool last);

  std::string pending_;
  TextForm form_ = TextForm::Bytes;
  bool good_ = true;
#if defined(_WIN32)
  HANDLE console_ = nullptr;
#endif
};

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_CONSOLE_SINK_H_
