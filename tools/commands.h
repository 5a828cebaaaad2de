// The subcommands of the lorvex command; each gets the arguments after its name.
#ifndef LORVEX_TOOLS_COMMANDS_H_
#define LORVEX_TOOLS_COMMANDS_H_

namespace lorvex::cli {

// Exit codes of every subcommand.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;        // a conversion or I/O failure
constexpr int kExitUsage = 2;          // bad arguments
constexpr int kExitInterrupted = 130;  // a batch stopped by SIGINT or SIGTERM, as shells say

int RunExtract(int argc, char** argv);
int RunText(int argc, char** argv);
int RunConvert(int argc, char** argv);
int RunCharsets(int argc, char** argv);
int RunDetect(int argc, char** argv);

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_COMMANDS_H_
