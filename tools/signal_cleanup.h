// What the command does when a signal ends it: the temporary files of unfinished outputs are
// removed first, then the signal ends the process as it would have.
#ifndef LORVEX_TOOLS_SIGNAL_CLEANUP_H_
#define LORVEX_TOOLS_SIGNAL_CLEANUP_H_

namespace lorvex::cli {

// SIGINT, SIGTERM and SIGHUP remove the pending temporary files; SIGXFSZ is ignored, so that a
// write beyond the file size limit fails and the conversion cleans up after itself.
void InstallSignalCleanup();

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_SIGNAL_CLEANUP_H_
