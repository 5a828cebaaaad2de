/*
 * Builds and reads zip packages in memory with libzip, so that tests can make small documents and
 * compare entries without temporary files. MakeZip and ReadZip are opposites and both keep entry
 * order, which tests rely on when they compare by index.
 */
#include "zip_fixture.h"

#include <zip.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace lorvex::testing {

std::string MakeZip(const std::vector<FixtureEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  // The archive owns the buffer and releases it on closing; this extra reference keeps the bytes
  // readable afterwards.
  zip_source_keep(buffer);
  for (const FixtureEntry& entry : entries) {
    // The data is not copied, so the entries must live until zip_close, which reads them.
    zip_source_t* data = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  // The package is written into the buffer only now, so reading it has to come after this.
  zip_close(archive);
  std::string bytes;
  zip_source_open(buffer);
  char block[4096];
  zip_int64_t got;
  while ((got = zip_source_read(buffer, block, sizeof block)) > 0) bytes.append(block, static_cast<size_t>(got));
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

std::vector<std::pair<std::string, std::string>> ReadZip(const std::string& package) {
  std::vector<std::pair<std::string, std::string>> entries;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(package.data(), package.size(), 0, &error);
  // The consistency check makes a damaged package fail to open, and the caller then gets an empty
  // list.
  zip_t* archive = zip_open_from_source(buffer, ZIP_CHECKCONS | ZIP_RDONLY, &error);
  if (archive == nullptr) {
    // Opening failed, so the source was not taken over and has to be freed here.
    zip_source_free(buffer);
    return entries;
  }
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    // Sized to the uncompressed length, so one read can fill it. An entry that cannot be opened is
    // still listed, with zero bytes.
    std::string data(stat.size, '\0');
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (file != nullptr) {
      zip_fread(file, data.data(), data.size());
      zip_fclose(file);
    }
    entries.emplace_back(stat.name, data);
  }
  // Closes the archive without writing, and releases the source with it.
  zip_discard(archive);
  return entries;
}

std::string Patched(std::string bytes, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the pattern is not
  // replaced again: "a" to "aa" turns "aXa" into "aaXaa".
  for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
    bytes.replace(at, from.size(), to);
  }
  return bytes;
}

std::string ReadFileBytes(const std::string& path) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace lorvex::testing
