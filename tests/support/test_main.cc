/*
 * Runs every test under the C.UTF-8 locale with the library signature checks installed.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "package/signature_checks.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  tef::SetSignatureChecks(&tef::LibrarySignatureChecks());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
