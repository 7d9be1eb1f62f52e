/*
 * Tests STEFVER, which parses version texts of the form number, optional kind byte, dash, then
 * edition.version.upgrade with an optional extra tail. It compares such texts with the program's
 * own version, held in the globals cNumTEF, cTypeTEF, cNumEdit, cNumVer and cNumUpgr.
 * ParserVersion fills the getters, and CompareVersion with one text returns a result code against
 * the globals, while with two texts it returns a bool. LoadVerCfg writes a text into the globals.
 */
#include "base/tef_version.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/cp1251.h"

namespace tef {
namespace {

// The program's own version is process-wide: every test starts from the
// values the program starts with and puts them back.
class TefVersionTest : public ::testing::Test {
 protected:
  void SetUp() override { Restore(); }
  void TearDown() override { Restore(); }

  // ClearTEFVER is "2.9.1" while cNumUpgr is 0. Because "5-2.9.0" still compares as kVerEqual
  // below, comparisons read the numeric globals rather than ClearTEFVER.
  static void Restore() {
    ClearTEFVER = "2.9.1";
    cNumTEF = 5;
    cTypeTEF = kTefKindNone;
    cNumEdit = 2;
    cNumVer = 9;
    cNumUpgr = 0;
  }
};

TEST_F(TefVersionTest, ProgramVersionTexts) {
  // The study and demo texts differ from TEFVER only by a kind byte between the number and the
  // dash.
  EXPECT_EQ(std::string(TEFVER), "5-2.9.0");
  EXPECT_EQ(std::string(StudyTEFVER), "5\xD3-2.9.0");
  EXPECT_EQ(std::string(DemoTEFVER), "5\xC4-2.9.0");
}

TEST_F(TefVersionTest, ParsesEveryPartTheTextReaches) {
  // A kind byte other than the study one gives kTefKindOther. A text with no dash gets
  // kTefNumberNoDash and is read as edition, version and upgrade. Missing parts stay 0, and any
  // text left after the digits sets the extra flag, as "abc" does with nothing else parsed.
  const struct {
    std::string text;
    int number, kind, edition, version, upgrade;
    bool extra;
  } cases[] = {
      {"5-2.9.0", 5, kTefKindNone, 2, 9, 0, false},
      {StudyTEFVER, 5, kTefKindStudy, 2, 9, 0, false},
      {DemoTEFVER, 5, kTefKindOther, 2, 9, 0, false},
      {"5Q-2.9.0", 5, kTefKindOther, 2, 9, 0, false},
      {"2.9.1", kTefNumberNoDash, kTefKindNone, 2, 9, 1, false},
      {"5-2.9.0a", 5, kTefKindNone, 2, 9, 0, true},
      {"5-2.9.12 beta", 5, kTefKindNone, 2, 9, 12, true},
      {"7-3.1.4", 7, kTefKindNone, 3, 1, 4, false},
      {"5-2.9", 5, kTefKindNone, 2, 9, 0, false},
      {"5-2.", 5, kTefKindNone, 2, 0, 0, false},
      {"5-", 5, kTefKindNone, 0, 0, 0, false},
      {"", kTefNumberNoDash, kTefKindNone, 0, 0, 0, false},
      {"abc", kTefNumberNoDash, kTefKindNone, 0, 0, 0, true},
      {"5-999.9.0", 5, kTefKindNone, 255, 9, 0, false},  // saturates, no wrap to 231
  };
  for (const auto& c : cases) {
    STEFVER ver;
    ver.ParserVersion(c.text);
    const std::string shown = "\"" + Cp1251ToUtf8(c.text) + "\"";
    EXPECT_EQ(ver.GText(), c.text) << shown;
    EXPECT_EQ(ver.GNumTEF(), c.number) << shown;
    EXPECT_EQ(ver.GTypeTEF(), c.kind) << shown;
    EXPECT_EQ(ver.GNumEdit(), c.edition) << shown;
    EXPECT_EQ(ver.GNumVer(), c.version) << shown;
    EXPECT_EQ(ver.GNumUpgr(), c.upgrade) << shown;
    EXPECT_EQ(ver.GIsExtra(), c.extra) << shown;
  }
}

TEST_F(TefVersionTest, ComparesWithTheProgramsOwnVersion) {
  // Parts are compared in the order number, edition, version, upgrade, so "6-1.0.0" is newer
  // despite its lower later parts. A kind unlike cTypeTEF adds kVerKindDiffers, but a text with an
  // extra tail gives kVerEqualExtra without it.
  const struct {
    std::string text;
    int result;
  } cases[] = {
      {"5-2.9.0", kVerEqual},
      {"5-2.9.1", kVerNewer},
      {"5-2.10.0", kVerNewer},
      {"5-3.0.0", kVerNewer},
      {"6-1.0.0", kVerNewer},
      {"5-2.8.5", kVerOlder},
      {"5-1.9.9", kVerOlder},
      {"4-9.9.9", kVerOlder},
      {"2.9.1", kVerOlder},  // number 3
      {StudyTEFVER, kVerEqual + kVerKindDiffers},
      {DemoTEFVER, kVerEqual + kVerKindDiffers},
      {"5Д-2.9.1"_w, kVerNewer + kVerKindDiffers},
      {"5-2.9.0a", kVerEqualExtra},
      {"5У-2.9.0a"_w, kVerEqualExtra},  // the kind is not added to an extra
  };
  for (const auto& c : cases) {
    STEFVER ver;
    EXPECT_EQ(ver.CompareVersion(c.text), c.result) << "\"" << Cp1251ToUtf8(c.text) << "\"";
  }
}

TEST_F(TefVersionTest, SmallerUpgradeAloneHasItsOwnResult) {
  // With the program's upgrade raised to 3, a text that is equal except for a smaller upgrade
  // gives kVerOlderUpgrade. An older version part still gives plain kVerOlder.
  cNumUpgr = 3;
  STEFVER ver;
  EXPECT_EQ(ver.CompareVersion("5-2.9.1"), kVerOlderUpgrade);
  EXPECT_EQ(ver.CompareVersion(StudyTEFVER), kVerOlderUpgrade + kVerKindDiffers);
  EXPECT_EQ(ver.CompareVersion("5-2.8.9"), kVerOlder);
}

TEST_F(TefVersionTest, ResultDoesNotDependOnTheTextParsedBefore) {
  // Each parse resets the fields, so a text lacking parts does not inherit them from the text
  // parsed before: "5-2" leaves the version at 0 after "5-2.9.7".
  STEFVER ver;
  ver.ParserVersion("5У-2.9.7x"_w);
  EXPECT_EQ(ver.CompareVersion("2.9.1"), kVerOlder);
  ver.ParserVersion("5-2.9.7");
  EXPECT_EQ(ver.CompareVersion("5-2"), kVerOlder);
  EXPECT_EQ(ver.GNumVer(), 0);
}

TEST_F(TefVersionTest, TwoTextComparisonLooksAtNumberEditionAndVersion) {
  // Only number, edition and version are compared, the result is a bool, and the object keeps the
  // first text parsed.
  const struct {
    std::string text, reference;
    bool equal;
  } cases[] = {
      {"5-2.9.7", "5-2.9.0", true},
      {StudyTEFVER, "5-2.9.1", true},  // kind and upgrade do not count
      {"5-2.9.0a", "5-2.9.0", true},
      {"5-2.8.0", "5-2.9.0", false},
      {"5-3.9.0", "5-2.9.0", false},
      {"6-2.9.0", "5-2.9.0", false},
      {"2.9.0", "5-2.9.0", false},
      {"5-2", "5-2.9.0", false},  // a short text does not borrow the reference's version
      {"", "", true},
      {"2.9.0", "", false},
  };
  for (const auto& c : cases) {
    STEFVER ver;
    EXPECT_EQ(ver.CompareVersion(c.text, c.reference), c.equal)
        << "\"" << Cp1251ToUtf8(c.text) << "\" against \"" << c.reference << "\"";
    EXPECT_EQ(ver.GText(), c.text) << "the text, not the reference, stays parsed";
  }
}

// LoadVerCfg sets the number, edition, version and upgrade globals and puts the part after the
// dash into ClearTEFVER. TEFVER is unaffected, so after loading "5-3.1.4" it compares as older.
TEST_F(TefVersionTest, LoadVerCfgMakesTheTextTheProgramsVersion) {
  STEFVER ver;
  ver.LoadVerCfg("5-3.1.4");
  EXPECT_EQ(ClearTEFVER, "3.1.4");
  EXPECT_EQ(cNumTEF, 5);
  EXPECT_EQ(cNumEdit, 3);
  EXPECT_EQ(cNumVer, 1);
  EXPECT_EQ(cNumUpgr, 4);
  EXPECT_EQ(STEFVER().CompareVersion("5-3.1.4"), kVerEqual);
  EXPECT_EQ(STEFVER().CompareVersion(TEFVER), kVerOlder);

  // Loading a study text also sets cTypeTEF, so the plain TEFVER now differs in kind.
  ver.LoadVerCfg(StudyTEFVER);
  EXPECT_EQ(ClearTEFVER, "2.9.0");
  EXPECT_EQ(cTypeTEF, kTefKindStudy);
  EXPECT_EQ(STEFVER().CompareVersion(StudyTEFVER), kVerEqual);
  EXPECT_EQ(STEFVER().CompareVersion(TEFVER), kVerEqual + kVerKindDiffers);

  ver.LoadVerCfg("7-12.30.255");
  EXPECT_EQ(ClearTEFVER, "12.30.255");
}

}  // namespace
}  // namespace tef
