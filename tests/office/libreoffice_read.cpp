/*
 * Runs LibreOffice as a separate program to convert a document given as bytes. LibreOfficeSave
 * makes a temporary directory, writes the document there, converts it, reads the result back and
 * deletes the directory with the profile in it. Any failure on the way shows up as an empty
 * result.
 */
#include "libreoffice_read.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>

#include "zip_fixture.h"

namespace lorvex::testing {

bool HaveLibreOffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

std::string LibreOfficeSave(const std::string& document, const std::string& extension,
                            const std::string& format, const std::string& outputExtension) {
  char directory[] = "/tmp/lorvex-office-XXXXXX";
  if (mkdtemp(directory) == nullptr) return {};
  const std::string dir = directory;
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // soffice opens it.
  std::ofstream(dir + "/document." + extension, std::ios::binary) << document;
  // A profile of its own, so that a LibreOffice the user has open does not take the job.
  const std::string command = "cd " + dir + " && HOME=" + dir + " soffice --headless --norestore " +
                              "-env:UserInstallation=file://" + dir + "/profile --convert-to '" + format +
                              "' document." + extension + " >/dev/null 2>&1";
  std::string out;
  if (std::system(command.c_str()) == 0) out = ReadFileBytes(dir + "/document." + outputExtension);
  std::system(("rm -rf " + dir).c_str());
  return out;
}

}  // namespace lorvex::testing
