// The product version record: version texts such as "5-2.9.0" (product
// number, an optional one-letter kind, then edition, version and upgrade),
// parsed into numbers and compared with the program's own version.
//
// The program's own version lives in the process-wide values below. They are
// set at start and change only through STEFVER::LoadVerCfg; they are used from
// one thread.
#ifndef TEF_BASE_TEF_VERSION_H_
#define TEF_BASE_TEF_VERSION_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp1251.h"

namespace tef {

// The program's full version text, written into new record files.
inline constexpr const char* TEFVER = "5-2.9.0"_w;
inline constexpr const char* StudyTEFVER = "5У-2.9.0"_w;
inline constexpr const char* DemoTEFVER = "5Д-2.9.0"_w;

// Edition, version and upgrade joined by "." (no product number or kind).
extern std::string ClearTEFVER;
extern std::uint8_t cNumTEF;   // product number
extern std::uint8_t cTypeTEF;  // kind: kTefKindNone, kTefKindOther or kTefKindStudy
extern std::uint8_t cNumEdit;
extern std::uint8_t cNumVer;
extern std::uint8_t cNumUpgr;

// The kind of a version text: no letter, any letter but "У", the letter "У".
inline constexpr std::uint8_t kTefKindNone = 0;
inline constexpr std::uint8_t kTefKindOther = 1;
inline constexpr std::uint8_t kTefKindStudy = 2;

// The product number of a text that has no dash in its second or third
// character.
inline constexpr std::uint8_t kTefNumberNoDash = 3;

// Compare results, as flags.
inline constexpr int kVerEqual = 0x01;         // number, edition, version, upgrade equal
inline constexpr int kVerOlder = 0x02;         // number, edition or version smaller
inline constexpr int kVerOlderUpgrade = 0x04;  // only the upgrade smaller
inline constexpr int kVerKindDiffers = 0x08;   // added to every result but kVerEqualExtra
inline constexpr int kVerNewer = 0x10;         // number, edition, version or upgrade greater
inline constexpr int kVerEqualExtra = 0x21;    // equal, and characters follow the upgrade

class STEFVER {
 public:
  STEFVER() = default;

  // Parses text (Windows-1251):
  //  - product number kTefNumberNoDash and kind none unless the text says
  //    otherwise; an empty text stops there;
  //  - third character "-": kind study when the second is "У", else other;
  //    the number is the decimal number at the start; parsing goes on after
  //    the dash. Second character "-": the same without a kind;
  //  - then edition, ".", version, ".", upgrade; extra when anything follows
  //    the upgrade number.
  // A number is the run of decimal digits at the current place (0 when there
  // is none) and saturates at 255. Every member the text does not reach is
  // 0, so a result never depends on a text parsed before.
  void ParserVersion(std::string_view text);

  // Compares the parsed number, edition, version and upgrade with the
  // program's own (cNumTEF, cNumEdit, cNumVer, cNumUpgr), in that order,
  // stopping at the first difference: kVerNewer, kVerOlder or
  // kVerOlderUpgrade; all equal: kVerEqualExtra when extra is set, else
  // kVerEqual. kVerKindDiffers is added to every result but kVerEqualExtra
  // when the kind differs from cTypeTEF.
  int Compare() const;

  // ParserVersion(text), then Compare().
  int CompareVersion(std::string_view text);

  // True when text and reference name the same number, edition and version
  // (kind and upgrade are not compared). Leaves text parsed.
  bool CompareVersion(std::string_view text, std::string_view reference);

  // Parses text and makes it the program's own version: cNumTEF, cTypeTEF,
  // cNumEdit, cNumVer and cNumUpgr take the parsed values, and ClearTEFVER
  // becomes "edition.version.upgrade" in decimal.
  void LoadVerCfg(std::string_view text);

  std::uint8_t GNumTEF() const { return number_; }
  std::uint8_t GTypeTEF() const { return kind_; }
  std::uint8_t GNumEdit() const { return edition_; }
  std::uint8_t GNumVer() const { return version_; }
  std::uint8_t GNumUpgr() const { return upgrade_; }
  bool GIsExtra() const { return extra_; }
  // The last text parsed.
  const std::string& GText() const { return text_; }

 private:
  std::uint8_t number_ = 0;
  std::uint8_t kind_ = kTefKindNone;
  std::uint8_t edition_ = 0;
  std::uint8_t version_ = 0;
  std::uint8_t upgrade_ = 0;
  bool extra_ = false;
  std::string text_;
};

}  // namespace tef

#endif  // TEF_BASE_TEF_VERSION_H_
