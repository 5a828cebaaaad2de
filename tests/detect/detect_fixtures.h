// Small documents of each charset for the detection and automatic conversion tests: the same
// two words, "cộng hòa", in each charset's bytes and one of its fonts.
#ifndef LORVEX_TESTS_DETECT_DETECT_FIXTURES_H_
#define LORVEX_TESTS_DETECT_DETECT_FIXTURES_H_

#include <string>

namespace lorvex::testing {

// A document with one font entry (name and \fcharset as given) and body text set in it.
inline std::string OneFontDocument(const std::string& fontEntry, const std::string& body) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil" + fontEntry + ";}}\\f0 " + body + "}";
}

}  // namespace lorvex::testing

#endif  // LORVEX_TESTS_DETECT_DETECT_FIXTURES_H_
