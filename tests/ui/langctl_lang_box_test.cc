/*
 * Tests TZLangBox, which keeps a control's caption or hint in two languages. The test checks the
 * text of the shown language in the control's Qt property and the other language's text with
 * RText. WLang swaps them, and an OnLangChange handler may rewrite the incoming text or cancel the
 * swap. Controls read IFaceLang when they are built, so the fixture fixes Russian; the last test
 * sets IFaceLang itself between two constructions.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "tests/support/scoped_language.h"
#include "ui/qt_text.h"
#include "ui/tz_check_box.h"
#include "ui/tz_label.h"
#include "ui/tz_lang_box.h"

namespace tef::ui {
namespace {

// Controls take IFaceLang when constructed; these tests start in Russian.
class LangBoxTest : public ::testing::Test {
 protected:
  const tef::testing::ScopedLanguage russian_{elg_Rus};
};

// One recorded handler call: the language asked for and the text it was offered.
struct Call {
  ELang lang;
  std::string text;
};

TEST_F(LangBoxTest, PropertyHoldsTheShownLanguageAndTheBoxTheOther) {
  TZLabel label;
  TZLangBox& box = label.CaptionL();
  EXPECT_EQ(box.GLang(), elg_Rus);
  box.WText(elg_Rus, "Да"_w);
  box.WText(elg_Ukr, "Так"_w);
  EXPECT_EQ(label.text(), QString::fromUtf8("Да"));
  EXPECT_EQ(box.RText(elg_Ukr), "Так"_w);
  // elg_End addresses the language being shown: read here it gives the Russian text; LRus and LUkr
  // read fixed languages whatever is shown.
  EXPECT_EQ(box.RText(elg_End), "Да"_w);
  EXPECT_EQ(box.LRus(), "Да"_w);
  EXPECT_EQ(box.LUkr(), "Так"_w);

  box.WLang(elg_Ukr);
  EXPECT_EQ(box.GLang(), elg_Ukr);
  EXPECT_EQ(label.text(), QString::fromUtf8("Так"));
  EXPECT_EQ(box.RText(elg_Rus), "Да"_w);
  EXPECT_EQ(box.RText(elg_Ukr), "Так"_w);
  // Now Ukrainian is shown, so elg_End writes the Ukrainian text.
  box.WText(elg_End, "Ні"_w);
  EXPECT_EQ(box.LUkr(), "Ні"_w);
}

TEST_F(LangBoxTest, OnLangChangeSeesTheTextAndMayChangeOrCancel) {
  TZCheckBox check;
  check.CaptionL().WText(elg_Rus, "Да"_w);
  check.CaptionL().WText(elg_Ukr, "Так"_w);
  std::vector<Call> calls;
  bool cancel_next = true;
  // The handler gets the box, the language about to be shown and its text; a cancel keeps the
  // current language and drops the edit, otherwise the edited text is what gets shown.
  check.SetOnLangChange([&](TZLangBox& box, ELang lang, bool& cancel, std::string& text) {
    EXPECT_EQ(&box, &check.CaptionL());
    calls.push_back({lang, text});
    if (cancel_next) {
      text = "ignored";
      cancel = true;
    } else {
      text += "!";
    }
  });

  check.CaptionL().WLang(elg_Ukr);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].lang, elg_Ukr);
  EXPECT_EQ(calls[0].text, "Так"_w);
  // After the cancel the language, the shown text and the stored Ukrainian text are all unchanged,
  // and "ignored" appears nowhere.
  EXPECT_EQ(check.CaptionL().GLang(), elg_Rus) << "cancelled";
  EXPECT_EQ(check.text(), QString::fromUtf8("Да"));
  EXPECT_EQ(check.CaptionL().RText(elg_Ukr), "Так"_w);

  cancel_next = false;
  check.CaptionL().WLang(elg_Ukr);
  EXPECT_EQ(check.CaptionL().GLang(), elg_Ukr);
  EXPECT_EQ(check.text(), QString::fromUtf8("Так!"));
  EXPECT_EQ(check.CaptionL().RText(elg_Rus), "Да"_w);

  // The shown language and elg_End change nothing and call no handler.
  check.CaptionL().WLang(elg_Ukr);
  // A switch to the shown language and one to elg_End change nothing and call no handler, so the
  // count stays at 2.
  check.CaptionL().WLang(elg_End);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(check.text(), QString::fromUtf8("Так!"));
}

// The box is built directly on a plain QLabel's "text" property with a handler pointer.
TEST_F(LangBoxTest, InitOffersTheInitialTextToOnLangChange) {
  QLabel owner(ToQt("Да"_w));
  TZLangChange handler = [](TZLangBox&, ELang lang, bool&, std::string& text) {
    EXPECT_EQ(lang, elg_Rus);
    text = "[" + text + "]";
  };
  TZLangBox box(&owner, "text", &handler);
  // Before its initial language the box swaps without asking.
  box.WLang(elg_Ukr);
  box.WLang(elg_Rus);
  EXPECT_EQ(owner.text(), QString::fromUtf8("Да"));
  // Init offers the current text once, with the current language, and shows the result: "Да"
  // becomes "[Да]".
  box.Init();
  EXPECT_EQ(owner.text(), QString::fromUtf8("[Да]"));

  TZLangChange refuse = [](TZLangBox&, ELang, bool& cancel, std::string& text) {
    text.clear();
    cancel = true;
  };
  TZLangBox refused(&owner, "text", &refuse);
  // Cancelling at Init leaves the property as it was, "[Да]", and the cleared text is not shown.
  refused.Init();
  EXPECT_EQ(owner.text(), QString::fromUtf8("[Да]"));
}

// The hint box works on toolTip with its own language, so switching it leaves the caption in
// Russian.
TEST_F(LangBoxTest, HintBoxesWorkOnTheToolTip) {
  TZCheckBox check;
  check.HintL().WText(elg_Rus, "Подсказка"_w);
  check.HintL().WText(elg_Ukr, "Підказка"_w);
  EXPECT_EQ(check.toolTip(), QString::fromUtf8("Подсказка"));
  check.HintL().WLang(elg_Ukr);
  EXPECT_EQ(check.toolTip(), QString::fromUtf8("Підказка"));
  EXPECT_EQ(check.CaptionL().GLang(), elg_Rus) << "each box has its own language";
}

// Without the fixture: Ukrainian is set through ScopedLanguage, then IFaceLang is assigned
// directly; each label keeps the language that was current when it was built.
TEST(LangBoxStateTest, ControlsTakeIFaceLangWhenConstructed) {
  const tef::testing::ScopedLanguage language(elg_Ukr);
  TZLabel ukrainian;
  IFaceLang = elg_Rus;
  TZLabel russian;
  EXPECT_EQ(ukrainian.CaptionL().GLang(), elg_Ukr);
  EXPECT_EQ(russian.CaptionL().GLang(), elg_Rus);
}

}  // namespace
}  // namespace tef::ui
