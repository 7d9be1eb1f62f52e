#include "unattended/command_line.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "unattended/exit_codes.h"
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
    "\n"
    "Коды завершения:\n"
    "  0  обновление выполнено (--verify: пакет исправен и его допускают доверенные ключи)\n"
    "  1  лицензионные условия не приняты (--verify: пакет повреждён или был бы отклонён)\n"
    "  2  неверная командная строка, нет дисплея для окон, журнал нельзя открыть\n"
    "  3  в папке нет программного комплекса редакции 2.9.0 или 2.9.1 (сообщение 600)\n"
    "  4  пакет повреждён (сообщение 605 или ошибка сжатых данных)\n"
    "  5  не хватает места на диске (сообщение 610)\n"
    "  6  установка не найдена (сообщение 607) или найдено несколько, а --folder не указан\n"
    "  7  выполняется другое обновление\n"
    "  8  обновление остановлено ошибкой файла; повторный запуск завершит его\n"
    "     (если имя временной папки занято чужим файлом или папкой — после того, как оно освобождено)\n"
    "  9  пакет отклонён: доверенные ключи компьютера (/etc/tef5/trusted-keys или папка\n"
    "     TEF_TRUSTED_KEYS) его не допускают — он не подписан, подпись не сходится или ключ\n"
    "     не из доверенных — или ими нельзя пользоваться";

int Refuse(const std::string& why) {
  std::cerr << kPackageName << ": неверная командная строка: " << why << "\nПодробнее: "
            << kPackageName << " --help\n";
  return kExitBadCommandLine;
}

// The option of app that CLI11's own (English) text of an error names: the
// one whose name it holds as a word. Null when it names none.
const CLI::Option* NamedOption(const CLI::App& app, const std::string& text) {
  for (const CLI::Option* option : app.get_options()) {
    const std::string name = option->get_name();
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
      const std::size_t end = at + name.size();
      if ((at == 0 || text[at - 1] == ' ') &&
          (end == text.size() || text[end] == ' ' || text[end] == ':')) {
        return option;
      }
    }
  }
  return nullptr;
}

// Why CLI11 refused the command line, in the package's words, naming the
// argument at fault.
std::string ParseErrorReason(const CLI::ParseError& error, const CLI::App& app) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const std::vector<std::string> extras = app.remaining();
    std::string reason = extras.size() > 1 ? "лишние аргументы:" : "лишний аргумент:";
    for (const std::string& extra : extras) reason += " " + extra;
    return reason;
  }
  const CLI::Option* option = NamedOption(app, error.what());
  if (option == nullptr) return "аргументы не разобраны";
  const std::string name = option->get_name();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    return option->count() > 1 ? "ключ " + name + " указан больше одного раза"
                               : "ключу " + name + " нужно значение";
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
    return "неверное значение ключа " + name;
  }
  return "ключ " + name + " задан неверно";
}

}  // namespace

int ParseCommandLine(int argc, char** argv, CommandLine* line) {
  CLI::App app(kDescription, kPackageName);
  app.footer(kFooter);
  // The help is the package's own text: CLI11's headings and value names
  // are put in Russian too. Options take their group when they are added.
  app.option_defaults()->group("Ключи");
  app.get_formatter()->label("Usage", "Запуск");
  app.get_formatter()->label("OPTIONS", "КЛЮЧИ");
  app.get_formatter()->label("TEXT", "ТЕКСТ");
  app.set_help_flag("-h,--help", "Показать эту справку");

  bool want_version = false;
  bool want_verify = false;
  bool want_list = false;
  bool want_unattended = false;
  app.add_flag("--version", want_version,
               "Редакция, которую устанавливает пакет, и версия программы");
  app.add_flag("--verify", want_verify,
               "Проверить контрольную сумму, концевик и подпись пакета (код 0 или 1)");
  app.add_flag("--list", want_list, "Перечислить файлы пакета по наборам");
  app.add_flag("--unattended", want_unattended,
               "Обновить без окон: нужны --accept-licence и --folder или --search");
  CLI::Option* accept = app.add_flag("--accept-licence", line->accept_licence,
                                     "Принять лицензионные условия (без него они печатаются)");
  CLI::Option* folder =
      app.add_option("--folder", line->folder,
                     "Папка установки: путь диска (C:\\TEF5) или путь системы (/srv/tef5)");
  CLI::Option* search = app.add_flag("--search", line->search,
                                     "Найти установку автоматически на всех локальных дисках");
  CLI::Option* quiet = app.add_flag("--quiet", line->quiet, "Печатать только ошибки");
  CLI::Option* log = app.add_option("--log", line->log,
                                    "Дописывать журнал выполнения в файл (UTF-8, строка на шаг)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& error) {
    return Refuse(ParseErrorReason(error, app));
  }
  const int actions = int{want_version} + int{want_verify} + int{want_list} + int{want_unattended};
  if (actions > 1) return Refuse("ключи --version, --verify, --list и --unattended не сочетаются");
  for (const CLI::Option* option : {accept, folder, search, quiet}) {
    if (option->count() > 0 && !want_unattended) {
      return Refuse("ключ " + option->get_name() + " действует только вместе с --unattended");
    }
  }
  if (log->count() > 0 && actions > 0 && !want_unattended) {
    return Refuse("ключ --log пишет журнал обновления: с --version, --verify и --list он не нужен");
  }
  if (want_unattended && !line->search && line->folder.empty()) {
    return Refuse("для --unattended нужна папка установки: --folder ПАПКА или --search");
  }
  if (folder->count() > 0 && line->folder.empty()) return Refuse("--folder: пустой путь");
  // The terminal hands over UTF-8; the folder is program text from here on.
  if (std::string typed = std::move(line->folder); !Utf8ToCp1251(typed, &line->folder)) {
    return Refuse("--folder: в пути есть знаки, которых нет в кодировке Windows-1251: " + typed);
  }
  if (log->count() > 0 && line->log.empty()) return Refuse("--log: пустой путь");
  if (want_version) line->action = CommandLine::Action::kVersion;
  if (want_verify) line->action = CommandLine::Action::kVerify;
  if (want_list) line->action = CommandLine::Action::kList;
  if (want_unattended) line->action = CommandLine::Action::kUnattended;
  return -1;
}

}  // namespace tef
