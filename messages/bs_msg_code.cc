/*
 * Decodes the bit fields of a message code into its text source, number, class and window type,
 * and maps a window type to its row of caption, buttons and colour. Caption and button names come
 * from two-language tables searched through S_LangTxt::Find. Each table ends in a row keyed
 * kEndRow that never matches, so an unknown id falls back to the three-question-mark text.
 */
#include "messages/bs_msg_code.h"

#include <span>

#include "messages/code_tables.h"
#include "platform/cp1251.h"

namespace tef {

namespace {

constexpr S_MsgKod kSeverityShift = 30;
constexpr S_MsgKod kSourceShift = 26;
constexpr S_MsgKod kSourceMask = 3;
constexpr S_MsgKod kNumberMask = 0xFFFF;
constexpr int kExtendedTypes = 4;

// Colours 0x00BBGGRR.
constexpr std::uint32_t kLightGreen = 0x0080FF80;
constexpr std::uint32_t kYellow = 0x0000FFFF;
constexpr std::uint32_t kLightRed = 0x008080FF;
constexpr std::uint32_t kLightCyan = 0x00FFFF80;

// Rows 4-7 repeat rows 0-3 with the view button added, which matches the 4 that WindowTypeOf adds
// for extended codes.
constexpr WindowTypeRow kWindowTypes[] = {
    {0, kBsCaptionInformation, 1, {kBsBtnClose}, kLightGreen},
    {1, kBsCaptionWarning, 1, {kBsBtnClose}, kYellow},
    {2, kBsCaptionError, 1, {kBsBtnClose}, kLightRed},
    {3, kBsCaptionQuestion, 2, {kBsBtnYes, kBsBtnNo}, kLightCyan},
    {4, kBsCaptionInformation, 2, {kBsBtnClose, kBsBtnView}, kLightGreen},
    {5, kBsCaptionWarning, 2, {kBsBtnClose, kBsBtnView}, kYellow},
    {6, kBsCaptionError, 2, {kBsBtnClose, kBsBtnView}, kLightRed},
    {7, kBsCaptionQuestion, 3, {kBsBtnYes, kBsBtnView, kBsBtnNo}, kLightCyan},
};

// The end key of the caption and button tables; 4 lies past every caption index and button id,
// which run 0-3.
constexpr int kEndRow = 4;
constexpr const char* kUnknownCaption = "???";

// Rows: code, Ukrainian, Russian.
const S_LangTxt kCaptions[] = {
    {kBsCaptionInformation, "Інформація"_w, "Информация"_w},
    {kBsCaptionWarning, "Попередження"_w, "Предупреждение"_w},
    {kBsCaptionError, "Помилка"_w, "Ошибка"_w},
    {kBsCaptionQuestion, "Вибір"_w, "Выбор"_w},
    {kEndRow, kUnknownCaption, kUnknownCaption},
};

const S_LangTxt kButtons[] = {
    {kBsBtnClose, "Закрити"_w, "Закрыть"_w},
    {kBsBtnNo, "Нi"_w, "Нет"_w},
    {kBsBtnYes, "Да"_w, "Да"_w},
    {kBsBtnView, "Перегляд"_w, "Просмотр"_w},
    {kEndRow, kUnknownCaption, kUnknownCaption},
};

std::string TableText(std::span<const S_LangTxt> rows, int code, TAGELangType lang) {
  const char* text = S_LangTxt::Find(rows, code, kEndRow, lang);
  // Find returns null for any id absent before the end row, kEndRow itself included.
  return text ? text : kUnknownCaption;
}

}  // namespace

bool IsOwnCode(S_MsgKod code) { return (code & kMsgKodOwn) != 0; }

MsgSource SourceOf(S_MsgKod code) {
  const auto source = static_cast<MsgSource>((code >> kSourceShift) & kSourceMask);
  // An own code with source bits 0 is a caller-text message: 0x20000000 gives kCallerText, while
  // 0x24000000, whose (code >> 26) & 3 is 1, gives kCodeTable.
  return source == MsgSource::kSystem && IsOwnCode(code) ? MsgSource::kCallerText : source;
}

int NumberOf(S_MsgKod code) { return static_cast<int>(code & kNumberMask); }

MsgClass ClassOf(S_MsgKod code) {
  // The shift leaves only bits 31-30, so the value is 0-3 and the default case covers 3.
  switch (code >> kSeverityShift) {
    case 0:
      return IsOwnCode(code) ? MsgClass::kQuestion : MsgClass::kInformation;
    case 1:
      return MsgClass::kInformation;
    case 2:
      return MsgClass::kWarning;
    default:
      return MsgClass::kError;
  }
}

int WindowTypeOf(S_MsgKod code) {
  // Example: 0xE4000000 with bit 25 set has severity 3, so class error (2) plus 4 gives type 6:
  // the error caption, the close and view buttons, light red.
  return static_cast<int>(ClassOf(code)) + ((code & kMsgKodExtended) ? kExtendedTypes : 0);
}

const WindowTypeRow* FindWindowType(int type) {
  for (const WindowTypeRow& row : kWindowTypes) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

std::string BsCaptionText(int caption, TAGELangType lang) {
  return TableText(kCaptions, caption, lang);
}

std::string BsButtonText(int id, TAGELangType lang) { return TableText(kButtons, id, lang); }

}  // namespace tef
