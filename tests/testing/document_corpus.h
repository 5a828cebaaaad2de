// The documents every conversion test may run over (the examples and the hostile inputs), and
// the conversions of the library run on them through the memory exports.
#ifndef LORVEX_TESTS_TESTING_DOCUMENT_CORPUS_H_
#define LORVEX_TESTS_TESTING_DOCUMENT_CORPUS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace lorvex::testing {

struct CorpusDocument {
  std::string name;  // folder/file, the same on every machine
  std::string bytes;
};

// Every .rtf file of examples/ and of tests/data/hostile, in name order.
std::vector<CorpusDocument> CorpusDocuments();

// The corpus, then its documents converted from TCVN3 and from VNI to Unicode RTF, whose text
// is nearly all \uN words.
std::vector<CorpusDocument> CorpusWithUnicodeForms();

// The valid charset ids of lorvex.h.
const std::vector<int>& AllCharsetIds();

// One export call and what it gave.
struct ExportRun {
  int result;
  std::string output;  // the whole output buffer up to the size reported, terminator included
};
// RtfMemConvert into a buffer large enough for any document of the corpus.
ExportRun ConvertDocument(const std::string& rtf, int source, int target, int fontOption);
// RtfMemExtractText likewise.
ExportRun ExtractDocument(const std::string& rtf, int wideOutput);

// 64-bit FNV-1a of bytes.
uint64_t Fnv1a(const std::string& bytes);

}  // namespace lorvex::testing

#endif  // LORVEX_TESTS_TESTING_DOCUMENT_CORPUS_H_
