/*
 * Checks SPath, which holds a path text together with a parsed SD_Path record and keeps the two in
 * step as elements are read or replaced. Assignment parses the text, dropping a lone trailing dot
 * and cutting at 260 characters. The setters splice in a new drive, folder, name, extension or
 * whole path, leaving a record equal to a fresh parse, and refuse any result the parser would
 * reject. Unlike SD_Path, SPath counts the colon in the drive length and the dot in the extension
 * length.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/spath.h"
#include "platform/cp1251.h"

namespace tef {
namespace {

using E = ETypeElmnSPath;

// Builds the path through the const char* assignment.
SPath Path(const std::string& text) {
  SPath path;
  path = text.c_str();
  return path;
}

// The element as GetElmnSPath gives it, "" when it writes nothing.
std::string Element(const SPath& path, E type) {
  // Zero-filled, so an element that is not written reads as "".
  char out[kPathBufferSize] = {};
  const int length = path.GetElmnSPath(type, out);
  EXPECT_EQ(static_cast<int>(std::strlen(out)), length);
  return out;
}

TEST(SPathTest, AssignmentDropsTrailingDotOnly) {
  const SPath path = Path("FILE.");
  EXPECT_STREQ(path.Text(), "FILE");
  EXPECT_FALSE(path.RIsPoint());
  EXPECT_EQ(path.RLen(), 4);

  const SPath with_ext = Path("C:\\DIR\\FILE.TXT");
  EXPECT_EQ(with_ext.RlnDrv(), 2);  // with the colon
  EXPECT_EQ(with_ext.RlnExt(), 4);  // with the dot
  // The extension offset points at the dot, one before where SD_Path puts it.
  EXPECT_EQ(with_ext.RofExt(), 11);
  EXPECT_EQ(with_ext.RLen(), 15);
}

TEST(SPathTest, AssignmentCutsAt260) {
  const std::string text = "C:\\" + std::string(200, 'D') + "\\" + std::string(96, 'N');
  const SPath path = Path(text);
  EXPECT_EQ(std::string(path.Text()), text.substr(0, kMaxPath));
  EXPECT_EQ(path.RLen(), kMaxPath);
  // "C:\", 200 characters and "\" take 204, so the cut leaves a 56-character name.
  EXPECT_EQ(path.RlnName(), 56);
}

TEST(SPathTest, AssignmentKeepsTextItCannotDescribe) {
  const std::string text = "C:\\A\\F." + std::string(16, 'E');
  SPath path = Path(text);
  EXPECT_EQ(std::string(path.Text()), text);
  // The text is kept but the record carries the error, so the reads and SetName return 0 and leave
  // everything as it was.
  EXPECT_EQ(path.RNErr(), kPathErrLongExtension);
  char out[kPathBufferSize] = "untouched";
  EXPECT_EQ(path.GetPath(out), 0);
  EXPECT_EQ(path.GetName(out), 0);
  EXPECT_STREQ(out, "untouched");
  EXPECT_EQ(path.SetName("G"), 0);
  EXPECT_EQ(std::string(path.Text()), text);
  // The whole path can still be replaced, which clears the error.
  EXPECT_EQ(path.SetPath("C:\\A\\F.E"), 8);
  EXPECT_FALSE(path.RIsErr());
}

TEST(SPathTest, NullAssignmentsEmpty) {
  SPath path = Path("C:\\A\\F.TXT");
  path = static_cast<const char*>(nullptr);
  EXPECT_STREQ(path.Text(), "");
  // A null assignment clears both the text and the record.
  EXPECT_EQ(path.ElmnData().Value(), 0u);

  path = "C:\\A\\F.TXT";
  path = static_cast<const SPath*>(nullptr);
  EXPECT_STREQ(path.Text(), "");
  EXPECT_EQ(SPath(static_cast<const SPath*>(nullptr)).RLen(), 0);
}

TEST(SPathTest, CopiesAreIndependent) {
  const SPath original = Path("C:\\A\\F.TXT");
  // The copy holds its own text, so changing its extension leaves the original alone.
  SPath copy(&original);
  copy.SetExt("BAK");
  EXPECT_STREQ(original.Text(), "C:\\A\\F.TXT");
  EXPECT_STREQ(copy.Text(), "C:\\A\\F.BAK");
  SPath assigned;
  assigned = &copy;
  EXPECT_STREQ(assigned.Text(), "C:\\A\\F.BAK");
}

TEST(SPathTest, GetsEachElement) {
  const SPath path = Path("C:\\A\\F.TXT");
  const struct {
    E type;
    std::string element;
  } cases[] = {
      {E::kDrv, "C:"},   {E::kDir, "\\A\\"},     {E::kDrvDir, "C:\\A\\"},    {E::kName, "F"},
      {E::kExt, ".TXT"}, {E::kNameExt, "F.TXT"}, {E::kPath, "C:\\A\\F.TXT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Element(path, c.type), c.element) << static_cast<int>(c.type);
    // Without a buffer, the call only returns the element's length.
    EXPECT_EQ(path.GetElmnSPath(c.type), static_cast<int>(c.element.size()))
        << static_cast<int>(c.type);
  }
}

TEST(SPathTest, EmptyOrUnknownElementLeavesBufferAlone) {
  const SPath path = Path("C:\\A\\");
  char out[kPathBufferSize] = "untouched";
  EXPECT_EQ(path.GetName(out), 0);
  // Type 7 is not an element type, so nothing is written.
  EXPECT_EQ(path.GetElmnSPath(static_cast<E>(7), out), 0);
  EXPECT_STREQ(out, "untouched");
}

struct SetCase {
  std::string before;
  E type;
  std::string element;
  std::string after;
};

TEST(SPathTest, ReplacesElements) {
  // The rows show that a dot or "\" around an element is added or dropped as needed, and a lone
  // "." keeps a trailing dot that assignment would drop. An empty folder leaves "C:F.TXT", and a
  // folder given to a bare name gains a leading "\".
  const SetCase cases[] = {
      {"C:\\A\\F.TXT", E::kExt, "BAK", "C:\\A\\F.BAK"},
      {"C:\\A\\F.TXT", E::kExt, ".BAK", "C:\\A\\F.BAK"},
      {"C:\\A\\F.TXT", E::kExt, "", "C:\\A\\F"},
      {"C:\\A\\F.TXT", E::kExt, ".", "C:\\A\\F."},
      {"C:\\A\\F", E::kExt, "X", "C:\\A\\F.X"},
      {"C:\\A\\F.TXT", E::kDir, "X", "C:\\X\\F.TXT"},
      {"C:\\A\\F.TXT", E::kDir, "\\X\\Y\\", "C:\\X\\Y\\F.TXT"},
      {"C:\\A\\F.TXT", E::kDir, "", "C:F.TXT"},
      {"F", E::kDir, "A", "\\A\\F"},
      {"C:\\A\\F.TXT", E::kDrv, "D", "D:\\A\\F.TXT"},
      {"C:\\A\\F.TXT", E::kDrv, "D:", "D:\\A\\F.TXT"},
      {"C:\\A\\F.TXT", E::kDrv, "", "\\A\\F.TXT"},
      {"\\A\\F.TXT", E::kDrv, "E", "E:\\A\\F.TXT"},
      {"C:\\A\\F.TXT", E::kDrvDir, "D:\\B", "D:\\B\\F.TXT"},
      {"C:\\A\\F.TXT", E::kDrvDir, "", "F.TXT"},
      {"C:\\A\\F.TXT", E::kName, "G", "C:\\A\\G.TXT"},
      {"C:\\A\\F.TXT", E::kName, "", "C:\\A\\.TXT"},
      {"C:\\A\\F.TXT", E::kNameExt, "G.DOC", "C:\\A\\G.DOC"},
      {"C:\\A\\F.TXT", E::kNameExt, "", "C:\\A\\"},
      {"C:\\A\\F.TXT", E::kPath, "X.Y", "X.Y"},
      {"C:\\A\\F.TXT", E::kPath, "", ""},
      {"C:\\ПАПКА\\ФАЙЛ.ТХТ"_w, E::kName, "ОТЧЁТ"_w, "C:\\ПАПКА\\ОТЧЁТ.ТХТ"_w},
  };
  for (const SetCase& c : cases) {
    SPath path = Path(c.before);
    const std::string label = c.before + " type " + std::to_string(static_cast<int>(c.type)) +
                              " with '" + c.element + "'";
    EXPECT_EQ(path.SetElmnSPath(c.type, c.element.c_str()), static_cast<int>(c.after.size()))
        << label;
    EXPECT_EQ(std::string(path.Text()), c.after) << label;
    // After each change, the record must equal a fresh parse of the new text.
    EXPECT_EQ(path.ElmnData(), fstParserPath(c.after.c_str())) << label;
  }
}

TEST(SPathTest, ReplacementHonoursLength) {
  SPath path = Path("C:\\A\\F.TXT");
  // The length 2 takes "GH" from "GHIJ".
  EXPECT_EQ(path.SetName("GHIJ", 2), 11);
  EXPECT_STREQ(path.Text(), "C:\\A\\GH.TXT");
  EXPECT_EQ(path.SetName("X\0YZ", 4), 10);  // the text ends at its zero
  EXPECT_STREQ(path.Text(), "C:\\A\\X.TXT");
  // The new element may come from the object's own text.
  EXPECT_EQ(path.SetExt(path.Text() + 5, 1), 8);
  EXPECT_STREQ(path.Text(), "C:\\A\\X.X");
}

TEST(SPathTest, ReplacementUpTo260) {
  const std::string long_path = "C:\\" + std::string(240, 'D') + "\\F.TXT";  // 249
  SPath path = Path(long_path);
  // Replacing the 1-character name with 12 characters raises 249 to exactly 260.
  EXPECT_EQ(path.SetName(std::string(12, 'N').c_str()), kMaxPath);
  EXPECT_EQ(path.RLen(), kMaxPath);
}

TEST(SPathTest, RefusedReplacementsChangeNothing) {
  const std::string long_path = "C:\\" + std::string(240, 'D') + "\\F.TXT";  // 249
  const SetCase cases[] = {
      {"C:\\A\\F.TXT", static_cast<E>(7), "X", ""},
      {"C:\\A\\F.TXT", static_cast<E>(-1), "X", ""},
      {long_path, E::kName, std::string(13, 'N'), ""},            // 261 characters
      {"C:\\A\\F.TXT", E::kExt, std::string(16, 'E'), ""},        // extension over 15
      {"F", E::kName, std::string(256, 'N'), ""},                 // name over 255
      {"C:\\A\\F.TXT", E::kDir, std::string(kMaxPath, 'D'), ""},  // over 260
      {"C:\\A\\F.TXT", E::kPath, std::string(1000, 'P'), ""},     // over 260
  };
  for (const SetCase& c : cases) {
    SPath path = Path(c.before);
    const std::string label = c.before.substr(0, 20) + "... type " +
                              std::to_string(static_cast<int>(c.type)) + " with " +
                              std::to_string(c.element.size()) + " characters";
    // Each refused change returns 0 and must leave both the text and the record as they were.
    EXPECT_EQ(path.SetElmnSPath(c.type, c.element.c_str()), 0) << label;
    EXPECT_EQ(std::string(path.Text()), c.before) << label;
    EXPECT_EQ(path.ElmnData(), fstParserPath(c.before.c_str())) << label;
  }
  SPath path = Path("C:\\A\\F.TXT");
  // A null element is refused the same way.
  EXPECT_EQ(path.SetName(nullptr), 0);
  EXPECT_STREQ(path.Text(), "C:\\A\\F.TXT");
}

TEST(SPathTest, SetElmnDataKeepsRecordInStepWithText) {
  SPath path = Path("C:\\A\\F.TXT");
  // A record whose length differs from the text is refused, so RLen stays 10.
  EXPECT_FALSE(path.SetElmnData(fstParserPath("C:\\LONGER\\F.TXT")));
  EXPECT_EQ(path.RLen(), 10);
  SD_Path failed = path.ElmnData();
  failed.WNErr(4);
  // A record that differs only by its error number is accepted.
  EXPECT_TRUE(path.SetElmnData(failed));
  EXPECT_EQ(path.RNErr(), 4);
}

TEST(SPathTest, ClearingErrorParsesTextAgain) {
  SPath path = Path("C:\\A\\F");
  path.WNErr(9);
  EXPECT_EQ(path.RNErr(), 9);
  EXPECT_EQ(path.RLen(), 0);
  // On SPath, WNErr(0) rebuilds the record from the text instead of reusing the stored bits.
  path.WNErr(0);
  EXPECT_FALSE(path.RIsErr());
  EXPECT_EQ(path.RLen(), 6);  // not 6 + the number 9 read as an extension
  EXPECT_EQ(path.RlnExt(), 0);
}

}  // namespace
}  // namespace tef
