// The vendor's tools run on build servers and in containers with no
// desktop: neither they nor the libraries they pull in may be the window
// libraries' (Qt, X, GL), whatever the program's windows link.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/linked_libraries.h"

namespace tef::testing {
namespace {

// Qt's libraries, X's and xcb's (libX11, libXau, libxcb-*, libxkbcommon),
// GL's (libGL, libGLX, libEGL, libOpenGL, libGLdispatch) and Wayland's.
bool WindowLibrary(const std::string& name) {
  static const std::regex window(
      R"(lib(Qt[0-9]|X[A-Za-z0-9]|xcb|xkbcommon|GL|EGL|OpenGL|wayland-|gbm|drm)[^/]*)");
  return std::regex_match(name, window);
}

TEST(ToolLibrariesTest, NoToolLinksAWindowLibrary) {
  for (const char* tool : {TEFPACK_PATH, TEFREC_PATH, TEFVERIFY_PATH}) {
    SCOPED_TRACE(tool);
    const LinkedLibraries linked = LibrariesOf(tool);
    ASSERT_TRUE(linked.listed) << linked.listing;
    bool runtime = false;
    for (const LinkedLibrary& library : linked.libraries) {
      EXPECT_FALSE(WindowLibrary(library.name)) << library.name << "\nldd lists:\n"
                                                << linked.listing;
      runtime = runtime || library.name == "libc.so.6";
    }
    EXPECT_TRUE(runtime) << "the listing was not read:\n" << linked.listing;
  }
}

}  // namespace
}  // namespace tef::testing
