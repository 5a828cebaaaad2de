/*
 * Collects a command's options in a table and then walks the arguments once, left to right,
 * storing what it finds through the references given at registration. Both forms with a value end
 * in a handler, so Parse treats a plain string and a checked value alike. The table keeps the name
 * pointers and references themselves, so names and variables must outlive the parser's use.
 * Parsing stops at the first error, and values stored before it stay stored.
 */
#include "option_parser.h"

#include <cstdio>
#include <cstring>

#include "commands.h"

namespace lorvex::cli {

void OptionParser::Flag(const char* longName, const char* shortName, bool& flag) {
  options_.push_back({longName, shortName, Kind::Flag, &flag, nullptr});
}

void OptionParser::Value(const char* longName, const char* shortName, std::string& value) {
  const char* name = longName != nullptr ? longName : shortName;
  // The handler runs only during Parse, so it holds value by reference; name is a copied pointer,
  // as the local is gone by then.
  Value(longName, shortName, [&value, name](const std::string& text, std::string& error) {
    if (text.empty()) {
      error = std::string(name) + " is empty";
      return false;
    }
    value = text;
    return true;
  });
}

void OptionParser::Value(const char* longName, const char* shortName, Handler handler) {
  options_.push_back({longName, shortName, Kind::Value, nullptr, std::move(handler)});
}

// Unlike Value, this accepts an empty text: "--name=" sets given and stores "".
void OptionParser::OptionalValue(const char* longName, bool& given, std::string& value) {
  options_.push_back({longName, nullptr, Kind::OptionalValue, &given,
                      [&value](const std::string& text, std::string&) {
                        value = text;
                        return true;
                      }});
}

int OptionParser::UsageError(const std::string& message) const {
  std::fprintf(stderr, "lorvex %s: %s\nRun 'lorvex %s --help' for the options.\n", command_,
               message.c_str(), command_);
  return kExitUsage;
}

const OptionParser::Option* OptionParser::FindLong(const std::string& name) const {
  for (const Option& option : options_) {
    if (option.longName != nullptr && name == option.longName) return &option;
  }
  return nullptr;
}

const OptionParser::Option* OptionParser::FindShort(char letter) const {
  for (const Option& option : options_) {
    // Short names are registered with their dash ("-o"), so the letter is at index 1.
    if (option.shortName != nullptr && option.shortName[1] == letter) return &option;
  }
  return nullptr;
}

bool OptionParser::Apply(const Option& option, const std::string& value) const {
  std::string error;
  if (option.handler(value, error)) return true;
  UsageError(error);
  return false;
}

// Starts at argv[0], so argv must hold only the arguments after the command's name.
int OptionParser::Parse(int argc, char** argv, std::vector<std::string>& operands) {
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    // The size test makes "-" and an empty argument operands.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      std::fputs(usage_, stdout);
      return kExitOk;
    }
    if (arg[1] == '-') {
      const size_t equals = arg.find('=');
      // Splits at the first '=': "--out=a=b" gives the name "--out" and the value "a=b". Without
      // one, equals is npos and substr keeps the whole argument.
      const std::string name = arg.substr(0, equals);
      const Option* option = FindLong(name);
      if (option == nullptr) return UsageError("unknown option '" + arg + "'");
      const bool hasValue = equals != std::string::npos;
      switch (option->kind) {
        case Kind::Flag:
          if (hasValue) return UsageError(name + " takes no value");
          *option->flag = true;
          break;
        case Kind::OptionalValue:
          *option->flag = true;
          if (hasValue && !Apply(*option, arg.substr(equals + 1))) return kExitUsage;
          break;
        case Kind::Value:
          if (hasValue) {
            if (!Apply(*option, arg.substr(equals + 1))) return kExitUsage;
          } else if (i + 1 >= argc) {
            return UsageError(name + " needs a value");
          } else if (!Apply(*option, argv[++i])) {
            return kExitUsage;
          }
          break;
      }
      continue;
    }
    // Short options: flags may be grouped, and the last one may take a value.
    for (size_t k = 1; k < arg.size(); ++k) {
      const Option* option = FindShort(arg[k]);
      if (option == nullptr || option->kind == Kind::OptionalValue) {
        return UsageError("unknown option '-" + std::string(1, arg[k]) + "'");
      }
      if (option->kind == Kind::Flag) {
        *option->flag = true;
        continue;
      }
      // With flag -c and value option -o, "-cofile" sets c at k = 1, then at k = 2 passes "file"
      // to o. An '=' is not split off here: "-o=x" gives "=x".
      if (k + 1 < arg.size()) {
        if (!Apply(*option, arg.substr(k + 1))) return kExitUsage;
      } else if (i + 1 >= argc) {
        return UsageError(std::string("-") + arg[k] + " needs a value");
      } else if (!Apply(*option, argv[++i])) {
        return kExitUsage;
      }
      break;
    }
  }
  return -1;
}

}  // namespace lorvex::cli
