// A JSON text written value by value: the one object a run reports on
// standard output when asked (--json). No reader, no tree: members go out
// in the order they are written.
#ifndef TEF_UNATTENDED_JSON_WRITER_H_
#define TEF_UNATTENDED_JSON_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tef {

// utf8 as a JSON string, quotes included: '"', '\' and the control
// characters escaped, everything else as it is. A byte that starts no
// well-formed UTF-8 sequence becomes U+FFFD, so the text stays valid JSON
// whatever a file name held.
std::string JsonQuoted(std::string_view utf8);

// Values are written in document order; inside an object each value
// follows its Key. The caller keeps the nesting right: the writer adds the
// commas and colons, nothing else.
class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view name);
  JsonWriter& String(std::string_view utf8);
  JsonWriter& Integer(std::int64_t value);
  // A number with three decimals.
  JsonWriter& Real(double value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  const std::string& text() const { return text_; }

 private:
  // Puts the comma a value or key needs before it.
  void Next();
  void Open(char bracket);
  void Close(char bracket);

  std::string text_;
  std::vector<bool> empty_;  // per open object or array: nothing in it yet
  bool after_key_ = false;
};

}  // namespace tef

#endif  // TEF_UNATTENDED_JSON_WRITER_H_
