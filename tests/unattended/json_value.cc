/*
 * Parses a whole JSON text into a JsonValue tree by recursive descent. Parser keeps a reference to
 * the text and one cursor, at_, that every method advances in turn. Document reads one value and
 * then allows only blanks after it. Value picks the kind from the first character and recurses
 * into objects and arrays, while Number and String check their grammar before converting. Any
 * malformed input throws from Fail, and ParseJson turns that into an empty optional, so a caller
 * gets either the whole tree or nothing.
 */
#include "tests/unattended/json_value.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace tef::testing {
namespace {

class Parser {
 public:
  // Only a reference to text is kept, so the string must outlive the parser.
  explicit Parser(const std::string& text) : text_(text) {}

  JsonValue Document() {
    JsonValue value = Value();
    Blanks();
    // Trailing non-blank text rejects the whole input: for "1 2" the 1 parses, then '2' is left
    // and Fail throws.
    if (at_ != text_.size()) Fail();
    return value;
  }

 private:
  [[noreturn]] void Fail() { throw std::runtime_error("not JSON"); }

  void Blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  // Skips blanks first, so separators may have spaces around them, as in "[1 , 2]".
  bool Take(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // Matches the letters only, with no check of what follows. For "[nullx]" the null is taken, and
  // then Take(']') meets 'x' and fails.
  bool Word(const std::string& word) {
    if (text_.compare(at_, word.size(), word) != 0) return false;
    at_ += word.size();
    return true;
  }

  JsonValue Value() {
    Blanks();
    if (at_ >= text_.size()) Fail();
    JsonValue value;
    const char c = text_[at_];
    if (c == '{') {
      value.type = JsonValue::Type::kObject;
      ++at_;
      // An empty object returns at once. After a comma a key is required, so {"a":1,} fails inside
      // String.
      if (Take('}')) return value;
      do {
        Blanks();
        const std::string key = String();
        if (!Take(':')) Fail();
        // For {"a":1,"a":2}, keys becomes ["a","a"] while members holds only the last value, a =
        // 2.
        value.keys.push_back(key);
        value.members[key] = Value();
      } while (Take(','));
      if (!Take('}')) Fail();
    } else if (c == '[') {
      value.type = JsonValue::Type::kArray;
      ++at_;
      if (Take(']')) return value;
      do {
        value.items.push_back(Value());
      } while (Take(','));
      if (!Take(']')) Fail();
    } else if (c == '"') {
      value.type = JsonValue::Type::kString;
      value.text = String();
    } else if (Word("null")) {
      value.type = JsonValue::Type::kNull;
    } else if (Word("true")) {
      value.type = JsonValue::Type::kBool;
      value.boolean = true;
    } else if (Word("false")) {
      value.type = JsonValue::Type::kBool;
    } else {
      // Anything not matched above must be a number; Number fails on a non-digit start.
      Number(&value);
    }
    return value;
  }

  void Number(JsonValue* value) {
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const std::size_t digits = at_;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
    // At least one digit is required, and a leading zero may not be followed by more digits: "012"
    // fails, while "0" and "-0" pass. text_[digits] is in range here because at_ is past it.
    if (at_ == digits || (text_[digits] == '0' && at_ - digits > 1)) Fail();
    value->type = JsonValue::Type::kInteger;
    if (at_ < text_.size() && text_[at_] == '.') {
      value->type = JsonValue::Type::kReal;
      const std::size_t fraction = ++at_;
      while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
      if (at_ == fraction) Fail();
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      value->type = JsonValue::Type::kReal;
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      const std::size_t exponent = at_;
      while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
      if (at_ == exponent) Fail();
    }
    // The checked slice is converted as a double even for integers, so "-1.5e2" gives -150.
    value->number = std::strtod(text_.substr(start, at_ - start).c_str(), nullptr);
  }

  // Reads exactly four hex digits, most significant first, so "00e9" gives 0xE9.
  unsigned Hex4() {
    if (at_ + 4 > text_.size()) Fail();
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      code <<= 4;
      if (c >= '0' && c <= '9') {
        code |= c - '0';
      } else if (c >= 'a' && c <= 'f') {
        code |= c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        code |= c - 'A' + 10;
      } else {
        Fail();
      }
    }
    return code;
  }

  // Uses one to four bytes by range. For 0xE9: 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) =
  // 0xA9.
  static void PutUtf8(unsigned code, std::string* out) {
    if (code < 0x80) {
      *out += static_cast<char>(code);
    } else if (code < 0x800) {
      *out += static_cast<char>(0xC0 | (code >> 6));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      *out += static_cast<char>(0xE0 | (code >> 12));
      *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (code >> 18));
      *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string String() {
    if (at_ >= text_.size() || text_[at_] != '"') Fail();
    ++at_;
    std::string out;
    while (true) {
      if (at_ >= text_.size()) Fail();
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return out;
      if (c < 0x20) Fail();  // control characters must be escaped
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) Fail();
      const char escaped = text_[at_++];
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          out += escaped;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned code = Hex4();
          if (code >= 0xD800 && code < 0xDC00 && Word("\\u")) {
            code = 0x10000 + ((code - 0xD800) << 10) + (Hex4() - 0xDC00);
          }
          PutUtf8(code, &out);
          break;
        }
        default:
          Fail();
      }
    }
  }

  // Points at the caller's string; the parser never copies it.
  const std::string& text_;
  // The single read position that all parsing methods share and advance.
  std::size_t at_ = 0;
};

}  // namespace

// Only the runtime_error that Fail throws is caught; the partial tree is discarded.
std::optional<JsonValue> ParseJson(const std::string& text) {
  try {
    return Parser(text).Document();
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

const char* JsonTypeName(JsonValue::Type type) {
  switch (type) {
    case JsonValue::Type::kNull:
      return "null";
    case JsonValue::Type::kBool:
      return "bool";
    case JsonValue::Type::kInteger:
      return "integer";
    case JsonValue::Type::kReal:
      return "real";
    case JsonValue::Type::kString:
      return "string";
    case JsonValue::Type::kArray:
      return "array";
    case JsonValue::Type::kObject:
      // kObject falls through to the final return, so every path of the function returns a name.
      break;
  }
  return "object";
}

}  // namespace tef::testing
