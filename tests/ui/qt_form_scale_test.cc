/*
 * Checks SetScale, which stretches a form by the ratio NewScr / OldScr. The form and every child
 * inside it scale in size and position. Widgets that implement ScreenScaledFonts get every font
 * slot scaled and switched to Arial. A child with the Qt::Window flag keeps both its geometry and
 * its fonts. OldScr and NewScr are globals shared by every test, so the fixture sets both back to
 * 800 afterwards.
 */
#include "ui/qt_form_scale.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <array>

#include "ui/qt_canvas.h"

namespace tef::ui {
namespace {

// A widget with five font slots, each Courier New at the pixel size of 8 points, reached through
// the ScreenScaledFonts interface that SetScale looks for.
class ScaledFontsWidget : public QWidget, public ScreenScaledFonts {
 public:
  explicit ScaledFontsWidget(QWidget* parent) : QWidget(parent) {
    for (QFont& font : fonts_)
      font = QFontFromCanvasFont({.name = "Courier New", .height = PixelsFromPoints(8)});
  }
  int ScaledFontCount() const override { return static_cast<int>(fonts_.size()); }
  QFont ScaledFont(int index) const override { return fonts_[index]; }
  void SetScaledFont(int index, const QFont& font) override { fonts_[index] = font; }

 private:
  std::array<QFont, 5> fonts_;
};

class QtFormScaleTest : public ::testing::Test {
 protected:
  // Leaving both globals equal keeps later tests at a ratio of 1.
  ~QtFormScaleTest() override {
    OldScr = 800;
    NewScr = 800;
  }
};

TEST_F(QtFormScaleTest, ScalesComponentsAndTextFontsButNotOtherWindows) {
  QWidget form;
  form.resize(400, 200);
  auto* panel = new QWidget(&form);
  panel->setGeometry(10, 20, 200, 100);
  auto* nested = new ScaledFontsWidget(panel);
  nested->setGeometry(4, 4, 80, 40);
  auto* other_window = new QWidget(&form, Qt::Window);
  other_window->setGeometry(0, 0, 100, 100);
  auto* other_text = new ScaledFontsWidget(other_window);

  OldScr = 800;
  NewScr = 1000;
  // The ratio is 1000 / 800 = 1.25. The form goes from 400x200 to 500x250. The panel at (10, 20,
  // 200, 100) becomes (13, 25, 250, 125), since 12.5 rounds up. The nested widget at (4, 4, 80,
  // 40) becomes (5, 5, 100, 50), and 8-point fonts become 10-point.
  SetScale(&form);

  EXPECT_EQ(form.size(), QSize(500, 250));
  EXPECT_EQ(panel->geometry(), QRect(13, 25, 250, 125));
  EXPECT_EQ(nested->geometry(), QRect(5, 5, 100, 50));
  EXPECT_EQ(form.font().family(), QString("Arial"));
  for (int i = 0; i < nested->ScaledFontCount(); ++i) {
    EXPECT_EQ(nested->ScaledFont(i).pixelSize(), PixelsFromPoints(10)) << i;
    EXPECT_EQ(nested->ScaledFont(i).family(), QString("Arial")) << i;
  }
  EXPECT_EQ(other_window->size(), QSize(100, 100));
  EXPECT_EQ(other_text->ScaledFont(0).family(), QString("Courier New"));
}

TEST_F(QtFormScaleTest, NothingChangesOnTheDesignedScreen) {
  QWidget form;
  form.resize(400, 200);
  // This relies on OldScr and NewScr being equal, as the fixture leaves them, so the ratio is 1.
  SetScale(&form);
  EXPECT_EQ(form.size(), QSize(400, 200));
}

}  // namespace
}  // namespace tef::ui
