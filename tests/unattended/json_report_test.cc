// --json: the one object a run leaves on standard output, its keys, their
// types and the result keywords, as scripts read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/package_fixture.h"
#include "tests/support/scoped_drives.h"
#include "tests/unattended/json_value.h"
#include "tests/unattended/package_run_fixture.h"
#include "unattended/json_writer.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;
using Type = JsonValue::Type;

// The types a key's value may take: its own, or null where the run may
// not know it.
struct KeyType {
  // The type the key's value must have.
  Type type;
  // Whether a JSON null is accepted in place of that type.
  bool nullable;
};

// These keys are in every run's object; the check run adds bytes_needed and disk, and the listing
// adds files, as the first test builds them.
const std::map<std::string, KeyType> kEveryRunsKeys = {
    {"exit_code", {Type::kInteger, false}},     {"result", {Type::kString, false}},
    {"message", {Type::kString, false}},        {"folder", {Type::kString, true}},
    {"edition_before", {Type::kString, true}},  {"edition_after", {Type::kString, true}},
    {"file_set", {Type::kInteger, true}},       {"files_written", {Type::kInteger, false}},
    {"bytes_written", {Type::kInteger, false}}, {"seconds", {Type::kReal, false}},
    {"package", {Type::kObject, true}},         {"interrupted_before", {Type::kBool, true}},
};
// These keys belong to the nested "package" object of each report.
const std::map<std::string, KeyType> kPackageKeys = {
    {"size", {Type::kInteger, false}},    {"checksum", {Type::kString, true}},
    {"signature", {Type::kString, true}}, {"key_id", {Type::kString, true}},
    {"trust", {Type::kString, true}},
};
// These keys belong to each element of the listing's "files" array.
const std::map<std::string, KeyType> kListedFileKeys = {
    {"set", {Type::kInteger, false}},
    {"path", {Type::kString, false}},
    {"size", {Type::kInteger, false}},
};

// Fails unless object holds exactly keys, once each, of their types.
void ExpectKeys(const JsonValue& object, const std::map<std::string, KeyType>& keys) {
  // A failed ASSERT here returns from this helper only, and the calling test goes on.
  ASSERT_EQ(object.type, Type::kObject);
  // Comparing as multisets makes a key written twice fail, just as a missing or an extra key does.
  EXPECT_EQ(std::multiset<std::string>(object.keys.begin(), object.keys.end()), [&] {
    std::multiset<std::string> names;
    for (const auto& [name, type] : keys) names.insert(name);
    return names;
  }());
  for (const auto& [name, expected] : keys) {
    // A missing key has already failed the comparison above, so it is not looked up again.
    if (object.members.count(name) == 0) continue;
    const Type type = object[name].type;
    // Null passes only for keys marked nullable.
    EXPECT_TRUE(type == expected.type || (expected.nullable && type == Type::kNull))
        << name << " is " << JsonTypeName(type);
  }
}

class JsonReportTest : public PackageRunFixture {
 protected:
  // The run's standard output as one JSON object and a line break.
  JsonValue Report(const ProcessResult& result) {
    // The output must end with a newline, and the check below requires that newline to be the
    // first one as well, so the object sits on a single line.
    EXPECT_TRUE(!result.out.empty() && result.out.back() == '\n') << result.out;
    const std::optional<JsonValue> report = ParseJson(result.out);
    EXPECT_TRUE(report.has_value()) << result.out;
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line";
    // If parsing fails, a default JsonValue is returned so the caller's own checks still run and
    // report.
    return report.value_or(JsonValue());
  }
};

TEST_F(JsonReportTest, EachRunReportsEveryKeyWithItsType) {
  MakeInstallation("5-2.9.0", 0);
  std::map<std::string, KeyType> check_keys = kEveryRunsKeys;
  check_keys.insert({{"bytes_needed", {Type::kInteger, true}}, {"disk", {Type::kString, true}}});
  std::map<std::string, KeyType> list_keys = kEveryRunsKeys;
  list_keys.insert({"files", {Type::kArray, false}});

  // --list first: the update writes what it lists.
  const ProcessResult listed = Run({"--list", "--json"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_NE(listed.err.find("  LBN\\a.lbn  30000\n"), std::string::npos) << listed.err;
  const JsonValue list = Report(listed);
  ExpectKeys(list, list_keys);
  std::int64_t set_files = 0;
  double set_bytes = 0;
  bool lbn_listed = false;
  // Files of every set but 2 are summed into set_files and set_bytes, which must equal the
  // update's files_written and bytes_written below.
  for (const JsonValue& file : list["files"].items) {
    ExpectKeys(file, kListedFileKeys);
    // The LBN file must appear as set 4 with 30000 bytes, the same size the text listing on
    // standard error shows.
    lbn_listed = lbn_listed || (file["set"].number == 4 && file["path"].text == "LBN\\a.lbn" &&
                                file["size"].number == 30000);
    if (file["set"].number == 2) continue;  // the other installations' programs
    ++set_files;
    set_bytes += file["size"].number;
  }
  EXPECT_TRUE(lbn_listed) << listed.out;

  const ProcessResult verified = Run({"--verify", "--json"});
  EXPECT_EQ(verified.exit_code, 0) << verified.err;
  EXPECT_NE(verified.err.find(": good\n"), std::string::npos) << verified.err;
  const JsonValue verify = Report(verified);
  ExpectKeys(verify, kEveryRunsKeys);

  const ProcessResult checked = Run({"--check", "--json", "--folder", "C:\\inst"});
  EXPECT_EQ(checked.exit_code, 0) << checked.err;
  const JsonValue check = Report(checked);
  ExpectKeys(check, check_keys);
  EXPECT_EQ(check["disk"].text, "C");
  EXPECT_GT(check["bytes_needed"].number, 0);
  // The check run reports zero files written even though it fills bytes_needed and disk.
  EXPECT_EQ(check["files_written"].number, 0);

  // --search has to find C:\inst by itself, as the folder key below shows.
  const ProcessResult updated = Run({"--unattended", "--accept-licence", "--search", "--json"});
  EXPECT_EQ(updated.exit_code, 0) << updated.err;
  const JsonValue update = Report(updated);
  ExpectKeys(update, kEveryRunsKeys);
  EXPECT_EQ(update["message"].text, "Обновление успешно выполнено");
  EXPECT_EQ(update["folder"].text, "C:\\inst");
  EXPECT_EQ(update["edition_before"].text, "5-2.9.0");
  EXPECT_EQ(update["edition_after"].text, "5-2.9.2");
  EXPECT_EQ(update["file_set"].number, 1);
  EXPECT_EQ(update["files_written"].number, set_files);
  EXPECT_EQ(update["bytes_written"].number, set_bytes);

  // All four runs describe the same unsigned package with a good checksum and no key.
  for (const JsonValue* report : {&list, &verify, &check, &update}) {
    const JsonValue& package = (*report)["package"];
    ExpectKeys(package, kPackageKeys);
    EXPECT_EQ(package["size"].number, static_cast<double>(package_bytes_.size()));
    EXPECT_EQ(package["checksum"].text, "good");
    EXPECT_EQ(package["signature"].text, "not-signed");
    EXPECT_EQ(package["key_id"].type, Type::kNull);
  }
  EXPECT_EQ(list["package"]["trust"].type, Type::kNull);  // a listing judges no trust
  // The update, run without a trusting environment, reports the trust as not-configured.
  EXPECT_EQ(update["package"]["trust"].text, "not-configured");

  // A command line refused after --json was read still gets its object.
  const ProcessResult refused = Run({"--check", "--json"});
  // The refused line keeps exit code 2 and still writes a full object, with every key of an
  // ordinary run.
  EXPECT_EQ(refused.exit_code, 2);
  const JsonValue bad = Report(refused);
  ExpectKeys(bad, kEveryRunsKeys);
  EXPECT_EQ(bad["result"].text, "bad-command-line");
  EXPECT_EQ(bad["message"].text,
            "неверная командная строка: для --check нужна папка установки: --folder ПАПКА или "
            "--search");
}

TEST_F(JsonReportTest, TheResultKeywordNamesTheOutcome) {
  // Each case names the result keyword and exit code its run must report; trusting selects the
  // environment with trusted keys.
  const struct Case {
    const char* result;
    std::function<void()> prepare;
    std::vector<std::string> arguments;
    int exit_code;
    bool trusting = false;
  } cases[] = {
      {"updated", [] {}, Update("C:\\inst"), 0},
      {"would-update", [] {}, Check("C:\\inst"), 0},
      {"verified", [] {}, {"--verify"}, 0},
      {"listed", [] {}, {"--list"}, 0},
      {"licence-refused", [] {}, {"--unattended", "--folder", "C:\\inst"}, 1},
      {"verify-failed", [this] { DamagePayload(false); }, {"--verify"}, 1},
      {"no-installation", [] {}, Check("C:\\nowhere"), 3},
      {"damaged-package", [this] { DamagePayload(false); }, Check("C:\\inst"), 4},
      {"damaged-package", [this] { DamagePayload(true); }, Update("C:\\inst"), 4},
      {"not-found", [this] { fs::remove_all(dir_.host("c/inst")); }, {"--check", "--search"}, 6},
      {"several-found",
       [this] {
         // Two installations make the search ambiguous, which gives several-found under the same
         // code 6 as not-found.
         fs::copy(dir_.host("c/inst"), dir_.host("c/second"), fs::copy_options::recursive);
       },
       {"--check", "--search"},
       6},
      {"refused-signature", [] {}, Check("C:\\inst"), 9, true},
      {"already-updated",
       [this] {
         fs::remove_all(dir_.host("c/inst"));
         MakeInstallation("5-2.9.2", 0);
       },
       Update("C:\\inst"), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.result) + " " + c.arguments.front());
    // Every case starts from a fresh 5-2.9.0 installation, with no second copy and the package
    // restored, before its own prepare step changes anything.
    fs::remove_all(dir_.host("c/inst"));
    fs::remove_all(dir_.host("c/second"));
    MakeInstallation("5-2.9.0", 0);
    RestorePackage();
    c.prepare();
    std::vector<std::string> arguments = c.arguments;
    // --json is appended here, so the table lists each command line without it.
    arguments.push_back("--json");
    const ProcessResult result =
        Run(arguments, c.trusting ? TrustingEnvironment() : std::vector<std::string>());
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    const JsonValue report = Report(result);
    // This stops the test if the output is not an object, before the keys are read from it.
    ASSERT_EQ(report.type, Type::kObject);
    EXPECT_EQ(report["exit_code"].number, c.exit_code);
    EXPECT_EQ(report["result"].text, c.result);
    // What the run answers goes to standard error: the licence, the
    // folders found.
    if (c.exit_code == 1 && c.arguments.front() == "--unattended") {
      EXPECT_NE(result.err.find("ЛИЦЕНЗИОННЫЙ ДОГОВОР\n"), std::string::npos);
    }
    if (std::string(c.result) == "several-found") {
      EXPECT_NE(result.err.find("C:\\second\n"), std::string::npos) << result.err;
    }
  }
}

// Windows paths are full of backslashes, and Russian ones of Cyrillic; a
// typed folder may hold a quote the file system never will.
TEST_F(JsonReportTest, FoldersAreEscapedAndReadBackAsTyped) {
  // The folder name holds Cyrillic letters and a space, and it is reached through the renamed
  // installation.
  fs::create_directories(dir_.host("c/Программы"));
  MakeInstallation("5-2.9.1", 1);
  fs::rename(dir_.host("c/inst"), dir_.host("c/Программы/ТЭФ 5"));
  const struct {
    std::string typed;
    int exit_code;
  } cases[] = {
      {"C:\\Программы\\ТЭФ 5", 0},
      {"C:\\Установка \"ТЭФ\"\\inst", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const ProcessResult result = Run({"--check", "--json", "--folder", c.typed});
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    const JsonValue report = Report(result);
    ASSERT_EQ(report.type, Type::kObject);
    // The folder comes back exactly as typed, after escaping and parsing, whether or not it
    // exists.
    EXPECT_EQ(report["folder"].text, c.typed);
    // The message is the run's last word on standard error.
    EXPECT_TRUE(result.err.ends_with(report["message"].text + "\n")) << result.err;
  }
}

TEST(JsonQuotedTest, EscapesWhatJsonMustAndKeepsUtf8) {
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"", "\"\""},
      {"C:\\ТЭФ 5\\", "\"C:\\\\ТЭФ 5\\\\\""},
      {"say \"да\"", "\"say \\\"да\\\"\""},
      {"a\nb\r\tc", "\"a\\nb\\r\\tc\""},
      {std::string("nul\0x\x1f", 6), "\"nul\\u0000x\\u001f\""},
      {"\x7f/", "\"\x7f/\""},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},  // four bytes, kept
      {"bad \xC3 byte \xFF", "\"bad \\ufffd byte \\ufffd\""},
      {"\xC3\x28", "\"\\ufffd(\""},                   // a lead byte without its follower
      {"\xE0\x80\xAF", "\"\\ufffd\\ufffd\\ufffd\""},  // overlong
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonQuoted(c.text), c.quoted) << c.text;
    // Every quoted result must also be read back as valid JSON.
    const std::optional<JsonValue> read = ParseJson(c.quoted);
    ASSERT_TRUE(read.has_value()) << c.quoted;
  }
}

TEST(JsonWriterTest, PutsCommasAndColonsBetweenValuesOnly) {
  JsonWriter json;
  json.BeginObject();
  json.Key("a").Integer(-1);
  json.Key("b").BeginArray().EndArray();
  // Real prints three decimals here, so 0.5 is written as 0.500; an empty array and an empty
  // object get no commas inside them.
  json.Key("c").BeginArray().Real(0.5).Null().String("x").BeginObject().EndObject().EndArray();
  // JSON has no infinity, and 1.0/0.0 comes out as null, as the expected text shows.
  json.Key("d").Real(1.0 / 0.0);
  json.EndObject();
  EXPECT_EQ(json.text(), R"({"a":-1,"b":[],"c":[0.500,null,"x",{}],"d":null})");
}

}  // namespace
}  // namespace tef::testing
