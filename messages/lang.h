// The two languages of the program: the enumerations, the process-wide
// language state, and extraction of one language's part from a bilingual
// text.
//
// A bilingual text holds a Russian part and a Ukrainian part, each opened by
// its marker (either order): stored texts use LangRh/LangUh (0x04/0x05), typed
// texts LangRc/LangUc ("^"/"&"). A text without markers is the same in both
// languages.
#ifndef TEF_MESSAGES_LANG_H_
#define TEF_MESSAGES_LANG_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tef {

// The language of a control. elg_End stands for whichever language is current.
enum ELang : std::uint8_t { elg_Rus = 0, elg_Ukr = 1, elg_End = 2 };

// The language of a text, a table or a dialog. The order is the opposite of
// ELang's.
enum class TAGELangType : std::uint8_t { kUkrainian = 0, kRussian = 1, kBoth = 2 };

// Every language-aware control takes IFaceLang as its language when it is
// constructed; the main window switches it to Russian.
inline ELang IFaceLang = elg_Ukr;
inline TAGELangType LangIF = TAGELangType::kRussian;
inline TAGELangType LangDocCur = TAGELangType::kRussian;
inline TAGELangType LangDocDef = TAGELangType::kRussian;

// The language selector: byte 23 of the configuration record, 0 until a
// record has been read. Nonzero means Russian. It chooses the titles of the
// message window and the report viewer and is passed to the message loader.
std::uint8_t LanguageSelector();
void SetLanguageSelector(std::uint8_t selector);

inline constexpr char LangRh = 0x04;
inline constexpr char LangUh = 0x05;
inline constexpr char LangRc = '^';
inline constexpr char LangUc = '&';
inline constexpr std::string_view LangRa = "\x04";
inline constexpr std::string_view LangUa = "\x05";

// The text language that matches a control language; elg_End gives the one
// of IFaceLang.
TAGELangType TextLang(ELang lang);

// The part of text for lang: the whole text for kBoth or when the text holds
// neither marker; otherwise the part after that language's marker, up to the
// other marker when it follows, else to the end. A language whose marker is
// absent has an empty part, and so does Russian when the Ukrainian marker
// directly follows the Russian one.
//
// length 0 means the text runs to its terminating zero. typed selects the
// "^"/"&" markers instead of 0x04/0x05. Returns the part's length and stores
// its offset in *start (0 for an empty part with an absent marker); a null
// text or a negative length gives 0. start may be null.
int GetTextLang(TAGELangType lang, const char* text, int length, bool typed, int* start);

// As above with the 0x04/0x05 markers; the part as a string.
std::string GetTextLang(TAGELangType lang, const char* text, int length);

}  // namespace tef

#endif  // TEF_MESSAGES_LANG_H_
