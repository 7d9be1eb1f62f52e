// The package run with no window and no display, as an administrator runs
// it: what it does to the installation, what it says, its exit codes and
// its log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "messages/error_text.h"
#include "messages/errors.h"
#include "platform/cp1251.h"
#include "platform/file_system.h"
#include "platform/folder_lock.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/package_fixture.h"
#include "tests/support/scoped_drives.h"
#include "tests/unattended/package_process.h"
#include "unattended/command_line.h"
#include "unattended/unattended_run.h"
#include "update/unpack_package.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

class UnattendedTest : public InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    // The temporary folder lies on drive C:, as /tmp does on a one-disk
    // machine.
    fs::create_directories(dir_.host("c/tmp"));
    setenv("TMPDIR", dir_.host("c/tmp").c_str(), 1);
    MakePackage();
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    InstallationFixture::TearDown();
  }

  // The package over the release image, ready to run.
  void MakePackage() {
    package_ = BuildPackage(TEF5_291_PATH);
    chmod(package_.c_str(), 0755);
  }
  ProcessResult Run(const std::vector<std::string>& arguments) const {
    return RunProcess(package_, arguments, dir_.host());
  }
  static std::vector<std::string> Update(const std::string& folder) {
    return {"--unattended", "--accept-licence", "--folder", folder};
  }
  // The package with one byte of its payload changed; resealed or not.
  void DamagePayload(bool reseal) const {
    std::string bytes = dir_.ReadFile("package");
    const std::uint32_t payload_offset = Get32(bytes, bytes.size() - 16);
    bytes[payload_offset + 40] ^= 0x55;
    if (reseal) Reseal(&bytes);
    dir_.WriteFile("package", bytes);
  }
  void CopyInstallation(const std::string& to) const {
    fs::copy(dir_.host("c/inst"), dir_.host("c/" + to), fs::copy_options::recursive);
  }

  std::string package_;
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(UnattendedTest, UpdatesTheFolderAsTheWindowsDo) {
  for (const std::string& folder : {std::string("C:\\inst"), dir_.host("c/inst")}) {
    fs::remove_all(dir_.host("c/inst"));
    MakeInstallation("5-2.9.0", 0);
    const ProcessResult result = Run(Update(folder));
    EXPECT_EQ(result.exit_code, 0) << folder << "\n" << result.err;
    EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.0", 0)) << folder;
    EXPECT_FALSE(ScratchExists());
    // Standard error is no terminal: the result and nothing else.
    EXPECT_EQ(result.err, "Обновление успешно выполнено\n");
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(UnattendedTest, LogRecordsEveryStepOfAnUpdate) {
  MakeInstallation("5-2.9.1", 1);
  std::vector<std::string> arguments = Update("C:\\inst");
  arguments.insert(arguments.end(), {"--log", dir_.host("run.log"), "--quiet"});
  const ProcessResult result = Run(arguments);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");  // --quiet: nothing but errors
  const std::string log = dir_.ReadFile("run.log");
  ExpectInOrder(log, {
      "  запуск: пакет " + fs::canonical(package_).string() + ", без окон\n",
      "  лицензионные условия приняты ключом --accept-licence\n",
      "  пакет проверен: ",
      "  выбран диск C: (свободно ",
      "), временная папка C:\\~tefpack.tmp\n",
      "  распаковано: ",
      "  папка установки проверена: C:\\inst\\, редакция 5-2.9.1, набор файлов 2 (селектор 1)\n",
      "  будет записано файлов: 6\n",
      "  запись конфигурации отмечена «идёт обновление»: C:\\inst\\Cfg\\Cfg.tef\n",
      "  записан файл: набор 2, C:\\inst\\EXE\\net.dll, 12 байт\n",
      "  записан файл: набор 2, C:\\inst\\EXE\\tef.exe, 11 байт\n",
      "  записан файл: набор 3, C:\\inst\\Cfg\\forms.tef, 5 байт\n",
      "  записан файл: набор 3, C:\\inst\\Doc\\readme.txt, 10 байт\n",
      "  записан файл: набор 4, C:\\inst\\Rus\\LBN\\a.lbn, 30000 байт\n",
      "  записан файл: набор 5, C:\\inst\\ukr\\LBN\\b.lbn, 1 байт\n",
      "  эталонная копия записи конфигурации записана: C:\\inst\\Rus\\Etalon\\cfg.tef\n",
      "  эталонная копия записи конфигурации записана: C:\\inst\\Ukr\\Etalon\\cfg.tef\n",
      "  запись конфигурации обновлена до редакции 5-2.9.2: C:\\inst\\Cfg\\Cfg.tef\n",
      "  сообщение: Обновление успешно выполнено\n",
      "  итог: обновление выполнено (код 0); всего ",
  });
  EXPECT_FALSE(Contains(log, "остановлено"));
  // Every line starts with its time stamp.
  const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  \S.*)");
  for (std::size_t at = 0; at < log.size(); at = log.find('\n', at) + 1) {
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_TRUE(std::regex_match(line, stamped)) << line;
  }
}

TEST_F(UnattendedTest, AStoppedRunSaysWhereAndRunningAgainCompletesIt) {
  // Folders at staging names: obstacles no check before the record is
  // marked looks for. One stops the product files part way, the other the
  // last reference copy.
  const struct {
    const char* obstacle;  // below the installation
    const char* named;     // in the error
    std::vector<std::string> logged;
  } cases[] = {
      {"Rus/LBN/\xC3\x97.lbn",
       "Rus\\LBN\\a.lbn",
       {"  записан файл: набор 3, C:\\inst\\Doc\\readme.txt, 10 байт\n",
        "  ошибка: C:\\inst\\Rus\\LBN\\a.lbn (",
        "  остановлено на шаге: запись файлов (записано 3 из 5, последний "
        "C:\\inst\\Doc\\readme.txt)\n"}},
      {"Ukr/Etalon/\xC3\x97"
       "fg.tef",
       "Ukr\\Etalon",
       {"  эталонная копия записи конфигурации записана: C:\\inst\\Rus\\Etalon\\",
        "  ошибка: C:\\inst\\Ukr\\Etalon\\cfg.tef (",
        "  остановлено на шаге: запись эталонных копий записи конфигурации\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.obstacle);
    fs::remove_all(dir_.host("c/inst"));
    fs::remove(dir_.host("run.log"));
    MakeInstallation("5-2.9.0", 0);
    const std::string obstacle = dir_.host("c/inst/") + c.obstacle;
    fs::create_directories(obstacle);
    std::vector<std::string> arguments = Update("C:\\inst");
    arguments.insert(arguments.end(), {"--log", dir_.host("run.log")});
    const ProcessResult stopped = Run(arguments);
    EXPECT_EQ(stopped.exit_code, 8) << stopped.err;
    EXPECT_TRUE(Contains(stopped.err, c.named)) << stopped.err;
    std::vector<std::string> logged = c.logged;
    logged.insert(logged.end(), {"  запись конфигурации отмечена «идёт обновление»: повторный запуск "
                                 "обновления завершит его\n",
                                 "  итог: обновление не выполнено (код 8); всего "});
    ExpectInOrder(dir_.ReadFile("run.log"), logged);
    EXPECT_FALSE(ScratchExists());

    fs::remove(obstacle);
    const ProcessResult again = Run(arguments);
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.0", 0));
    // The log is added to, run after run.
    const std::string log = dir_.ReadFile("run.log");
    EXPECT_LT(log.find("(код 8)"), log.find("(код 0)"));
  }
}

// Root keeps no log where another user decides what it is: behind a link
// an owner planted in the installation, or in a log file of another user's
// in a sticky folder (which that user would read and forge). The run is
// refused before it starts and nothing is added to the file.
TEST_F(UnattendedTest, TheLogIsRefusedWhereAnotherUserDecides) {
  if (geteuid() != 0) GTEST_SKIP() << "giving the installation to another user needs root";
  constexpr uid_t kNobody = 65534;
  MakeInstallation("5-2.9.0", 0);
  fs::create_directories(dir_.host("c/elsewhere"));
  fs::create_symlink(dir_.host("c/elsewhere"), dir_.host("c/inst/logs"));
  ASSERT_EQ(lchown(dir_.host("c/inst/logs").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chown(dir_.host("c/inst").c_str(), kNobody, kNobody), 0);
  fs::create_directories(dir_.host("shared"));
  ASSERT_EQ(chmod(dir_.host("shared").c_str(), 01777), 0);
  dir_.WriteFile("shared/x.log", "theirs\n");
  ASSERT_EQ(chown(dir_.host("shared/x.log").c_str(), kNobody, kNobody), 0);
  const struct {
    std::string log;
    std::string refusal;
  } cases[] = {
      {dir_.host("c/inst/logs/update.log"),
       "папка " + fs::canonical(dir_.host("c/inst")).string() +
           " принадлежит другому пользователю или открыта для записи другим"},
      {dir_.host("shared/x.log"), "файл журнала " + dir_.host("shared/x.log") +
                                      " принадлежит другому пользователю или открыт для "
                                      "записи другим"},
  };
  const Tree before = Installation();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    std::vector<std::string> arguments = Update("C:\\inst");
    arguments.insert(arguments.end(), {"--log", c.log});
    const ProcessResult result = Run(arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, "tef5_291.exe: журнал " + c.log + " нельзя открыть: " + c.refusal + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Installation(), before);
    EXPECT_FALSE(ScratchExists());
  }
  EXPECT_TRUE(fs::is_empty(dir_.host("c/elsewhere")));
  EXPECT_EQ(dir_.ReadFile("shared/x.log"), "theirs\n");
}

TEST_F(UnattendedTest, EachOutcomeHasItsExitCode) {
  platform::FolderLock running;
  std::optional<ScopedDrives> drives;
  const struct Case {
    const char* name;
    std::function<void()> prepare;
    std::vector<std::string> arguments;
    int exit_code;
    std::string said;  // a part of standard error
  } cases[] = {
      {"licence not accepted", [] {}, {"--unattended", "--folder", "C:\\inst"}, 1,
       "Лицензионные условия не приняты"},
      {"an option of the unattended run alone", [] {}, {"--folder", "C:\\inst"}, 2,
       "неверная командная строка"},
      {"no folder and no search", [] {}, {"--unattended", "--accept-licence"}, 2,
       "неверная командная строка"},
      {"an unknown option", [] {}, {"--silent"}, 2, "неверная командная строка"},
      {"the windows without a display", [] {}, {}, 2, "нет дисплея"},
      {"a log that cannot be opened", [] {}, {"--unattended", "--accept-licence", "--folder",
       "C:\\inst", "--log", "/nonexistent-folder/run.log"}, 2, "журнал"},
      {"no installation in the folder", [] {}, Update("C:\\nowhere"), 3,
       "В выбранной папке отсутствует программный комплекс"},
      {"checksum mismatch", [this] { DamagePayload(false); }, Update("C:\\inst"), 4,
       Composed(605).substr(0, 40)},
      {"damaged compressed data", [this] { DamagePayload(true); }, Update("C:\\inst"), 4, ""},
      {"no fixed disk to unpack on",
       [this, &drives] { drives.emplace("C=removable:" + dir_.host("c")); },
       Update("C:\\inst"), 5, "Нехватает места на диске"},
      {"the search finds nothing", [this] { fs::remove_all(dir_.host("c/inst")); },
       {"--unattended", "--accept-licence", "--search"}, 6, Composed(607).substr(0, 40)},
      {"another update running",
       [&running] {
         ASSERT_TRUE(platform::CreatePrivateFolder("C:\\~tefpack.tmp"));
         ASSERT_EQ(platform::FolderLock::Take("C:\\~tefpack.tmp", &running),
                   platform::FolderLock::Result::kLocked);
       },
       Update("C:\\inst"), 7, "другой копией программы"},
      {"a file error", [this] { fs::remove_all(dir_.host("c/inst/Rus/Etalon")); },
       Update("C:\\inst"), 8, "Rus\\Etalon"},
      {"the scratch folder's name taken by a link",
       [this] {
         fs::create_directory_symlink(dir_.host("c/tmp"), dir_.host("c/~tefpack.tmp"));
       },
       Update("C:\\inst"), 8, "принадлежит другому пользователю"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_.host("c/inst"));
    fs::remove_all(dir_.host("c/~tefpack.tmp"));
    MakeInstallation("5-2.9.0", 0);
    MakePackage();
    c.prepare();
    const Tree before = fs::exists(dir_.host("c/inst")) ? Installation() : Tree();
    const ProcessResult result = Run(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_TRUE(Contains(result.err, c.said)) << result.err;
    if (c.exit_code != 8 && fs::exists(dir_.host("c/inst"))) {
      EXPECT_EQ(Installation(), before);
    }
    drives.reset();
    running = platform::FolderLock();
  }
}

// Cuts the installation's configuration file short when the installation
// is locked: right after the folder check has read it, before the update
// reads it again.
class CutRecordAtLock : public platform::FileSystem {
 public:
  CutRecordAtLock(std::string folder, std::string cfg)
      : folder_(std::move(folder)), cfg_(std::move(cfg)) {}
  bool TryLock(int fd) override {
    struct stat locked;
    struct stat folder;
    if (::fstat(fd, &locked) == 0 && ::stat(folder_.c_str(), &folder) == 0 &&
        locked.st_dev == folder.st_dev && locked.st_ino == folder.st_ino) {
      fs::resize_file(cfg_, 2000);
    }
    return FileSystem::TryLock(fd);
  }

 private:
  std::string folder_;
  std::string cfg_;
};

// Message 600 raised by the update itself is a file error of a folder the
// check accepted, not the check's "no installation". The run is made in
// this process, so that the record can be cut between the two.
TEST_F(UnattendedTest, ARecordCutShortAfterTheCheckStopsWithAFileError) {
  MakeInstallation("5-2.9.0", 0);
  CommandLine line;
  line.action = CommandLine::Action::kUnattended;
  line.accept_licence = true;
  line.quiet = true;
  line.folder = "C:\\inst";
  line.log = dir_.host("run.log");
  CutRecordAtLock cut(dir_.host("c/inst"), dir_.host("c/inst/Cfg/cfg.tef"));
  int code = -1;
  {
    const ScopedFileSystem installed(cut);
    code = RunUnattended(line, package_);
  }
  EXPECT_EQ(code, 8);
  ExpectInOrder(dir_.ReadFile("run.log"), {"  папка установки проверена: C:\\inst\\",
                                           "  ошибка: ",
                                           "  итог: обновление не выполнено (код 8); всего "});
  EXPECT_FALSE(ScratchExists());
}

TEST_F(UnattendedTest, TheLicenceIsShownWhenNotAccepted) {
  MakeInstallation("5-2.9.0", 0);
  const ProcessResult result = Run({"--unattended", "--folder", "C:\\inst"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(Contains(result.out, "ЛИЦЕНЗИОННЫЙ ДОГОВОР\n")) << result.out;
  EXPECT_TRUE(Contains(result.err, "--accept-licence")) << result.err;
  EXPECT_EQ(Installation(), initial_);
  EXPECT_FALSE(ScratchExists());  // nothing is unpacked either
}

TEST_F(UnattendedTest, SearchUpdatesTheOnlyInstallationAndListsSeveral) {
  MakeInstallation("5-2.9.0", 0);
  CopyInstallation("second");
  const Tree second_before = initial_;
  const std::vector<std::string> search = {"--unattended", "--accept-licence", "--search"};

  const ProcessResult several = Run(search);
  EXPECT_EQ(several.exit_code, 6) << several.err;
  EXPECT_TRUE(Contains(several.out, "C:\\inst\n")) << several.out;
  EXPECT_TRUE(Contains(several.out, "C:\\second\n")) << several.out;
  EXPECT_TRUE(Contains(several.err, "--folder")) << several.err;
  EXPECT_EQ(Installation(), initial_);

  std::vector<std::string> named = search;
  named.insert(named.end(), {"--folder", "c:\\SECOND\\"});
  const ProcessResult chosen = Run(named);
  EXPECT_EQ(chosen.exit_code, 0) << chosen.err;
  EXPECT_EQ(Installation(), initial_);  // only the one named

  const ProcessResult only = Run(search);  // the other one is 2.9.2 now
  EXPECT_EQ(only.exit_code, 0) << only.err;
  EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.0", 0));
}

// Russian installations live in Cyrillic folders, on drives whose roots may
// be Cyrillic too; the terminal hands every such name over in UTF-8.
TEST_F(UnattendedTest, CyrillicFoldersAreFoundAsTyped) {
  const std::string root = dir_.host("Диск Д");
  const std::string installation = root + "/Программы/ТЭФ 5";
  const std::string other = root + "/Другая установка";
  fs::create_directories(root + "/Программы");
  const ScopedDrives drives("C=fixed:" + dir_.host("c") + ";D=fixed:" + root);
  const std::string log = root + "/Журналы/обновление.log";
  fs::create_directories(root + "/Журналы");
  const std::vector<std::string> search = {"--unattended", "--accept-licence", "--search"};
  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"drive path", Update("D:\\Программы\\ТЭФ 5")},
      {"drive path in another case", Update("d:\\ПРОГРАММЫ\\тэф 5\\")},
      {"host path", Update(installation)},
      {"search naming one of two", {"--unattended", "--accept-licence", "--search", "--folder",
                                    "d:\\программы\\тэф 5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_.host("c/inst"));
    fs::remove_all(other);
    MakeInstallation("5-2.9.1", 1);
    CopyInstallation("second");
    fs::rename(dir_.host("c/second"), other);
    fs::rename(dir_.host("c/inst"), installation);
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--log", log});
    const ProcessResult result = Run(arguments);
    fs::rename(installation, dir_.host("c/inst"));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.1", 1));
    EXPECT_TRUE(Contains(dir_.ReadFile("Диск Д/Журналы/обновление.log"),
                         "папка установки проверена: "));
    fs::remove(log);
  }
  // The other installation was never touched; a folder the search did not
  // find is named in the refusal as it was typed.
  const ProcessResult refused = Run({"--unattended", "--accept-licence", "--search", "--folder",
                                     "D:\\Нет такой"});
  EXPECT_EQ(refused.exit_code, 6);
  EXPECT_TRUE(Contains(refused.err, "Папка D:\\Нет такой не из найденных установок")) << refused.err;
  // A name the program's code page cannot hold is refused as such.
  const ProcessResult foreign = Run(Update("C:\\日本"));
  EXPECT_EQ(foreign.exit_code, 2);
  EXPECT_TRUE(Contains(foreign.err, "нет в кодировке Windows-1251")) << foreign.err;
}

TEST_F(UnattendedTest, VerifyAndListSayWhatTefpackSays) {
  const std::string shown = fs::canonical(package_).string();
  // A listing needs no drive of the table for its temporary file, and
  // leaves nothing in the temporary folder.
  fs::create_directories(dir_.host("tmp"));
  setenv("TMPDIR", dir_.host("tmp").c_str(), 1);
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "good");
    if (damaged) DamagePayload(false);
    std::string tefpack_verify;
    const int verify_code = RunTefpack("verify '" + shown + "'", &tefpack_verify);
    const ProcessResult verify = Run({"--verify"});
    EXPECT_EQ(verify.exit_code, verify_code);
    EXPECT_EQ(verify_code, damaged ? 1 : 0);
    EXPECT_EQ(verify.out + verify.err, tefpack_verify);

    std::string tefpack_list;
    const int list_code = RunTefpack("list '" + shown + "'", &tefpack_list);
    const ProcessResult list = Run({"--list"});
    EXPECT_EQ(list.exit_code, list_code);
    EXPECT_EQ(list_code, damaged ? 1 : 0) << tefpack_list;
    if (damaged) {
      // The same refusal, each program in its own words: the package's are
      // the update's message 605.
      EXPECT_EQ(list.out, "");
      EXPECT_EQ(list.err,
                "tef5_291.exe: " + Cp1251ToUtf8(ErrorLineText(ZError("", kMsgBadChecksum))) + "\n");
      EXPECT_EQ(tefpack_list, "tefpack: " + shown + ": checksum mismatch\n");
    } else {
      EXPECT_EQ(list.out, tefpack_list);
      EXPECT_TRUE(Contains(list.out, "  LBN\\a.lbn  30000\n")) << list.out;
    }
    EXPECT_TRUE(fs::is_empty(dir_.host("tmp")));
  }
}

}  // namespace
}  // namespace tef::testing
