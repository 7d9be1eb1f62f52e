/*
 * Checks fstParserPath, which measures the drive, folder, name and extension of a path text and
 * packs those lengths into an SD_Path record. Tests then read back the record's lengths, offsets
 * and error number. Limit tests show where an element or the whole text is too long. In that case,
 * and whenever an error number is set, the compound readers and offsets read 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/sd_path.h"
#include "platform/cp1251.h"

namespace tef {
namespace {

struct ParseCase {
  std::string text;
  int drive;  // letters, without the colon
  bool colon;
  // Folder length including its separators, so "\DIR\" counts 5.
  int dir;
  int name;
  bool point;
  int ext;  // without the dot
};

TEST(PathParserTest, SplitsElements) {
  // The rows show that "/" is not a separator and that the drive runs to the last colon even
  // across "\". So "A\B:C\D" has the 3-character drive "A\B", the folder "C\" and the name "D".
  const ParseCase cases[] = {
      {"C:\\DIR\\FILE.TXT", 1, true, 5, 4, true, 3},
      {"FILE.", 0, false, 0, 4, true, 0},
      {".TXT", 0, false, 0, 0, true, 3},
      {"\\\\SERVER\\SHARE\\F.DAT", 0, false, 15, 1, true, 3},
      {"A.B.C", 0, false, 0, 3, true, 1},
      {"C:", 1, true, 0, 0, false, 0},
      {"C:\\dir\\sub\\", 1, true, 9, 0, false, 0},
      {"NAME", 0, false, 0, 4, false, 0},
      {"", 0, false, 0, 0, false, 0},
      {"C:NAME.TXT", 1, true, 0, 4, true, 3},
      {"DIR.X\\NAME", 0, false, 6, 4, false, 0},
      {"A/B.C", 0, false, 0, 3, true, 1},
      {"AB:\\X", 2, true, 1, 1, false, 0},
      {"A:B:C", 3, true, 0, 1, false, 0},
      {"A\\B:C\\D", 3, true, 2, 1, false, 0},
      {"\\", 0, false, 1, 0, false, 0},
      {"C:\\ПАПКА\\ФАЙЛ.ТХТ"_w, 1, true, 7, 4, true, 3},
  };
  for (const ParseCase& c : cases) {
    const SD_Path sd = fstParserPath(c.text.c_str());
    EXPECT_EQ(sd.RlnDrv(), c.drive) << c.text;
    EXPECT_EQ(sd.RIsDrv(), c.colon) << c.text;
    EXPECT_EQ(sd.RlnDir(), c.dir) << c.text;
    EXPECT_EQ(sd.RlnName(), c.name) << c.text;
    EXPECT_EQ(sd.RIsPoint(), c.point) << c.text;
    EXPECT_EQ(sd.RlnExt(), c.ext) << c.text;
    EXPECT_FALSE(sd.RIsErr()) << c.text;
    // RLen equals the text length, so every character, colon and dot included, belongs to some
    // element.
    EXPECT_EQ(sd.RLen(), static_cast<int>(c.text.size())) << c.text;
  }
}

TEST(PathParserTest, OffsetsOfFullPath) {
  const SD_Path sd = fstParserPath("C:\\DIR\\FILE.TXT");
  // The folder starts after "C:" at 2, the name at 7 after "\DIR\", and the extension at 12, past
  // the dot at 11.
  EXPECT_EQ(sd.RofDrv(), 0);
  EXPECT_EQ(sd.RofDir(), 2);
  EXPECT_EQ(sd.RofName(), 7);
  EXPECT_EQ(sd.RofExt(), 12);
  EXPECT_EQ(sd.RlnNmEx(), 8);
  EXPECT_EQ(sd.RlnDrvDir(), 7);
  EXPECT_EQ(sd.RLen(), 15);
  // Byte 0 is the name length, byte 3 the flags with the extension length.
  EXPECT_EQ(sd.Value(), 0x33010504u);
  // FromValue rebuilds an equal record from the packed number.
  EXPECT_EQ(SD_Path::FromValue(sd.Value()), sd);
}

TEST(PathParserTest, ExplicitLengthAndNullText) {
  const SD_Path sd = fstParserPath("C:\\A\\F.TXT", 4);  // "C:\A"
  EXPECT_EQ(sd.RlnDrvDir(), 3);
  EXPECT_EQ(sd.RlnName(), 1);
  EXPECT_FALSE(sd.RIsPoint());
  // A null text or a negative length gives the empty record.
  EXPECT_EQ(fstParserPath(nullptr).Value(), 0u);
  EXPECT_EQ(fstParserPath("C:\\A", -1).Value(), 0u);
}

// Texts at and just past each limit.
TEST(PathParserTest, Limits) {
  struct LimitCase {
    std::string label;
    std::string text;
    int error;  // 0: parses
  };
  // dir200 is 200 characters, so the first row is 2 + 200 + 54 + 4 = 260.
  const std::string dir200 = "\\" + std::string(198, 'D') + "\\";
  const LimitCase cases[] = {
      {"260 characters", "C:" + dir200 + std::string(54, 'N') + ".EXT", 0},
      {"261 characters", "C:" + dir200 + std::string(55, 'N') + ".EXT", kPathErrTooLong},
      {"name 255", std::string(255, 'N'), 0},
      {"name 256", std::string(256, 'N'), kPathErrLongElement},
      {"directory 255", "\\" + std::string(253, 'D') + "\\F", 0},
      {"directory 256", "\\" + std::string(254, 'D') + "\\F", kPathErrLongElement},
      {"drive 255", std::string(255, 'C') + ":\\F", 0},
      {"drive 256", std::string(256, 'C') + ":\\F", kPathErrLongElement},
      {"extension 15", "F." + std::string(15, 'E'), 0},
      {"extension 16", "F." + std::string(16, 'E'), kPathErrLongExtension},
  };
  for (const LimitCase& c : cases) {
    const SD_Path sd = fstParserPath(c.text.c_str());
    EXPECT_EQ(sd.RNErr(), c.error) << c.label;
    if (c.error == 0) {
      EXPECT_EQ(sd.RLen(), static_cast<int>(c.text.size())) << c.label;
    } else {
      EXPECT_TRUE(sd.RIsErr()) << c.label;
      // A failed parse clears the element lengths, so RLen is 0.
      EXPECT_EQ(sd.RlnName() + sd.RlnDir() + sd.RlnDrv(), 0) << c.label;
      EXPECT_EQ(sd.RLen(), 0) << c.label;
    }
  }
  // The dot is still recorded when the extension is too long.
  EXPECT_TRUE(fstParserPath(("F." + std::string(16, 'E')).c_str()).RIsPoint());
}

TEST(SdPathTest, ErrorFlagHidesCompoundReaders) {
  SD_Path sd = fstParserPath("C:\\DIR\\FILE.TXT");
  sd.WNErr(0x25);  // only the low four bits are kept
  EXPECT_TRUE(sd.RIsErr());
  EXPECT_EQ(sd.RNErr(), 5);
  EXPECT_TRUE(sd.RIsPoint());
  EXPECT_TRUE(sd.RIsDrv());
  EXPECT_EQ(sd.RlnName(), 4);
  EXPECT_EQ(sd.RlnDir(), 5);
  EXPECT_EQ(sd.RlnExt(), 5);  // raw: the error number
  // While the error is set, the compound lengths and offsets all read 0, though the plain lengths
  // and flags stay readable.
  for (int value :
       {sd.RlnNmEx(), sd.RlnDrvDir(), sd.RLen(), sd.RofDir(), sd.RofName(), sd.RofExt()}) {
    EXPECT_EQ(value, 0);
  }
  sd.WNErr(0);
  EXPECT_FALSE(sd.RIsErr());
  EXPECT_EQ(sd.RNErr(), 0);
  // Clearing the error leaves the error number where the extension length was, so the record now
  // reports a 5-character extension.
  EXPECT_EQ(sd.RlnExt(), 5);
  EXPECT_EQ(sd.Value(), 0x35010504u);
}

}  // namespace
}  // namespace tef
