/*
 * Checks Txt_Memo filling a QPlainTextEdit through QtMemo. The text is broken at blanks into lines
 * narrower than the edit's client width, and joining the lines gives back the original text. The
 * vertical scroll bar is forced on only when the lines overflow the edit's height, and the view
 * then starts at the top. Each edit is shown and events are processed before QtMemo reads its
 * size.
 */
#include "ui/qt_memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <string>

#include "base/text_memo.h"
#include "platform/cp1251.h"
#include "ui/qt_canvas.h"
#include "ui/qt_text.h"

namespace tef::ui {
namespace {

TEST(QtMemoTest, FillsTheEditWithLinesThatFit) {
  QPlainTextEdit edit;
  edit.setFont(QFontFromCanvasFont({.name = "Arial", .height = 13}));
  edit.resize(200, 300);
  edit.show();
  // Processing events lets the shown edit take its final geometry before QtMemo measures its
  // client width.
  QApplication::processEvents();
  QtMemo memo(&edit);
  QtCanvas canvas(nullptr);
  const std::string text = "Обновление программного комплекса успешно выполнено, файлы записаны"_w;

  EXPECT_GT(Txt_Memo(text.c_str(), 0, canvas, memo), 0);
  const std::vector<std::string> lines = memo.Lines();
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  const QFontMetrics metrics(edit.font());
  for (const std::string& line : lines) {
    // Each line is measured with the edit's own font and must be strictly narrower than the client
    // area.
    EXPECT_LT(metrics.horizontalAdvance(ToQt(line)), memo.ClientWidth()) << Cp1251ToUtf8(line);
    joined += line;
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(edit.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(QtMemoTest, TallTextGetsTheScrollBar) {
  QPlainTextEdit edit;
  edit.resize(200, 60);
  edit.show();
  QApplication::processEvents();
  QtMemo memo(&edit);
  QtCanvas canvas(nullptr);
  const std::string text =
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
      "sixteen seventeen eighteen nineteen twenty";
  Txt_Memo(text.c_str(), 0, canvas, memo);
  // In a 60-pixel-high edit this text needs more than three lines, which overflow, so the scroll
  // bar is forced on and scrolled to the top.
  EXPECT_GT(memo.Lines().size(), 3u);
  EXPECT_EQ(edit.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(edit.verticalScrollBar()->value(), 0);
  std::string joined;
  for (const std::string& line : memo.Lines()) joined += line;
  EXPECT_EQ(joined, text);  // every line ends after a blank, nothing lost
}

}  // namespace
}  // namespace tef::ui
