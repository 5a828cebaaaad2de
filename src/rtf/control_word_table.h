// The control words and symbols that the reader acts on, in a fixed row order (row numbers are
// stable: tokens store them), and the sorted index through which names are looked up.
#ifndef LORVEX_RTF_CONTROL_WORD_TABLE_H_
#define LORVEX_RTF_CONTROL_WORD_TABLE_H_

namespace lorvex {

enum ControlWordKind : int { Substitute = 0, Destination = 1, Special = 3, Literal = 4 };

struct ControlWordRow {
  const char* name;
  int defaultParam;
  int kind;  // ControlWordKind
  int code;  // the action within the kind; the character code for Substitute and Literal
};

extern const ControlWordRow ControlWordTable[];
extern const int kControlWordCount;

// Called by InitLorvex; calling it again rebuilds the same index.
void PrepareKeywordIndex();
// Row number of the name (exact bytes, exact length), or -1.
int FindKeyword(const char* name, int length);

}  // namespace lorvex

#endif  // LORVEX_RTF_CONTROL_WORD_TABLE_H_
