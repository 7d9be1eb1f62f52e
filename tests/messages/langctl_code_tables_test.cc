/*
 * Tests the code tables. Each table is an array of rows ended by a row whose code is the end key
 * given to every lookup. Find looks up a code and returns the row's text or value, or looks up a
 * text and returns its code. FindI returns the row index, or -1. A scan stops at the end row or at
 * the end of the span, whichever comes first. Where the end row carries a value, a missing code
 * yields that value.
 */
#include <gtest/gtest.h>

#include <string>

#include "messages/code_tables.h"
#include "platform/cp1251.h"
#include "tests/support/scoped_language.h"

namespace tef {
namespace {

// The end key that marks the last row in most tables here.
constexpr std::int32_t kEnd = -1;

// Row 2 has code 0 and a null text and sits before the end row. It shows how a null text and a
// zero code are treated.
const S_KodTxt kTexts[] = {{1, "один"_w}, {2, "два"_w}, {0, nullptr}, {kEnd, "конец"_w}};

TEST(S_KodTxtTest, FindsUpToTheEndRow) {
  EXPECT_STREQ(S_KodTxt::Find(kTexts, 2, kEnd), "два"_w);
  EXPECT_STREQ(S_KodTxt::Find(kTexts, 0, kEnd), "") << "a null text reads as empty";
  EXPECT_EQ(S_KodTxt::Find(kTexts, 7, kEnd), nullptr);
  EXPECT_EQ(S_KodTxt::xText(kTexts, 1, kEnd), "один"_w);
  EXPECT_EQ(S_KodTxt::xText(kTexts, 7, kEnd), "");
  EXPECT_EQ(S_KodTxt::FindI(kTexts, 2, kEnd), 1);
  EXPECT_EQ(S_KodTxt::FindI(kTexts, 7, kEnd), -1);
  // Text lookup needs an exact match. The prefix "дв" matches no row and returns the end key.
  EXPECT_EQ(S_KodTxt::Find(kTexts, std::string_view("два"_w), kEnd), 2);
  EXPECT_EQ(S_KodTxt::Find(kTexts, std::string_view("дв"_w), kEnd), kEnd);
  // IsLine_S_KodTxt is true when the code has a row before the end row: code 1 has one, code 3 has
  // none.
  EXPECT_TRUE(IsLine_S_KodTxt(kEnd, kTexts, 1));
  EXPECT_FALSE(IsLine_S_KodTxt(kEnd, kTexts, 3));
}

// Searching for the end key itself finds nothing, because the end test runs before the code
// comparison. The reverse lookup of the end row's text returns kEnd, which is also the not-found
// answer.
TEST(S_KodTxtTest, TheEndKeyIsTestedBeforeTheCode) {
  EXPECT_EQ(S_KodTxt::Find(kTexts, kEnd, kEnd), nullptr);
  EXPECT_EQ(S_KodTxt::FindI(kTexts, kEnd, kEnd), -1);
  EXPECT_FALSE(IsLine_S_KodTxt(kEnd, kTexts, kEnd));
  EXPECT_EQ(S_KodTxt::Find(kTexts, std::string_view("конец"_w), kEnd), kEnd);
  // Another end key stops the scan earlier: row 2 (code 0) ends the table.
  EXPECT_EQ(S_KodTxt::Find(kTexts, 2, 0), std::string_view("два"_w));
  EXPECT_EQ(S_KodTxt::FindI(kTexts, kEnd, 0), -1);
}

// A span of two rows with no end row ends the scan at its size. Code 0, in the third row, is never
// reached.
TEST(S_KodTxtTest, ATableWithoutItsEndRowIsNotReadPast) {
  const std::span<const S_KodTxt> first_two(kTexts, 2);
  EXPECT_EQ(S_KodTxt::Find(first_two, 0, kEnd), nullptr);
  EXPECT_EQ(S_KodTxt::FindI(first_two, 2, kEnd), 1);
}

// S_LKodTxt::Find returns the third field, or 0 for a missing code. With end key 0, the row {0, 1,
// 2} is the end row, so code 0 is not found.
TEST(S_LKodTxtTest, GivesTheThirdField) {
  const S_LKodTxt rows[] = {{5, 50, 500}, {6, 60, 600}, {0, 1, 2}};
  EXPECT_EQ(S_LKodTxt::Find(rows, 6, 0), 600);
  EXPECT_EQ(S_LKodTxt::Find(rows, 7, 0), 0);
  EXPECT_EQ(S_LKodTxt::Find(rows, 0, 0), 0);
  EXPECT_EQ(S_LKodTxt::FindI(rows, 6, 0), 1);
  EXPECT_EQ(S_LKodTxt::FindI(rows, 0, 0), -1);
}

// The first text is Ukrainian and the second Russian. kBoth picks between them by LangIF, which
// the scoped guard restores after the block.
TEST(S_LangTxtTest, FirstTextUkrainianSecondRussian) {
  const S_LangTxt rows[] = {{1, "Так"_w, "Да"_w}, {kEnd, nullptr, nullptr}};
  EXPECT_EQ(S_LangTxt::Find(rows, 1, kEnd), &rows[0]);
  EXPECT_EQ(S_LangTxt::Find(rows, kEnd, kEnd), nullptr);
  EXPECT_EQ(std::string(S_LangTxt::Find(rows, 1, kEnd, TAGELangType::kUkrainian)), "Так"_w);
  EXPECT_EQ(std::string(S_LangTxt::Find(rows, 1, kEnd, TAGELangType::kRussian)), "Да"_w);
  {
    const testing::ScopedLanguage language;
    LangIF = TAGELangType::kUkrainian;
    EXPECT_EQ(std::string(S_LangTxt::Find(rows, 1, kEnd, TAGELangType::kBoth)), "Так"_w);
  }
  EXPECT_EQ(S_LangTxt::Find(rows, 2, kEnd, TAGELangType::kRussian), nullptr);
}

// FindK returns the end row's value (-99) for an absent key, and for the end key itself. A span
// with no end row gives 0 instead. FindV of -99 returns the end key 0, not a row.
TEST(S_KodViTest, AbsentKeyGivesTheEndRowsValue) {
  const S_KodVi rows[] = {{1, 10}, {2, 20}, {0, -99}};
  EXPECT_EQ(S_KodVi::FindK(rows, 2, 0), 20);
  EXPECT_EQ(S_KodVi::FindK(rows, 3, 0), -99);
  EXPECT_EQ(S_KodVi::FindK(rows, 0, 0), -99);
  EXPECT_EQ(S_KodVi::FindK(std::span<const S_KodVi>(rows, 2), 3, 0), 0);
  EXPECT_EQ(S_KodVi::FindV(rows, 20, 0), 2);
  EXPECT_EQ(S_KodVi::FindV(rows, -99, 0), 0) << "the end row's value is not a row";
  EXPECT_EQ(S_KodVi::FindKI(rows, 2, 0), 1);
  EXPECT_EQ(S_KodVi::FindKI(rows, 0, 0), -1);
}

// The same rules hold for double values. A FindV with no match returns kEnd.
TEST(S_KodVdTest, AbsentKeyGivesTheEndRowsValue) {
  const S_KodVd rows[] = {{1, 0.5}, {2, 2.25}, {kEnd, -1.0}};
  EXPECT_EQ(S_KodVd::FindK(rows, 2, kEnd), 2.25);
  EXPECT_EQ(S_KodVd::FindK(rows, 9, kEnd), -1.0);
  EXPECT_EQ(S_KodVd::FindV(rows, 0.5, kEnd), 1);
  EXPECT_EQ(S_KodVd::FindV(rows, 0.25, kEnd), kEnd);
}

}  // namespace
}  // namespace tef
