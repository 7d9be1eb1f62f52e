/*
 * Adapts a QPlainTextEdit to the layout's memo: lines go in and out as Windows-1251 text through
 * ToQt and FromQt, one document block per line, and the client size is the viewport less the
 * document margin on both sides.
 */
#include "ui/qt_memo.h"

#include <QScrollBar>
#include <QTextBlock>
#include <cmath>

#include "ui/qt_canvas.h"
#include "ui/qt_text.h"

namespace tef::ui {

QtMemo::QtMemo(QPlainTextEdit* edit) : edit_(edit) {
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
}

CanvasFont QtMemo::Font() const {
  return CanvasFontFromQFont(edit_->font(), edit_->palette().color(QPalette::Text));
}

int QtMemo::Margins() const {
  // The margin applies on each side and is rounded up: a margin of 3.5 gives 8.
  return 2 * static_cast<int>(std::ceil(edit_->document()->documentMargin()));
}

int QtMemo::ClientWidth() const { return edit_->viewport()->width() - Margins(); }

int QtMemo::ClientHeight() const { return edit_->viewport()->height() - Margins(); }

std::vector<std::string> QtMemo::Lines() const {
  std::vector<std::string> lines;
  // An empty document still holds one block, so it is reported as no lines rather than one empty
  // line.
  if (edit_->document()->isEmpty()) return lines;
  for (QTextBlock block = edit_->document()->begin(); block.isValid(); block = block.next()) {
    lines.push_back(FromQt(block.text()));
  }
  return lines;
}

void QtMemo::Clear() { edit_->clear(); }

void QtMemo::AddLine(std::string_view line) { edit_->appendPlainText(ToQt(line)); }

void QtMemo::SetVerticalScrollBar(bool shown) {
  edit_->setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void QtMemo::ScrollToTop() {
  edit_->moveCursor(QTextCursor::Start);
  edit_->verticalScrollBar()->setValue(0);
}

}  // namespace tef::ui
