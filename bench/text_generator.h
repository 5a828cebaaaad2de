// Deterministic Vietnamese text and RTF documents for the benchmark: sentences typed from a
// list of syllables by a seeded generator, so every run and every machine sees the same bytes.
#ifndef LORVEX_BENCH_TEXT_GENERATOR_H_
#define LORVEX_BENCH_TEXT_GENERATOR_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lorvex_bench {

using Bytes = std::vector<uint8_t>;

// splitmix64: small, fast and the same everywhere.
class Random final {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // Uniform in [0, n). Requires: n > 0.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }

 private:
  uint64_t state_;
};

// The words of the text in one charset's bytes: forms[i] is word i of WordsUtf8().
struct WordForms {
  std::vector<std::string> forms;
};

// The syllables and the capitalised sentence starters, as UTF-8.
const std::vector<std::string>& WordsUtf8();

// Plain UTF-8 text of at least size bytes: paragraphs of sentences, each paragraph a line.
std::string PlainTextUtf8(size_t size, uint64_t seed);

// A TCVN3 RTF document as a word processor writes it, of at least size bytes: a font table of
// legacy fonts, a stylesheet, \info, paragraphs with a formatting group every few words, line
// breaks after control words, a heading in an all-capitals font every 20 paragraphs and a
// \pict of hex data every 50. tcvn3 holds the TCVN3 form of every word of WordsUtf8().
struct GeneratedDocument {
  std::string rtf;
  std::string textTcvn3;  // the document's text as plain TCVN3 bytes, paragraph ends as '\n'
  std::string textUtf8;   // the same text as UTF-8
};
GeneratedDocument Tcvn3Document(size_t size, uint64_t seed, const WordForms& tcvn3);

}  // namespace lorvex_bench

#endif  // LORVEX_BENCH_TEXT_GENERATOR_H_
