#include "platform/error.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/cp1251.h"

namespace tef::platform {
namespace {

// The text in the locale's own code set, re-encoded as UTF-8. Locales other
// than UTF-8 ones are rare but real (KOI8-R, CP1251 locales).
std::string LocaleTextToUtf8(const char* text) {
  const char* codeset = nl_langinfo(CODESET);
  if (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0) {
    return text;
  }
  iconv_t cd = iconv_open("UTF-8", codeset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string in(text);
  std::string out(in.size() * 4 + 4, '\0');
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  const std::size_t done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return text;
  out.resize(out.size() - out_left);
  return out;
}

// The program's own words (Windows-1251) for the reasons a person meets
// most, so that a Russian line does not end in English whatever the
// locale; the rest are the C library's.
const char* OwnText(int code) {
  switch (code) {
    case ENOENT:
      return "Нет такого файла или папки"_w;
    case EACCES:
      return "Нет прав доступа"_w;
    case EPERM:
      return "Операция не разрешена"_w;
    case ENOSPC:
      return "На диске не осталось места"_w;
    case EROFS:
      return "Файловая система доступна только для чтения"_w;
    case ENOTDIR:
      return "Часть пути не является папкой"_w;
    case EISDIR:
      return "Это папка, а не файл"_w;
    case ELOOP:
      return "На пути символическая ссылка, по которой нельзя идти, или слишком много ссылок"_w;
    case EXDEV:
      return "Файлы на разных файловых системах"_w;
    case EBUSY:
      return "Устройство или файл заняты"_w;
    case ETXTBSY:
      return "Файл занят: это выполняющаяся программа"_w;
    case EDQUOT:
      return "Превышена дисковая квота"_w;
    case EIO:
      return "Ошибка ввода-вывода"_w;
    default:
      return nullptr;
  }
}

}  // namespace

int LastError() { return errno; }

void SetLastError(int code) { errno = code; }

std::string SystemErrorText(int code) {
  const int saved = errno;
  if (const char* own = OwnText(code)) return own;
  char buffer[256];
  // The GNU strerror_r: translated for LC_MESSAGES, thread-safe.
  const char* text = strerror_r(code, buffer, sizeof(buffer));
  const std::string utf8 = LocaleTextToUtf8(text);
  std::string_view utf8_view = utf8;
  while (!utf8_view.empty() && (utf8_view.back() == '\n' || utf8_view.back() == '\r')) {
    utf8_view.remove_suffix(1);
  }
  std::string result;
  Utf8ToCp1251(utf8_view, &result);
  errno = saved;
  return result;
}

}  // namespace tef::platform
