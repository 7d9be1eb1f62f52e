/*
 * Holds the program's own version in process-wide values and parses version texts into an STEFVER
 * for comparison with them. ParserVersion first resets every field, then reads an optional
 * product-number prefix, followed by edition, version and upgrade. Compare checks these fields in
 * order against the globals through Order. LoadVerCfg makes a parsed text the new globals. The
 * two-text CompareVersion parses the reference first and saves three of its numbers locally,
 * because the second parse overwrites the members.
 */
#include "base/tef_version.h"

#include <algorithm>
#include <cstddef>

namespace tef {

std::string ClearTEFVER = "2.9.1";
std::uint8_t cNumTEF = 5;
std::uint8_t cTypeTEF = kTefKindNone;
std::uint8_t cNumEdit = 2;
std::uint8_t cNumVer = 9;
std::uint8_t cNumUpgr = 0;

namespace {

// The study kind is recognised by this single byte in the text's second character.
constexpr char kStudyLetter = "У"_w[0];

// Reads the decimal number at text[*pos] and moves *pos past its digits;
// 0 when there are none. Saturates at 255.
std::uint8_t ReadNumber(std::string_view text, std::size_t* pos) {
  int value = 0;
  while (*pos < text.size() && text[*pos] >= '0' && text[*pos] <= '9') {
    // Clamping at every step keeps the value small however many digits follow. "999" goes 9, 99,
    // then 255 and stays there.
    value = std::min(value * 10 + (text[*pos] - '0'), 255);
    ++*pos;
  }
  return static_cast<std::uint8_t>(value);
}

void SkipDot(std::string_view text, std::size_t* pos) {
  if (*pos < text.size() && text[*pos] == '.') ++*pos;
}

// kVerNewer when a > b, older when a < b, else 0.
int Order(std::uint8_t a, std::uint8_t b, int older) {
  return a > b ? kVerNewer : a < b ? older : 0;
}

}  // namespace

void STEFVER::ParserVersion(std::string_view text) {
  text_ = std::string(text);
  number_ = kTefNumberNoDash;
  kind_ = kTefKindNone;
  edition_ = version_ = upgrade_ = 0;
  extra_ = false;
  if (text.empty()) return;

  std::size_t pos = 0;
  // For "5У-2.9.0" the number read from the start is 5 and stops at the letter, and parsing
  // resumes at index 3. "12-3.1" also has its dash third, so its kind is other, because '2' is not
  // the study letter.
  if (text.size() > 2 && text[2] == '-') {
    kind_ = text[1] == kStudyLetter ? kTefKindStudy : kTefKindOther;
    number_ = ReadNumber(text, &pos);
    pos = 3;
  } else if (text.size() > 1 && text[1] == '-') {
    number_ = ReadNumber(text, &pos);
    pos = 2;
  }
  edition_ = ReadNumber(text, &pos);
  SkipDot(text, &pos);
  // An early return leaves version and upgrade at 0 and extra false, as the reset set them.
  if (pos >= text.size()) return;
  version_ = ReadNumber(text, &pos);
  SkipDot(text, &pos);
  if (pos >= text.size()) return;
  upgrade_ = ReadNumber(text, &pos);
  // Any character after the upgrade digits counts, including a further dot.
  extra_ = pos < text.size();
}

int STEFVER::Compare() const {
  int result = Order(number_, cNumTEF, kVerOlder);
  if (result == 0) result = Order(edition_, cNumEdit, kVerOlder);
  if (result == 0) result = Order(version_, cNumVer, kVerOlder);
  if (result == 0) result = Order(upgrade_, cNumUpgr, kVerOlderUpgrade);
  if (result == 0) {
    // Returning here skips the kind test below, so kVerEqualExtra never carries kVerKindDiffers.
    if (extra_) return kVerEqualExtra;
    result = kVerEqual;
  }
  // With globals 5, 2, 9, 0 and kind none, "5-2.9.0" gives 0x01, and "5У-2.9.0" gives 0x09.
  return kind_ != cTypeTEF ? result + kVerKindDiffers : result;
}

int STEFVER::CompareVersion(std::string_view text) {
  ParserVersion(text);
  return Compare();
}

bool STEFVER::CompareVersion(std::string_view text, std::string_view reference) {
  ParserVersion(reference);
  const std::uint8_t number = number_;
  const std::uint8_t edition = edition_;
  const std::uint8_t version = version_;
  ParserVersion(text);
  return number == number_ && edition == edition_ && version == version_;
}

void STEFVER::LoadVerCfg(std::string_view text) {
  ParserVersion(text);
  cNumTEF = number_;
  cTypeTEF = kind_;
  cNumEdit = edition_;
  cNumVer = version_;
  cNumUpgr = upgrade_;
  // The number and kind are left out. For "5-2.10.3" the text becomes "2.10.3".
  ClearTEFVER =
      std::to_string(edition_) + "." + std::to_string(version_) + "." + std::to_string(upgrade_);
}

}  // namespace tef
