// Every output of the memory exports over the document corpus, against a table of digests
// recorded from an earlier build: a change of structure must leave every byte as it was.
// After a change of output that is meant, rewrite the table with
//   LORVEX_WRITE_DIGESTS=1 build/bin/api_tests --gtest_filter='ConversionDigests.*'
// and say in the commit why the outputs changed.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "lorvex.h"
#include "testing/document_corpus.h"

namespace lorvex {
namespace {

using lorvex::testing::AllCharsetIds;
using lorvex::testing::ConvertDocument;
using lorvex::testing::CorpusDocuments;
using lorvex::testing::ExportRun;
using lorvex::testing::ExtractDocument;
using lorvex::testing::Fnv1a;

const std::string kTablePath = std::string(LORVEX_TEST_DATA_DIR) + "/conversion_digests.txt";

// Result, size and digest of one call's output; of several calls, the digest of their outcomes.
std::string Outcome(const ExportRun& run) {
  char line[64];
  std::snprintf(line, sizeof line, "%d %zu %016" PRIx64, run.result, run.output.size(),
                Fnv1a(run.output));
  return line;
}

// Key "DOCUMENT extract WIDE" or "DOCUMENT convert FROM" (every target, both font options) of
// every export call over the corpus, with its outcome.
std::map<std::string, std::string> CurrentOutcomes() {
  std::map<std::string, std::string> outcomes;
  for (const auto& document : CorpusDocuments()) {
    for (int wide = 0; wide <= 1; ++wide) {
      outcomes[document.name + " extract " + std::to_string(wide)] =
          Outcome(ExtractDocument(document.bytes, wide));
    }
    for (int from : AllCharsetIds()) {
      std::string all;
      for (int to : AllCharsetIds()) {
        for (int font = 0; font <= 1; ++font) {
          all += Outcome(ConvertDocument(document.bytes, from, to, font)) + ";";
        }
      }
      char digest[32];
      std::snprintf(digest, sizeof digest, "%016" PRIx64, Fnv1a(all));
      outcomes[document.name + " convert " + std::to_string(from)] = digest;
    }
  }
  return outcomes;
}

// The table: one "KEY = OUTCOME" line per call.
std::map<std::string, std::string> RecordedOutcomes() {
  std::map<std::string, std::string> recorded;
  std::ifstream in(kTablePath);
  std::string line;
  while (std::getline(in, line)) {
    const size_t equals = line.find(" = ");
    if (equals != std::string::npos) recorded[line.substr(0, equals)] = line.substr(equals + 3);
  }
  return recorded;
}

TEST(ConversionDigests, EveryOutputOfTheCorpusIsAsRecorded) {
  InitLorvex();
  const std::map<std::string, std::string> current = CurrentOutcomes();
  if (std::getenv("LORVEX_WRITE_DIGESTS") != nullptr) {
    std::ofstream out(kTablePath, std::ios::binary);
    for (const auto& [key, outcome] : current) out << key << " = " << outcome << "\n";
    GTEST_SKIP() << "wrote " << kTablePath;
  }
  const std::map<std::string, std::string> recorded = RecordedOutcomes();
  ASSERT_FALSE(recorded.empty()) << "no table at " << kTablePath;
  int compared = 0;
  int differing = 0;
  for (const auto& [key, outcome] : current) {
    // A document added after the table was written has no row yet.
    const auto row = recorded.find(key);
    if (row == recorded.end()) continue;
    ++compared;
    if (row->second != outcome && ++differing <= 20) {
      ADD_FAILURE() << key << ": recorded " << row->second << ", now " << outcome;
    }
  }
  EXPECT_EQ(differing, 0) << "outputs differ from the recorded table (see the file's comment)";
  // Every recorded document is still in the corpus.
  EXPECT_EQ(compared, static_cast<int>(recorded.size()));
}

}  // namespace
}  // namespace lorvex
