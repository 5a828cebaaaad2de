// lorvex: converts the Vietnamese text of RTF documents between charsets, and extracts text.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "command_line.h"
#include "commands.h"
#include "lorvex.h"
#include "signal_cleanup.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Standard input, output and error that were closed are opened on /dev/null, before any file
// is opened: else an input or an output would get their number, and a message written to
// stderr would land in a converted document.
void OpenClosedStandardStreams() {
#if !defined(_WIN32)
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free number: the one that is closed.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) _exit(lorvex::cli::kExitFailure);  // nowhere is safe to say so
  }
#endif
}

const char kUsage[] =
    "Usage: lorvex COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  convert   convert the Vietnamese text of RTF documents to another charset\n"
    "  detect    tell the charset of RTF documents from their fonts and text\n"
    "  extract   print the plain text of an RTF document\n"
    "  text      convert plain text between charsets\n"
    "  charsets  list the charsets and their names\n"
    "\n"
    "Run 'lorvex COMMAND --help' for the options of a command.\n"
    "  --help     show this help\n"
    "  --version  show the version\n";

int Run(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return lorvex::cli::kExitUsage;
  }
  const char* command = argv[1];
  if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
    std::fputs(kUsage, stdout);
    return lorvex::cli::kExitOk;
  }
  if (std::strcmp(command, "--version") == 0) {
    std::printf("lorvex %s\n", LORVEX_VERSION);
    return lorvex::cli::kExitOk;
  }
  InitLorvex();
  struct Entry {
    const char* name;
    int (*run)(int, char**);
  };
  const Entry kCommands[] = {
      {"convert", lorvex::cli::RunConvert},   {"detect", lorvex::cli::RunDetect},
      {"extract", lorvex::cli::RunExtract},   {"text", lorvex::cli::RunText},
      {"charsets", lorvex::cli::RunCharsets},
  };
  for (const Entry& entry : kCommands) {
    if (std::strcmp(command, entry.name) == 0) return entry.run(argc - 2, argv + 2);
  }
  std::fprintf(stderr, "lorvex: unknown command '%s'\n\n%s", command, kUsage);
  return lorvex::cli::kExitUsage;
}

// Output that standard output did not take (a full disk, a closed pipe) is a failure, also
// for the help and the lists. A command that failed after standard output failed has said so.
int FinishStandardOutput(int exitCode) {
  const bool failedBefore = std::ferror(stdout) != 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return exitCode;
  if (failedBefore && exitCode != lorvex::cli::kExitOk) return exitCode;
  std::fputs("lorvex: writing standard output failed\n", stderr);
  return exitCode == lorvex::cli::kExitOk ? lorvex::cli::kExitFailure : exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardStreams();
  lorvex::cli::InstallSignalCleanup();
  try {
    lorvex::cli::CommandLine commandLine(argc, argv);
    lorvex::cli::PrepareConsole();
    return FinishStandardOutput(Run(commandLine.argc(), commandLine.argv()));
  } catch (const std::bad_alloc&) {
    // Files are only replaced by complete conversions, so none was touched by this one.
    std::fputs("lorvex: out of memory\n", stderr);
    return lorvex::cli::kExitFailure;
  }
}
