/*
 * Runs shell commands and the tefpack tool, writes the tree and updater image the package tests
 * build from, and reseals package bytes whose last eight bytes hold a little-endian checksum word
 * and count.
 */
#include "tests/support/package_fixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

#include "base/checksum.h"
#include "platform/byte_order.h"

namespace tef::testing {

int RunShell(const std::string& command, std::string* output) {
  // Appending 2>&1 sends stderr into the same pipe, so output receives both streams.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) != 0;) {
    text.append(buffer, got);
  }
  const int status = pclose(pipe);
  if (output != nullptr) *output = std::move(text);
  // A command ended by a signal yields -1, as a failed popen does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunTefpack(const std::string& arguments, std::string* output) {
  return RunShell(std::string("'") + TEFPACK_PATH + "' " + arguments, output);
}

std::string WriteFixtureTree(const TempDir& dir, std::string* image) {
  // The fixed seed makes the 25000-byte program the same bytes on every run.
  std::mt19937 random(5);
  std::string program(25000, '\0');
  for (char& c : program) c = static_cast<char>(random());
  dir.WriteFile("tree/set1/EXE/tef.exe", program);
  dir.WriteFile("tree/set3/Doc/readme.txt", "Руководство\r\n");
  dir.WriteFile("tree/set4/LBN/a.lbn", std::string(30000, 'a'));
  dir.WriteFile("tree/set5/LBN/tail.bin", std::string(10000, 'b') + "@");
  dir.WriteFile("image",
                "\x7F"
                "ELF updater image " +
                    std::string(3000, 'i'));
  *image = dir.host("image");
  return dir.host("tree");
}

void Reseal(std::string* package) {
  std::uint32_t sum = 0;
  std::uint32_t count = 0;
  // The sum covers every byte before the trailing eight: for a 100-byte package bytes 0 to 91 are
  // summed, the sum goes at 92 and the count at 96.
  SumKs(static_cast<int>(package->size() - 8), package->data(), sum, count);
  Put32(package, package->size() - 8, sum);
  Put32(package, package->size() - 4, count);
}

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  return LoadLe32(bytes.data() + at);
}

void Put32(std::string* bytes, std::size_t at, std::uint32_t value) {
  StoreLe32(bytes->data() + at, value);
}

}  // namespace tef::testing
