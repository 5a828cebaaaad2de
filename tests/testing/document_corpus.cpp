/*
 * Loads the sample RTF documents and runs the library's memory exports on them. ConvertDocument
 * and ExtractDocument share one pattern: copy the input with a zero appended, provide a generous
 * output buffer, call the export and cut the output to the size it reports. CorpusWithUnicodeForms
 * feeds the loaded documents through ConvertDocument to gain further inputs.
 */
#include "testing/document_corpus.h"

#include <algorithm>
#include <filesystem>

#include "charset/charset_table.h"
#include "lorvex.h"
#include "testing/tool_runs.h"

namespace lorvex::testing {
namespace {

void AddFolder(const std::string& path, const std::string& label,
               std::vector<CorpusDocument>& out) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error_code overload, a folder that cannot be opened gives an end iterator: nothing is
  // added and nothing is thrown.
  for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
    if (entry.path().extension() == ".rtf") names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order; sorting makes the corpus the same on each run.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    out.push_back({label + "/" + name, ReadFile(path + "/" + name)});
  }
}

// Enough for the largest growth a conversion makes (a byte to a \uN\'hh escape) of the
// corpus' small documents.
size_t OutputCapacity(const std::string& rtf) { return 16 * rtf.size() + 4096; }

}  // namespace

std::vector<CorpusDocument> CorpusDocuments() {
  std::vector<CorpusDocument> documents;
  AddFolder(LORVEX_EXAMPLES_DIR, "examples", documents);
  AddFolder(std::string(LORVEX_TEST_DATA_DIR) + "/hostile", "hostile", documents);
  return documents;
}

std::vector<CorpusDocument> CorpusWithUnicodeForms() {
  InitLorvex();
  std::vector<CorpusDocument> documents = CorpusDocuments();
  // The loop appends to the vector it reads, so the count is fixed first; otherwise converted
  // documents would be converted again.
  const size_t count = documents.size();
  for (size_t i = 0; i < count; ++i) {
    for (int from : {LORVEX_TCVN3, LORVEX_VNI}) {
      ExportRun run = ConvertDocument(documents[i].bytes, from, LORVEX_UNICODE, 0);
      // A document that does not convert adds no Unicode form, so the result can hold fewer than
      // three entries per document.
      if (run.result != LORVEX_OK) continue;
      // ConvertDocument keeps the terminator in its output, but corpus entries hold document bytes
      // only.
      if (!run.output.empty() && run.output.back() == '\0') run.output.pop_back();
      documents.push_back(
          {documents[i].name + " as Unicode from " + std::to_string(from), run.output});
    }
  }
  return documents;
}

const std::vector<int>& AllCharsetIds() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<int> ids = [] {
    std::vector<int> all;
    for (const CharsetInfo& charset : kCharsetTable) all.push_back(charset.id);
    return all;
  }();
  return ids;
}

ExportRun ConvertDocument(const std::string& rtf, int source, int target, int fontOption) {
  std::vector<unsigned char> input(rtf.begin(), rtf.end());
  // The zero lies behind the length passed below, which counts the document's own bytes only.
  input.push_back(0);
  // A document of 100 bytes gets 16 * 100 + 4096 = 5696 bytes.
  std::vector<unsigned char> output(OutputCapacity(rtf));
  int inputLength = static_cast<int>(rtf.size());
  int outputSize = static_cast<int>(output.size());
  const int result = RtfMemConvert(source, target, input.data(), output.data(), &inputLength,
                                   &outputSize, fontOption);
  // The reported size is clamped at both ends: a negative one becomes 0 and one beyond the buffer
  // becomes the buffer's size, so the copy below stays inside the vector.
  const size_t size = std::min(static_cast<size_t>(std::max(outputSize, 0)), output.size());
  return {result, std::string(output.begin(), output.begin() + size)};
}

ExportRun ExtractDocument(const std::string& rtf, int wideOutput) {
  std::vector<unsigned char> input(rtf.begin(), rtf.end());
  input.push_back(0);
  std::vector<unsigned char> output(OutputCapacity(rtf));
  int inputLength = static_cast<int>(rtf.size());
  int outputSize = static_cast<int>(output.size());
  const int result =
      RtfMemExtractText(input.data(), output.data(), &inputLength, &outputSize, wideOutput);
  // Clamped as in ConvertDocument, whatever the result code is.
  const size_t size = std::min(static_cast<size_t>(std::max(outputSize, 0)), output.size());
  return {result, std::string(output.begin(), output.begin() + size)};
}

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  // Reading as unsigned char matters: a negative char would be sign-extended and flip the upper
  // bits of the hash too.
  for (unsigned char b : bytes) {
    hash ^= b;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace lorvex::testing
