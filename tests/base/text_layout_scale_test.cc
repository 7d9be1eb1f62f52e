/*
 * Tests scaling for a screen change from OldScr to NewScr. SetSizeFont rescales one font's point
 * size and names it Arial, and SetScale applies the ratio to a ScalableForm and to each of its
 * text control fonts. The fixture's destructor resets both globals to 800, so no test leaves its
 * screens behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/screen_scale.h"
#include "platform/cp1251.h"

namespace tef {
namespace {

class ScreenScaleTest : public ::testing::Test {
 protected:
  ~ScreenScaleTest() override {
    OldScr = 800;
    NewScr = 800;
  }
};

class FakeForm : public ScalableForm {
 public:
  void ChangeScale(int num, int den) override { scales.push_back({num, den}); }
  void SetFontName(const std::string& name) override { font_name = name; }
  void ForEachTextControlFont(const std::function<void(CanvasFont*)>& visit) override {
    for (CanvasFont& font : fonts) visit(&font);
  }

  std::vector<std::pair<int, int>> scales;
  std::string font_name;
  std::vector<CanvasFont> fonts;
};

TEST_F(ScreenScaleTest, FontSizeFollowsTheScreenRoundedToNearest) {
  const struct {
    // Sizes are scaled by new / old and rounded to the nearest: 10 * 1024 / 800 = 12.8 gives 13, 9
    // * 1200 / 800 = 13.5 gives 14, and an old screen of 0 leaves the size as it is.
    int old_scr, new_scr, size, scaled;
  } cases[] = {
      {800, 1024, 8, 10}, {800, 1024, 10, 13}, {800, 800, 9, 9},
      {1024, 800, 10, 8}, {800, 1200, 9, 14},  {0, 1024, 9, 9},
  };
  for (const auto& c : cases) {
    OldScr = c.old_scr;
    NewScr = c.new_scr;
    CanvasFont font{.name = "Courier New"};
    SetFontSize(&font, c.size);
    SetSizeFont(&font);
    EXPECT_EQ(FontSizeOf(font), c.scaled) << c.size << " from " << c.old_scr << " to " << c.new_scr;
    EXPECT_EQ(font.name, "Arial");
  }
  // A null font is passed to check that the call accepts it.
  SetSizeFont(nullptr);
}

TEST_F(ScreenScaleTest, FormScalesWhenTheScreensDiffer) {
  OldScr = 800;
  NewScr = 1280;
  FakeForm form;
  form.fonts = {{.name = "MS Sans Serif", .height = PixelsFromPoints(8)},
                {.name = "Arial", .height = PixelsFromPoints(10)}};
  SetScale(form);
  // The form is scaled once by 1280 / 800. Its fonts go from 8 and 10 points to 13 and 16, and the
  // first font is renamed Arial.
  EXPECT_EQ(form.scales, (std::vector<std::pair<int, int>>{{1280, 800}}));
  EXPECT_EQ(form.font_name, "Arial");
  EXPECT_EQ(FontSizeOf(form.fonts[0]), 13);
  EXPECT_EQ(form.fonts[0].name, "Arial");
  EXPECT_EQ(FontSizeOf(form.fonts[1]), 16);
}

TEST_F(ScreenScaleTest, FormStaysOnTheDesignedScreen) {
  FakeForm form;
  form.fonts = {{.name = "MS Sans Serif", .height = 11}};
  SetScale(form);
  // With both screens at 800, nothing on the form is touched.
  EXPECT_TRUE(form.scales.empty());
  EXPECT_TRUE(form.font_name.empty());
  EXPECT_EQ(form.fonts[0].name, "MS Sans Serif");
}

}  // namespace
}  // namespace tef
