// A shared object that stands for code someone put into a package: loading
// it writes the file TEF_TEST_MARKER names, so a test can tell whether a
// byte of it ran.
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void LeaveMark() {
  const char* marker = std::getenv("TEF_TEST_MARKER");
  if (marker == nullptr) return;
  if (std::FILE* file = std::fopen(marker, "w")) {
    std::fputs("ran\n", file);
    std::fclose(file);
  }
}

}  // namespace
