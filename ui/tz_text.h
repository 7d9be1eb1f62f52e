// TZText: a panel of up to five text blocks, one under the other, each with
// its own font, horizontal alignment and a text per language.
//
// Block texts are program texts: "#" breaks lines, and a line may start with
// an inline format block (base/text_format.h); each block is word-wrapped to
// the control's width less 4 pixels. A panel aligned to the top, the bottom
// or custom sizes its height to the blocks' total height + 4 when it paints.
// The painted text (the lines as shown, blocks separated by line feeds) is
// also the accessible description.
#ifndef TEF_UI_TZ_TEXT_H_
#define TEF_UI_TZ_TEXT_H_

#include <QColor>
#include <QFont>
#include <QWidget>
#include <array>
#include <string>

#include "base/text_layout.h"
#include "messages/lang.h"
#include "ui/qt_form_scale.h"

namespace tef::ui {

class QtCanvas;

// How a form's layout code places the panel in its parent.
enum class TZAlign { kNone, kTop, kBottom, kClient, kCustom };

class TZText : public QWidget, public ScreenScaledFonts {
  Q_OBJECT

 public:
  static constexpr int kBlocks = 5;

  // At (20, 20), 50 x 50, in the button face colour, language IFaceLang,
  // every block left-aligned in a copy of the control's font, no border.
  explicit TZText(QWidget* parent = nullptr);

  // index 0-4: Text1…Text5 in the control's language; 5-9: Text1R…Text5R
  // (Russian); 10-14: Text1U…Text5U (Ukrainian). Other indexes are ignored
  // and read as "".
  void SetText(int index, const std::string& text);
  std::string GetText(int index) const;
  // value 0 left, 1 centre, 2 right; any other value is refused with an
  // error message and the old value stays. index 0-4.
  void SetHor(int index, int value);
  int GetHor(int index) const;
  // The font and text colour of block index (0-4).
  void SetFont(int index, const QFont& font, const QColor& color = QColor(Qt::black));
  QFont GetFont(int index) const;
  QColor GetFontColor(int index) const;
  void SetBorder(bool on);
  bool GetBorder() const { return border_; }
  // elg_End stands for IFaceLang.
  void WLang(ELang lang);
  ELang GLang() const { return lang_; }
  void SetAlign(TZAlign align);
  TZAlign GetAlign() const { return align_; }
  // The background colour.
  void SetColor(const QColor& color);
  QColor GetColor() const { return color_; }

  // The five block fonts follow the screen scale.
  int ScaledFontCount() const override { return kBlocks; }
  QFont ScaledFont(int index) const override { return GetFont(index); }
  void SetScaledFont(int index, const QFont& font) override;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Block {
    std::array<std::string, 2> texts;  // indexed by ELang: Russian, Ukrainian
    int hor = 0;
    QFont font;
    QColor color = Qt::black;
  };
  struct Laid {
    LineTable lines;
    int count = 0;
    int height = 0;
  };

  const std::string& Shown(const Block& block) const { return block.texts[lang_]; }
  // Lays out the shown text of block with canvas for the control's width.
  Laid LayOut(const Block& block, QtCanvas& canvas) const;
  // Refreshes the accessible description from the layout of every block.
  void Changed();

  std::array<Block, kBlocks> blocks_;
  ELang lang_;
  bool border_ = false;
  TZAlign align_ = TZAlign::kNone;
  QColor color_;
};

}  // namespace tef::ui

#endif  // TEF_UI_TZ_TEXT_H_
