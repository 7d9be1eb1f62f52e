/*
 * Tests Txt_Memo, which wraps a text into the lines of a Memo and returns the height in pixels,
 * and Memo_Txt, which joins a memo's lines back into a text. It also tests ListStrings. FakeMemo
 * records every call, so the tests can check the lines added, whether the vertical scroll bar was
 * shown and whether the memo was scrolled to the top.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_memo.h"
#include "platform/cp1251.h"
#include "tests/base/text_layout_test_canvas.h"

namespace tef {
namespace {

using testing_layout::FixedCanvas;

// Implements the Memo interface over a vector with a font 10 pixels high, and exposes the recorded
// state as public fields for the checks.
class FakeMemo : public Memo {
 public:
  FakeMemo(int width, int height) : width_(width), height_(height) {}

  CanvasFont Font() const override { return {.name = "Courier New", .height = 10}; }
  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  std::vector<std::string> Lines() const override { return lines_; }
  void Clear() override { lines_.clear(); }
  void AddLine(std::string_view line) override { lines_.emplace_back(line); }
  void SetVerticalScrollBar(bool shown) override { scroll_bar_ = shown; }
  void ScrollToTop() override { scrolled_to_top_ = true; }

  std::vector<std::string> lines_;
  bool scroll_bar_ = false;
  bool scrolled_to_top_ = false;

 private:
  int width_;
  int height_;
};

// The memo's font makes lines 10 pixels high.

TEST(TextLayoutMemoTest, OneLineGoesInUnchanged) {
  FixedCanvas canvas;
  const CanvasFont before = canvas.Font();
  FakeMemo memo(101, 50);
  memo.lines_ = {"old"};
  const std::string text = "\001Ж\001Привет"_w;
  // A text that fits on one line is added as given, format block bytes included, replacing the
  // memo's old line; the result is one 10-pixel line.
  EXPECT_EQ(Txt_Memo(text.c_str(), 0, canvas, memo), 10);
  EXPECT_EQ(memo.lines_, std::vector<std::string>{text});
  EXPECT_FALSE(memo.scroll_bar_);
  EXPECT_TRUE(memo.scrolled_to_top_);
  EXPECT_EQ(canvas.Font(), before);
}

TEST(TextLayoutMemoTest, WrappedLinesGoInOneByOne) {
  // Ten characters fit a line; a line ends after its last blank, comma or
  // hyphen, "#" is an ordinary character, and a word wider than the memo is
  // broken where it no longer fits.
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"hello world#bye", {"hello ", "world#bye"}},
      {"one,two,three", {"one,two,", "three"}},
      {"well-known words", {"well-", "known ", "words"}},
      {"abcdefghijklmno pq", {"abcdefghij", "klmno pq"}},
  };
  for (const auto& c : cases) {
    FixedCanvas canvas;
    FakeMemo memo(101, 50);
    // Each case's result is ten pixels per line, and the scroll bar stays hidden because every
    // case fits within the 50-pixel height.
    EXPECT_EQ(Txt_Memo(c.text, 0, canvas, memo), 10 * static_cast<int>(c.lines.size())) << c.text;
    EXPECT_EQ(memo.lines_, c.lines) << c.text;
    EXPECT_FALSE(memo.scroll_bar_) << c.text;
  }
}

TEST(TextLayoutMemoTest, TallTextMakesRoomForTheScrollBar) {
  FixedCanvas canvas;
  FakeMemo memo(101, 25);
  // At 101 pixels: "aaaa bbbb cccc dddd eeee" (30 > 25); at 85: two
  // words a line.
  EXPECT_EQ(Txt_Memo("aaaa bbbb cccc dddd eeee", 0, canvas, memo), 50);
  // The five narrower lines take 50 pixels, more than the memo's 25, so the scroll bar is shown.
  EXPECT_EQ(memo.lines_, (std::vector<std::string>{"aaaa ", "bbbb ", "cccc ", "dddd ", "eeee"}));
  EXPECT_TRUE(memo.scroll_bar_);
}

TEST(TextLayoutMemoTest, LengthLimitsTheText) {
  FixedCanvas canvas;
  FakeMemo memo(101, 50);
  // A positive length cuts the text to that many bytes before layout, so "#def" is never seen.
  Txt_Memo("abc#def", 3, canvas, memo);
  EXPECT_EQ(memo.lines_, std::vector<std::string>{"abc"});
}

TEST(TextLayoutMemoTest, TextLongerThanTheLineTableIsPlacedWhole) {
  FixedCanvas canvas;
  FakeMemo memo(101, 50);
  std::string text;
  for (int i = 0; i < 250; ++i) text += "line" + std::to_string(i % 10) + " ";
  text += "last";
  // At 85 pixels (the scroll bar's room) eight characters fit: one word a
  // line.
  EXPECT_EQ(Txt_Memo(text.c_str(), 0, canvas, memo), 251 * 10);
  ASSERT_EQ(memo.lines_.size(), 251u);
  EXPECT_EQ(memo.lines_[99], "line9 ");
  EXPECT_EQ(memo.lines_[100], "line0 ");
  EXPECT_EQ(memo.lines_.back(), "last");
  EXPECT_TRUE(memo.scroll_bar_);
}

TEST(TextLayoutMemoTest, EmptyOrNullTextClearsTheMemo) {
  FixedCanvas canvas;
  FakeMemo memo(101, 50);
  memo.lines_ = {"old"};
  // A null text and a negative length each clear the memo and give 0, and the memo is still
  // scrolled to the top.
  EXPECT_EQ(Txt_Memo(nullptr, 10, canvas, memo), 0);
  EXPECT_TRUE(memo.lines_.empty());
  memo.lines_ = {"old"};
  EXPECT_EQ(Txt_Memo("abc", -1, canvas, memo), 0);
  EXPECT_TRUE(memo.lines_.empty());
  EXPECT_TRUE(memo.scrolled_to_top_);
}

TEST(TextLayoutMemoTest, MemoTextJoinsTheLines) {
  FakeMemo memo(100, 100);
  EXPECT_EQ(Memo_Txt(memo), "");
  memo.lines_ = {"a", "", "b"};
  // The separator, CRLF by default, follows every line, so an empty line shows as two separators
  // in a row and an empty memo gives an empty text.
  EXPECT_EQ(Memo_Txt(memo), "a\r\n\r\nb\r\n");
  EXPECT_EQ(Memo_Txt(memo, '|'), "a||b|");
}

TEST(TextLayoutMemoTest, ListStringsSplitsAtTheSeparator) {
  std::vector<std::string> list = {"old"};
  // Unlike CrtStringList, an empty text here clears the list. A trailing separator adds no empty
  // item, while "||" does.
  EXPECT_EQ(ListStrings(&list, "a|b||c|", '|'), 4);
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(ListStrings(&list, "", '|'), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(ListStrings(nullptr, "a", '|'), 0);
}

}  // namespace
}  // namespace tef
