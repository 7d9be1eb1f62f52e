// The options of a command line, read as Linux programs read theirs:
// "--name", "--name VALUE", "--name=VALUE", and a short alias such as "-h".
// Every refusal is a Russian reason naming the argument at fault, which the
// program puts into its own line.
#ifndef TEF_UNATTENDED_OPTION_PARSER_H_
#define TEF_UNATTENDED_OPTION_PARSER_H_

#include <map>
#include <string>
#include <vector>

namespace tef {

struct Option {
  const char* name;       // "--folder"
  const char* alias;      // "-h", or null
  bool takes_value;       // a flag otherwise
  const char* help;       // one line of the usage (UTF-8)
};

struct ParsedOptions {
  // How many times each option (by name) was given.
  std::map<std::string, int> count;
  // The value of each option that takes one and was given.
  std::map<std::string, std::string> value;

  bool given(const std::string& name) const { return count.count(name) > 0; }
};

// Reads argv[1..argc) against options into *parsed. Returns the empty string,
// or why the line is refused: arguments no option takes ("лишний аргумент:
// X", all of them in order, an option mistyped followed by the one it
// likely meant), an option without its value, an option with a
// value given twice, a flag given a value.
std::string ParseOptions(int argc, char** argv, const std::vector<Option>& options,
                         ParsedOptions* parsed);

// The options' lines of the usage: each name (with its alias, and "ТЕКСТ"
// for a value) and its help, in the order of options.
std::string OptionsUsage(const std::vector<Option>& options);

}  // namespace tef

#endif  // TEF_UNATTENDED_OPTION_PARSER_H_
