// What the command does when a signal ends it: the temporary files of unfinished outputs and
// the private directory of LibreOffice's work are removed first, then the signal ends the
// process as it would have.
#ifndef LORVEX_TOOLS_SIGNAL_CLEANUP_H_
#define LORVEX_TOOLS_SIGNAL_CLEANUP_H_

namespace lorvex::cli {

// SIGINT, SIGTERM and SIGHUP remove the pending temporary files; SIGXFSZ is ignored, so that a
// write beyond the file size limit fails and the conversion cleans up after itself.
void InstallSignalCleanup();

// The directory (an absolute path) that a terminating signal removes with all it holds, until
// it is released; one at a time. false when the path is too long to be kept.
bool RegisterPrivateDirectory(const char* path);
void ReleasePrivateDirectory();

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_SIGNAL_CLEANUP_H_
