// A JSON reader for the tests of the program's --json report: it takes the
// whole text or nothing, so a report that is not valid JSON fails its test.
#ifndef TEF_TESTS_UNATTENDED_JSON_VALUE_H_
#define TEF_TESTS_UNATTENDED_JSON_VALUE_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tef::testing {

struct JsonValue {
  enum class Type { kNull, kBool, kInteger, kReal, kString, kArray, kObject };
  Type type = Type::kNull;
  bool boolean = false;
  double number = 0;  // kInteger and kReal
  std::string text;   // kString, UTF-8
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;
  std::vector<std::string> keys;  // the members' keys in document order, repeats kept

  const JsonValue& operator[](const std::string& key) const { return members.at(key); }
};

// The value text holds, blanks around it allowed; empty when text is not
// exactly one JSON value.
std::optional<JsonValue> ParseJson(const std::string& text);

const char* JsonTypeName(JsonValue::Type type);

}  // namespace tef::testing

#endif  // TEF_TESTS_UNATTENDED_JSON_VALUE_H_
