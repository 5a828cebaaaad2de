// The option parser of every lorvex command: each command lists its options, one line each,
// and gets its operands back.
//
// Accepted forms: "--name VALUE", "--name=VALUE", "-x VALUE", "-xVALUE", grouped short flags
// ("-cs"), "--" ending the options, and "-" as an operand (standard input). "-h" and "--help"
// print the command's usage on standard output.
#ifndef LORVEX_TOOLS_OPTION_PARSER_H_
#define LORVEX_TOOLS_OPTION_PARSER_H_

#include <functional>
#include <string>
#include <vector>

namespace lorvex::cli {

class OptionParser final {
 public:
  // Checks a value and stores it; false with error set to the whole message to refuse it.
  using Handler = std::function<bool(const std::string& value, std::string& error)>;

  // command names the command in messages ("convert"); usage is printed for --help.
  OptionParser(const char* command, const char* usage) : command_(command), usage_(usage) {}

  // An option without a value: sets flag. shortName may be null; so may longName.
  void Flag(const char* longName, const char* shortName, bool& flag);
  // An option with a value, stored in value; an empty value is refused.
  void Value(const char* longName, const char* shortName, std::string& value);
  // An option with a value checked by handler.
  void Value(const char* longName, const char* shortName, Handler handler);
  // An option whose value is optional and only given as --name=VALUE: given is set, value set
  // only when one was given.
  void OptionalValue(const char* longName, bool& given, std::string& value);

  // The exit code to end with when the command must stop: 0 after --help, 2 after a usage
  // error (reported on stderr); -1 to go on. Operands are appended in order.
  int Parse(int argc, char** argv, std::vector<std::string>& operands);

  // Reports a usage error of the command on stderr; returns the usage exit code.
  int UsageError(const std::string& message) const;

 private:
  enum class Kind { Flag, Value, OptionalValue };
  struct Option {
    const char* longName;
    const char* shortName;
    Kind kind;
    bool* flag;
    Handler handler;
  };

  const Option* FindLong(const std::string& name) const;
  const Option* FindShort(char letter) const;
  // Applies a value to option; false with the error reported.
  bool Apply(const Option& option, const std::string& value) const;

  const char* command_;
  const char* usage_;
  std::vector<Option> options_;
};

}  // namespace lorvex::cli

#endif  // LORVEX_TOOLS_OPTION_PARSER_H_
