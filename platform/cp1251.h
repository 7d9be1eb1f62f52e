// The Windows-1251 code page: the program's 8-bit text inside, UTF-8 at the
// borders (file system names here, the screen in the window kit).
//
// Program texts are std::string holding Windows-1251 bytes; one byte is one
// character. Literals are written in UTF-8 in the source and turned into
// Windows-1251 at compile time by the _w suffix:
//
//   std::string text = "Обновление успешно выполнено"_w;
//
// A literal holding a character the code page lacks does not compile.
#ifndef TEF_PLATFORM_CP1251_H_
#define TEF_PLATFORM_CP1251_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tef {

// Unicode code point of each byte 0x80..0xFF. 0x98 has no character in the
// code page; it maps to U+0098 so that every byte survives a round trip.
inline constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The byte for a code point, or -1 when the code page has no such character.
constexpr int Cp1251FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
  for (std::size_t i = 0; i < kCp1251High.size(); ++i) {
    if (kCp1251High[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

constexpr char32_t Cp1251ToCodePoint(unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{kCp1251High[byte - 0x80]};
}

// Decodes one UTF-8 sequence at text[*pos], advancing *pos. Returns
// 0xFFFFFFFF for a malformed or overlong sequence (one byte is consumed).
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t* pos) {
  const auto lead = static_cast<unsigned char>(text[*pos]);
  int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                              : (lead & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || *pos + extra >= text.size()) {
    ++*pos;
    return 0xFFFFFFFF;
  }
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[*pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++*pos;
      return 0xFFFFFFFF;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++*pos;
    return 0xFFFFFFFF;
  }
  *pos += extra + 1;
  return cp;
}

// Windows-1251 text to UTF-8. Total: every byte has a character.
std::string Cp1251ToUtf8(std::string_view text);

// UTF-8 text to Windows-1251. Characters the code page lacks, and malformed
// sequences, become "?" and make the result false.
bool Utf8ToCp1251(std::string_view utf8, std::string* out);

// The case rule of the program's texts: Latin and Russian letters by 0x20,
// є/Є and ї/Ї paired, Ukrainian і/І to Latin I/i, ё and ґ unchanged.
constexpr unsigned char Cp1251Upper(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || c >= 0xE0) return c - 0x20;
  if (c == 0xB3 || c == 0xB2) return 'I';
  if (c == 0xBA) return 0xAA;
  if (c == 0xBF) return 0xAF;
  return c;
}

constexpr unsigned char Cp1251Lower(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF)) return c + 0x20;
  if (c == 0xB3 || c == 0xB2) return 'i';
  if (c == 0xAA) return 0xBA;
  if (c == 0xAF) return 0xBF;
  return c;
}

// Compile-time conversion behind the _w literal suffix.
namespace cp1251_detail {

template <std::size_t N>
struct Utf8Literal {
  char text[N] = {};
  constexpr Utf8Literal(const char (&s)[N]) {  // NOLINT: implicit by design
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <std::size_t N>
struct Converted {
  char text[N] = {};
};

template <std::size_t N>
consteval Converted<N> Convert(const Utf8Literal<N>& literal) {
  Converted<N> out;
  const std::string_view in(literal.text, N - 1);
  std::size_t pos = 0;
  std::size_t len = 0;
  while (pos < in.size()) {
    const int byte = Cp1251FromCodePoint(DecodeUtf8(in, &pos));
    if (byte < 0) throw "literal holds a character outside Windows-1251";
    out.text[len++] = static_cast<char>(byte);
  }
  return out;
}

template <Utf8Literal L>
inline constexpr Converted<sizeof(L.text)> kStored = Convert(L);

}  // namespace cp1251_detail

inline namespace literals {
template <cp1251_detail::Utf8Literal L>
constexpr const char* operator""_w() {
  return cp1251_detail::kStored<L>.text;
}
}  // namespace literals

}  // namespace tef

#endif  // TEF_PLATFORM_CP1251_H_
