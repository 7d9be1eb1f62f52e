/*
 * Reads a command line against a table of Option entries and lays out their usage lines.
 * ParseOptions walks the arguments once: a word starting with "--" is split at its first '=', the
 * part before it is matched by Find against names and aliases, flags are counted, and values come
 * from after the '=' or from the next argument. Words that match nothing are gathered and refused
 * together at the end, each mistyped option with the name NearestWord finds. OptionsUsage pads
 * each Shown line to the widest one, measured by Letters, so the help texts start in one column.
 */
#include "unattended/option_parser.h"

#include <algorithm>
#include <string_view>

#include "base/nearest_word.h"

namespace tef {
namespace {

const Option* Find(const std::vector<Option>& options, std::string_view word) {
  for (const Option& option : options) {
    if (word == option.name || (option.alias != nullptr && word == option.alias)) return &option;
  }
  return nullptr;
}

std::string Shown(const Option& option) {
  // The alias comes first, so {"--help", "-h", false} shows as "-h, --help".
  std::string shown = option.alias != nullptr ? std::string(option.alias) + ", " : "";
  shown += option.name;
  if (option.takes_value) shown += " ТЕКСТ";
  return shown;
}

// What a terminal shows of UTF-8 text: one column a character.
std::size_t Letters(std::string_view text) {
  // UTF-8 continuation bytes (10xxxxxx) are not counted: "ТЕКСТ" is 10 bytes but 5 letters.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string ParseOptions(int argc, char** argv, const std::vector<Option>& options,
                         ParsedOptions* parsed) {
  *parsed = ParsedOptions();
  std::vector<std::string> extras;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // Only "--" words are split, so "-h=x" stays whole, matches no alias and becomes an extra;
    // "--folder=/a=b" splits at 8, giving "--folder" and the value "/a=b".
    const std::size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string_view::npos;
    const Option* option = Find(options, word.substr(0, equals));
    if (option == nullptr) {
      extras.emplace_back(word);
      continue;
    }
    // Counts and values are keyed by the full name, so "-h" and "--help" add to one count.
    const std::string name = option->name;
    if (!option->takes_value) {
      if (equals != std::string_view::npos) return "неверное значение ключа " + name;
      ++parsed->count[name];
      continue;
    }
    std::string value;
    if (equals != std::string_view::npos) {
      value = word.substr(equals + 1);
      if (value.empty()) return "ключу " + name + " нужно значение";
    } else if (i + 1 < argc) {
      // The next argument is taken as the value even if it starts with "-", and i moves past it so
      // it is not read again as an option.
      value = argv[++i];
    } else {
      return "ключу " + name + " нужно значение";
    }
    if (++parsed->count[name] > 1) return "ключ " + name + " указан больше одного раза";
    parsed->value[name] = std::move(value);
  }
  // Extras are reported only after every argument is read, so a value error returns first.
  if (extras.empty()) return "";
  std::vector<std::string_view> names;
  for (const Option& option : options) names.emplace_back(option.name);
  std::string reason = extras.size() > 1 ? "лишние аргументы:" : "лишний аргумент:";
  for (const std::string& extra : extras) {
    reason += " " + extra;
    if (extra.rfind("-", 0) != 0) continue;
    const std::string typed = extra.substr(0, extra.find('='));
    // Only option names are offered, not aliases; "--foldr=/x" is matched as "--foldr".
    if (const std::optional<std::string> meant = NearestWord(typed, names)) {
      reason += " (нет такого ключа; может быть, " + *meant + "?)";
    }
  }
  return reason;
}

std::string OptionsUsage(const std::vector<Option>& options) {
  std::size_t width = 0;
  for (const Option& option : options) width = std::max(width, Letters(Shown(option)));
  std::string usage;
  for (const Option& option : options) {
    const std::string shown = Shown(option);
    // Since width is the maximum, at least two blanks always separate a name from its help: with
    // widths 10 and 6, the shorter gets 6.
    usage += "  " + shown + std::string(width + 2 - Letters(shown), ' ') + option.help + "\n";
  }
  return usage;
}

}  // namespace tef
