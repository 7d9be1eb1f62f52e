// What the package says when something is off names the real cause and
// the object at fault, each once, in Russian: the whole of standard error,
// exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/unattended/package_run_fixture.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

class NamedCausesTest : public PackageRunFixture {};

// Each case gives its setup, its arguments, the expected exit code and the whole expected standard
// error. Folder errors expect 3, the damaged package expects 4, and command-line or log errors
// expect 2.
TEST_F(NamedCausesTest, RefusalsNameTheirCauseAndObjectOnce) {
  // This host path lies under the fixture folder, and no case creates it.
  const std::string nope = dir_.host("c/nope");
  // Only the two command-line cases end with this hint; the other messages must not contain it.
  const std::string more = "\nПодробнее: tef5_291.exe --help\n";
  const struct {
    const char* name;
    std::function<void()> prepare;
    std::vector<std::string> arguments;
    int exit_code;
    // Compared as a whole string, so an extra line or a cause named twice fails the case.
    std::string err;
  } cases[] = {
      {"a folder that does not exist", [] {}, Update("C:\\NOPE"), 3,
       "Папка C:\\NOPE не существует. Обновление не выполнено.\n"},
      {"a host folder that does not exist", [] {}, Check(nope), 3,
       "Папка " + nope + " не существует. Обновление не выполнено.\n"},
      {"a drive not in the table", [] {}, Update("Q:\\TEF5"), 3,
       "Диска Q: нет в таблице дисков: папка Q:\\TEF5 недоступна. Обновление не выполнено.\n"},
      {"a host folder on no drive", [] {}, Update("/proc/nope"), 3,
       "Папка /proc/nope не лежит ни на одном диске из таблицы дисков. Обновление не "
       "выполнено.\n"},
      {"a damaged package", [this] { DamagePayload(false); }, Update("C:\\inst"), 4,
       "Неверна контрольная сумма файла Upg_291.\nВозможны ошибки при чтении.\n"
       "Пакет " + fs::canonical(package_).string() + " повреждён: скопируйте его заново и повторите запуск.\n"},
      {"a log folder that does not exist", [] {},
       {"--unattended", "--accept-licence", "--folder", "C:\\inst", "--log",
        "/nonexistent-folder/run.log"},
       2,
       "tef5_291.exe: журнал /nonexistent-folder/run.log нельзя открыть: Нет такого файла или "
       "папки\n"},
      {"an option mistyped", [] {}, {"--unattended", "--accept-license", "--search"}, 2,
       "tef5_291.exe: неверная командная строка: лишний аргумент: --accept-license (нет такого "
       "ключа; может быть, --accept-licence?)" + more},
      {"another mistyped", [] {}, {"--unatended", "--accept-licence", "--search"}, 2,
       "tef5_291.exe: неверная командная строка: лишний аргумент: --unatended (нет такого "
       "ключа; может быть, --unattended?)" + more},
  };
  // The cases run in order against one fixture, so each one first puts back a fresh package.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this step, the payload damaged in one case would stay corrupted for every case after
    // it.
    RestorePackage();
    // Runs after the restore, so any damage it does applies to this run only.
    c.prepare();
    const ProcessResult result = Run(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code);
    // The messages hold exact paths, such as the canonical package path, so any change in wording
    // or paths breaks the match.
    EXPECT_EQ(result.err, c.err);
  }
}

}  // namespace
}  // namespace tef::testing
