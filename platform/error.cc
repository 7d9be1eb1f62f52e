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

}  // namespace

int LastError() { return errno; }

void SetLastError(int code) { errno = code; }

std::string SystemErrorText(int code) {
  const int saved = errno;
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
