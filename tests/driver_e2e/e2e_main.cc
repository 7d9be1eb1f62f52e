// The runner of the end-to-end tests: the program's own application object,
// offscreen, with a file grown past the size limit failing its write as the
// program has it.
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdlib>

#include "driver/application.h"
#include "package/signature_checks.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  tef::SetSignatureChecks(&tef::LibrarySignatureChecks());
  std::signal(SIGXFSZ, SIG_IGN);
  setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  tef::TApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
