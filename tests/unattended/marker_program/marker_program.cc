// A program that stands for code someone put into a package's windows:
// running it writes the file TEF_TEST_MARKER names, so a test can tell
// whether a byte of it ran.
#include <cstdio>
#include <cstdlib>

int main() {
  const char* marker = std::getenv("TEF_TEST_MARKER");
  if (marker == nullptr) return 1;
  if (std::FILE* file = std::fopen(marker, "w")) {
    std::fputs("ran\n", file);
    std::fclose(file);
  }
  return 1;
}
