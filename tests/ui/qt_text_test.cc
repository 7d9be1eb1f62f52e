/*
 * Checks ToQt and FromQt, the conversions between single-byte Windows-1251 strings and QString:
 * every nonzero byte survives the round trip, and a character with no byte in that code page comes
 * back as '?'.
 */
#include "ui/qt_text.h"

#include <gtest/gtest.h>

#include "platform/cp1251.h"

namespace tef::ui {
namespace {

TEST(QtTextTest, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(FromQt(ToQt(all)), all);
}

TEST(QtTextTest, CyrillicReachesTheScreenAsUnicode) {
  EXPECT_EQ(ToQt("Обновление ї є і ґ"_w), QString::fromUtf8("Обновление ї є і ґ"));
  EXPECT_EQ(FromQt(QString::fromUtf8("Так 中")), std::string("Так ?"_w));
}

}  // namespace
}  // namespace tef::ui
