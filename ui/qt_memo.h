// The memo of the text layout over a QPlainTextEdit.
#ifndef TEF_UI_QT_MEMO_H_
#define TEF_UI_QT_MEMO_H_

#include <QPlainTextEdit>

#include "base/memo.h"

namespace tef::ui {

// The edit must outlive the adapter. The adapter switches the edit's own
// line wrapping off: lines are broken where the layout broke them.
class QtMemo : public Memo {
 public:
  explicit QtMemo(QPlainTextEdit* edit);

  CanvasFont Font() const override;
  // The viewport less the document margins: the width a line may take.
  int ClientWidth() const override;
  int ClientHeight() const override;
  std::vector<std::string> Lines() const override;
  void Clear() override;
  void AddLine(std::string_view line) override;
  void SetVerticalScrollBar(bool shown) override;
  void ScrollToTop() override;

 private:
  int Margins() const;

  QPlainTextEdit* edit_;
};

}  // namespace tef::ui

#endif  // TEF_UI_QT_MEMO_H_
