/*
 * Builds JSON text in text_ with the commas placed automatically. Every value and key call begins
 * with Next, which decides on a comma. For that it uses empty_, a stack with one flag per open
 * container that stays true until the container gets its first member, and after_key_, which stops
 * a comma between a key and its value. Open pushes a flag and Close pops it; callers must balance
 * each Begin with its End and give each object member a Key first, as nothing here checks either.
 */
#include "unattended/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "base/float_text.h"
#include "platform/cp1251.h"

namespace tef {
namespace {

// The longest number text written; a longer one (a huge value, written
// fixed-point) is written as null.
constexpr std::size_t kLongestReal = 64;

}  // namespace

std::string JsonQuoted(std::string_view utf8) {
  std::string quoted = "\"";
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte >= 0x80) {
      const std::size_t start = at;
      if (DecodeUtf8(utf8, &at) == 0xFFFFFFFF) {
        quoted += "\\ufffd";
      } else {
        quoted.append(utf8.substr(start, at - start));
      }
      continue;
    }
    ++at;
    switch (byte) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (byte < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          quoted += escaped;
        } else {
          quoted += static_cast<char>(byte);
        }
    }
  }
  return quoted + "\"";
}

void JsonWriter::Next() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  // At top level no comma is ever written, so two top-level values would simply run together.
  if (empty_.empty()) return;
  // For example, BeginObject, Key("a"), Integer(1), Key("b") gives {"a":1,"b": where the comma
  // comes from this step at the second key.
  if (!empty_.back()) text_ += ',';
  empty_.back() = false;
}

void JsonWriter::Open(char bracket) {
  Next();
  text_ += bracket;
  empty_.push_back(true);
}

void JsonWriter::Close(char bracket) {
  // No Next here, so the closing bracket follows the last member directly, and the parent's flag
  // stays as it was when the container was opened.
  text_ += bracket;
  empty_.pop_back();
}

JsonWriter& JsonWriter::BeginObject() {
  Open('{');
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  Close('}');
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Open('[');
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  Close(']');
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  Next();
  text_ += JsonQuoted(name) + ':';
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
  Next();
  text_ += JsonQuoted(utf8);
  return *this;
}

JsonWriter& JsonWriter::Integer(std::int64_t value) {
  Next();
  text_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Real(double value) {
  // Never in the process's locale, which may make the decimal point a comma.
  const std::string text = CLocaleText(value, 'f', 3);
  // JSON has no infinities or NaN; a number too long to write is as good.
  if (!std::isfinite(value) || text.empty() || text.size() > kLongestReal) return Null();
  Next();
  text_ += text;
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  Next();
  text_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Next();
  text_ += "null";
  return *this;
}

}  // namespace tef
