/*
 * Turns a message number into text. It asks the process-wide loader when one is installed, and
 * otherwise searches a small built-in list of numbered texts. Once set, the loader fully replaces
 * the built-in list: an empty answer from it is returned as is, with no fallback.
 */
#include "messages/catalogue.h"

#include <algorithm>
#include <array>

#include "messages/lang.h"
#include "platform/cp1251.h"

namespace tef {

MessageLoader cLoadMsg;

namespace {

struct CatalogueEntry {
  int number;
  const char* text;  // Windows-1251
};

// Errors are numbered n, warnings n + 1000, questions n + 2000.
constexpr auto kCatalogue = std::to_array<CatalogueEntry>({
    {600, "В выбранной папке отсутствует программный комплекс ТЭФ5 редакции 2.9.0(2.9.1)"_w},
    {605, "Неверна контрольная сумма файла Upg_291. # Возможны ошибки при чтении."_w},
    {606, "Отсутствует файл Upg_291"_w},
    {607,
     "На Вашей машине отсутствует ТЭФ5 редакции 2.9.0(2.9.1) # подлежащая данному "
     "обновлению.Выполнение программы прекращается."_w},
    {608, "Отсутствует НСИ пользователя. Выполнение обновления прекращается"_w},
    {609, "Нси пользователя неработоспособно. Выполнение обновления прекращается"_w},
    {610, "Нехватает места на диске. Необходимо иметь $ байт"_w},
    {714, "Имя файла $ содержит недопустимый символ \"$\""_w},
    {1600, "Обновление успешно выполнено"_w},
    {1601,
     "В НСИ пользователя необходимо удалить позиции, ПО которых содержатся в стандартной "
     "НСИ. Выполнение обновления прекращается#Перечень этих ПО приведен в файле $."_w},
    // The plain file's question before it replaces an existing file.
    {2001, "Файл $ уже существует. #Перекрывать ?"_w},
});

}  // namespace

std::string LoadMessageText(int number, int max_length) {
  if (cLoadMsg) {
    std::string text = cLoadMsg(number, LanguageSelector(), max_length);
    // A negative max_length leaves the loader's text uncut; otherwise, with the default of 800, a
    // 900-byte answer is cut to 800 bytes.
    if (max_length >= 0 && text.size() > static_cast<std::size_t>(max_length)) {
      text.resize(static_cast<std::size_t>(max_length));
    }
    return text;
  }
  // Linear search; an unknown number yields the empty string, which creat_msg treats as a missing
  // text.
  const auto entry = std::find_if(kCatalogue.begin(), kCatalogue.end(),
                                  [number](const CatalogueEntry& e) { return e.number == number; });
  return entry == kCatalogue.end() ? std::string() : std::string(entry->text);
}

}  // namespace tef
