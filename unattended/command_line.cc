/*
 * Turns the update program's arguments into a CommandLine. ParseOptions checks them against the
 * kOptions table, and then the combinations are checked in a fixed order. The first rule broken
 * goes through Refuse, which prints the reason and a hint to stderr and ends the run through
 * EndRun with kExitBadCommandLine. --json is recorded before any check, so even a refused parse
 * can report in JSON. A successful parse returns -1 with the action set; the usage text is
 * assembled from the description, the option table and the footer.
 */
#include "unattended/command_line.h"

#include <iostream>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "unattended/exit_codes.h"
#include "unattended/option_parser.h"
#include "unattended/run_report.h"
#include "update/unpack_package.h"

namespace tef {
namespace {

constexpr char kDescription[] =
    "Обновление программного комплекса ТЭФ-5 редакций 2.9.0 и 2.9.1 до редакции 2.9.2.\n"
    "Без ключей показывает окна; с --unattended обновляет без окон и без дисплея.";

constexpr char kFooter[] =
    "Примеры:\n"
    "  tef5_291.exe --unattended --accept-licence --folder 'C:\\TEF5' --log update.log\n"
    "  tef5_291.exe --unattended --accept-licence --search\n"
    "  tef5_291.exe --check --folder 'C:\\TEF5'\n"
    "  tef5_291.exe --unattended --accept-licence --search --quiet --json > result.json\n"
    "\n"
    "--check проверяет всё, что обновление проверяет до того, как начнёт писать: контрольную\n"
    "сумму и подпись пакета, папку установки, её редакцию и набор файлов, место на диске для\n"
    "распаковки, — и ничего не записывает, не создаёт и не удаляет (лицензионные условия\n"
    "принимать не нужно, --log с ним не допускается). Что сделало бы обновление, печатается в\n"
    "стандартный поток ошибок, как сообщения обновления; число и размер файлов, которые оно\n"
    "запишет, --check не подсчитывает: для этого пакет пришлось бы распаковать. Код завершения —\n"
    "тот, с которым завершилось бы обновление: 0, если его можно выполнить.\n"
    "\n"
    "--json (с --verify, --list, --check или --unattended): по окончании в стандартный вывод\n"
    "печатается ровно один объект JSON с итогом (ключи описаны в README); всё, что иначе\n"
    "печаталось бы в стандартный вывод, идёт в стандартный поток ошибок.\n"
    "\n"
    "Коды завершения:\n"
    "  0  обновление выполнено (--check: его можно выполнить; --verify: пакет исправен и его\n"
    "     допускают доверенные ключи)\n"
    "  1  лицензионные условия не приняты (--verify: пакет повреждён или был бы отклонён)\n"
    "  2  неверная командная строка, нет дисплея для окон, журнал нельзя открыть\n"
    "  3  в папке нет программного комплекса редакции 2.9.0 или 2.9.1 (сообщение 600), или\n"
    "     обновлять её небезопасно: путь к ней или внутри неё проходит через папку или ссылку\n"
    "     другого пользователя, либо папка открыта для записи всем\n"
    "  4  пакет повреждён (сообщение 605 или ошибка сжатых данных)\n"
    "  5  не хватает места на диске (сообщение 610) или нет диска, где можно создать\n"
    "     временную папку\n"
    "  6  установка не найдена (сообщение 607) или найдено несколько, а --folder не указан\n"
    "  7  выполняется другое обновление\n"
    "  8  обновление остановлено ошибкой файла или сигналом после начала записи; повторный\n"
    "     запуск завершит его\n"
    "     (если имя временной папки занято чужим файлом или папкой — после того, как оно освобождено)\n"
    "  9  пакет отклонён: доверенные ключи компьютера (/etc/tef5/trusted-keys или папка\n"
    "     TEF_TRUSTED_KEYS) его не допускают — он не подписан, подпись не сходится или ключ\n"
    "     не из доверенных — или ими нельзя пользоваться\n"
    "  10 установка в папке уже обновлена до редакции 2.9.2: обновлять нечего\n"
    "  11 запустивший обновление не может записать установку (папку или файл, которые оно\n"
    "     заменяет); повторный запуск тем же пользователем не поможет\n"
    "  12 обновление остановлено сигналом (SIGINT, SIGTERM, SIGHUP) до записи в папку\n"
    "     установки; повторный запуск выполнит его (после начала записи — код 8)";

// The action has not been assigned by this parse yet, so the report carries whatever action *line
// held on entry, which is kWindows by default.
int Refuse(const std::string& why, const CommandLine& line) {
  const std::string said = "неверная командная строка: " + why;
  std::cerr << kPackageName << ": " << said << "\nПодробнее: " << kPackageName << " --help\n";
  RunReport report(line.action);
  report.message = said;
  return EndRun(line, report, kExitBadCommandLine);
}

// The options, in the order the usage lists them.
const std::vector<Option> kOptions = {
    {"--help", "-h", false, "Показать эту справку"},
    {"--version", nullptr, false, "Редакция, которую устанавливает пакет, и версия программы"},
    {"--verify", nullptr, false,
     "Проверить контрольную сумму, концевик и подпись пакета (код 0 или 1)"},
    {"--list", nullptr, false, "Перечислить файлы пакета по наборам"},
    {"--unattended", nullptr, false,
     "Обновить без окон: нужны --accept-licence и --folder или --search"},
    {"--check", nullptr, false,
     "Проверить без записи, выполнимо ли обновление: нужны --folder или --search"},
    {"--json", nullptr, false, "Итог — одним объектом JSON в стандартный вывод (UTF-8)"},
    {"--accept-licence", nullptr, false, "Принять лицензионные условия (без него они печатаются)"},
    {"--folder", nullptr, true,
     "Папка установки: путь диска (C:\\TEF5) или путь системы (/srv/tef5)"},
    {"--search", nullptr, false, "Найти установку автоматически на всех локальных дисках"},
    {"--quiet", nullptr, false, "Печатать только ошибки"},
    {"--log", nullptr, true, "Дописывать журнал выполнения в файл (UTF-8, строка на шаг)"},
};

std::string Usage() {
  return std::string("Запуск: ") + kPackageName + " [КЛЮЧИ]\n\n" + kDescription +
         "\n\nКЛЮЧИ:\n" + OptionsUsage(kOptions) + "\n" + kFooter + "\n";
}

}  // namespace

int ParseCommandLine(int argc, char** argv, CommandLine* line) {
  ParsedOptions given;
  const std::string refused = ParseOptions(argc, argv, kOptions, &given);
  // Read before the parse result is checked, so a refused command line still gets its JSON object
  // when --json appeared.
  line->json = given.given("--json");
  // Parse errors come before --help, so "--help --bogus" is refused instead of printing the usage.
  if (!refused.empty()) return Refuse(refused, *line);
  // --help wins over every combination check: "--help --version --list" prints the usage and exits
  // with 0.
  if (given.given("--help")) {
    std::cout << Usage();
    return 0;
  }
  const bool want_version = given.given("--version");
  const bool want_verify = given.given("--verify");
  const bool want_list = given.given("--list");
  const bool want_unattended = given.given("--unattended");
  const bool want_check = given.given("--check");
  line->accept_licence = given.given("--accept-licence");
  line->search = given.given("--search");
  line->quiet = given.given("--quiet");
  if (given.given("--folder")) line->folder = given.value.at("--folder");
  if (given.given("--log")) line->log = given.value.at("--log");
  // Each action key counts once; for example, "--verify --list" gives 2 and is refused.
  const int actions = int{want_version} + int{want_verify} + int{want_list} + int{want_unattended} +
                      int{want_check};
  const bool updates = want_unattended || want_check;
  if (actions > 1) {
    return Refuse("ключи --version, --verify, --list, --unattended и --check не сочетаются", *line);
  }
  // These options need --unattended or --check: for example, "--folder X" alone or "--folder X
  // --verify" is refused.
  for (const char* option : {"--accept-licence", "--folder", "--search", "--quiet"}) {
    if (given.given(option) && !updates) {
      return Refuse(
          std::string("ключ ") + option + " действует только вместе с --unattended или --check",
          *line);
    }
  }
  // With no action key, --log passes this check, so a run with windows may still take a log.
  if (given.given("--log") && actions > 0 && !want_unattended) {
    return Refuse(
        "ключ --log пишет журнал обновления: с --version, --verify, --list и --check он не нужен",
        *line);
  }
  // --json alone or with --version is refused; there is no JSON result for those.
  if (line->json && (actions == 0 || want_version)) {
    return Refuse(
        "ключ --json действует только вместе с --verify, --list, --check или --unattended", *line);
  }
  // An empty value for --folder also ends up here when --search is absent, so the empty-path
  // message below is only reached when --search is given as well.
  if (updates && !line->search && line->folder.empty()) {
    return Refuse(std::string("для ") + (want_check ? "--check" : "--unattended") +
                      " нужна папка установки: --folder ПАПКА или --search",
                  *line);
  }
  if (given.given("--folder") && line->folder.empty()) {
    return Refuse("--folder: пустой путь", *line);
  }
  // The terminal hands over UTF-8; the folder is program text from here on.
  if (std::string typed = std::move(line->folder); !Utf8ToCp1251(typed, &line->folder)) {
    return Refuse("--folder: в пути есть знаки, которых нет в кодировке Windows-1251: " + typed,
                  *line);
  }
  if (given.given("--log") && line->log.empty()) return Refuse("--log: пустой путь", *line);
  // The action check above leaves at most one of these true, so their order does not matter; with
  // none true the action stays as it was on entry.
  if (want_version) line->action = CommandLine::Action::kVersion;
  if (want_verify) line->action = CommandLine::Action::kVerify;
  if (want_list) line->action = CommandLine::Action::kList;
  if (want_unattended) line->action = CommandLine::Action::kUnattended;
  if (want_check) line->action = CommandLine::Action::kCheck;
  return -1;
}

}  // namespace tef
