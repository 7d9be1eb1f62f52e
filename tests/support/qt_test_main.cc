// The window tests' runner: one QApplication for the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

#include "package/signature_checks.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  tef::SetSignatureChecks(&tef::LibrarySignatureChecks());
  // Window tests need no display; a screenshot run sets its own platform.
  setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
