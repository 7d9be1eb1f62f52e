// Update packages for the driver's tests, made by the tefpack tool from a
// small tree of file sets, and the ways to damage them.
#ifndef TEF_TESTS_SUPPORT_PACKAGE_FIXTURE_H_
#define TEF_TESTS_SUPPORT_PACKAGE_FIXTURE_H_

#include <cstdint>
#include <string>

#include "tests/support/temp_dir.h"

namespace tef::testing {

// Runs a shell command line; returns its exit code. *output, when given,
// receives what it wrote to stdout and stderr.
int RunShell(const std::string& command, std::string* output = nullptr);
// Runs tefpack with the arguments (already quoted), as RunShell.
int RunTefpack(const std::string& arguments, std::string* output = nullptr);

// Writes the fixture tree below dir/tree (one file per set 1, 3, 4, 5; the
// set-5 file is 10001 bytes ending in "@") and an updater image; returns
// the tree's host path. *image receives the image's host path.
std::string WriteFixtureTree(const TempDir& dir, std::string* image);

// Recomputes the checksum words of package bytes, as a builder would after
// changing them.
void Reseal(std::string* package);

std::uint32_t Get32(const std::string& bytes, std::size_t at);
void Put32(std::string* bytes, std::size_t at, std::uint32_t value);

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_PACKAGE_FIXTURE_H_
