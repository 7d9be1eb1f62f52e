#include "messages/creat_msg.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "messages/catalogue.h"
#include "messages/lang.h"
#include "platform/cp1251.h"

namespace tef {
namespace {

const std::string kMissing5 = "Ошибка. Текст сообщения №5 отсутствует в ресурсах программы"_w;
const std::string kMissing99 = "Ошибка. Текст сообщения №99 отсутствует в ресурсах программы"_w;
const std::string k610Head = "Нехватает места на диске. Необходимо иметь"_w;

struct Case {
  int number;
  std::string values;
  std::string expected;
};

TEST(CreatMsgTest, ProgramCatalogue) {
  const Case cases[] = {
      {610, "123456", k610Head + " 123456 " + "байт"_w},
      {610, "", k610Head + "   " + "байт"_w},
      {1600, "", "Обновление успешно выполнено "_w},
      {1600, "x|y", "Обновление успешно выполнено x|y"_w},
      {1601, "list.txt",
       "В НСИ пользователя необходимо удалить позиции, ПО которых содержатся "
       "в стандартной НСИ. Выполнение обновления прекращается#Перечень этих ПО "
       "приведен в файле list.txt."_w},
      // The question before a plain file replaces an existing one (OutSel(name, 1)).
      {2001, "C:\\A\\f.txt", "Файл C:\\A\\f.txt уже существует. #Перекрывать ?"_w},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(creat_msg(c.values, c.number), c.expected)
        << "number " << c.number << ", values \"" << c.values << "\"";
  }
}

// Every number the catalogue lacks has no text, 0 included: the table holds
// exactly its entries and no empty one. The record files' own numbers (9,
// 10, 11, 16) are among them: their values (the file, and the position or
// length at fault) show through the missing-text form.
TEST(CreatMsgTest, TheCatalogueHasNoTextForNumbersItLacks) {
  for (const int number : {0, 1, 9, 10, 11, 16, 103, 611, 1000, 2000}) {
    EXPECT_EQ(LoadMessageText(number), "") << number;
  }
}

TEST(CreatMsgTest, NumbersWithoutText) {
  const Case cases[] = {
      {5, "a|b", kMissing5 + "## a b"},
      {5, "", kMissing5 + " "},
      {5, "a\r\nb\rc\n", kMissing5 + "## a b c"},
      {5, "|", kMissing5 + "## "},
      {0, "x", " x"},
      {0, "", " "},
      {0, "a|b", " a|b"},
      {99, "", ""},
      {99, "disk", kMissing99 + "## disk"},
      {11, "C:\\a.rf|( 65535)|20000",
       "Ошибка. Текст сообщения №11 отсутствует в ресурсах программы## C:\\a.rf ( 65535) 20000"_w},
      {-3, "", "Ошибка. Текст сообщения №-3 отсутствует в ресурсах программы "_w},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(creat_msg(c.values, c.number), c.expected)
        << "number " << c.number << ", values \"" << c.values << "\"";
  }
}

// Texts served through the loader slot, restored empty afterwards.
class LoadedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cLoadMsg = [this](int number, std::uint8_t language, int max_length) {
      language_ = language;
      max_length_ = max_length;
      const auto it = texts_.find(number);
      return it == texts_.end() ? std::string() : it->second;
    };
  }
  void TearDown() override {
    cLoadMsg = nullptr;
    SetLanguageSelector(0);
  }

  std::map<int, std::string> texts_ = {
      {2, "A $ B $"}, {3, "A $ B $ C $"}, {99, "System"}, {98, "Sys $"}, {800, ""}};
  std::uint8_t language_ = 0xFF;
  int max_length_ = 0;
};

TEST_F(LoadedTextTest, Placeholders) {
  const Case cases[] = {
      {2, "x|y|z", "A x B y"},
      {3, "x", "A x B   C $"},
      {3, "", "A   B $ C $"},
      // A "$" inside a value takes the next value.
      {2, "x$|y", "A xy B  "},
      // A system error text without a place shows the values alone.
      {99, "", ""},
      {99, "a|b", "a|b"},
      {98, "a|b", "Sys a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(creat_msg(c.values, c.number), c.expected)
        << "number " << c.number << ", values \"" << c.values << "\"";
  }
}

TEST_F(LoadedTextTest, LoaderReplacesTheCatalogueAndGetsSelectorAndLimit) {
  SetLanguageSelector(1);
  EXPECT_EQ(creat_msg("7", 610),
            "Ошибка. Текст сообщения №610 отсутствует в ресурсах программы## 7"_w);
  EXPECT_EQ(language_, 1);
  EXPECT_EQ(max_length_, kMaxLoadedMessage);
}

TEST_F(LoadedTextTest, LoaderAnswerIsCutToTheLimit) {
  texts_[4] = std::string(kMaxLoadedMessage + 50, 'x');
  EXPECT_EQ(LoadMessageText(4), std::string(kMaxLoadedMessage, 'x'));
}

}  // namespace
}  // namespace tef
