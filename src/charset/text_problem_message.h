// What a plain-text conversion could not convert, in words, as lorvex text reports it.
#ifndef LORVEX_CHARSET_TEXT_PROBLEM_MESSAGE_H_
#define LORVEX_CHARSET_TEXT_PROBLEM_MESSAGE_H_

#include <string>

#include "charset/plain_text.h"

namespace lorvex {

// "'Ω' (U+03A9) cannot be represented in VISCII", "invalid UTF-8 input at offset 2 (1 byte,
// byte 0xFF)"; from and to are the charsets' names. The place (line:column) is the caller's.
std::string TextProblemMessage(const TextProblem& problem, const char* from, const char* to);

}  // namespace lorvex

#endif  // LORVEX_CHARSET_TEXT_PROBLEM_MESSAGE_H_
