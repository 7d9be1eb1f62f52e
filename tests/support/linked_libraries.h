// The shared libraries a program needs to start, as the dynamic loader
// resolves them (ldd): what the tests that keep the package and the tools
// free of the window libraries look at, and what a minimal root is built of.
#ifndef TEF_TESTS_SUPPORT_LINKED_LIBRARIES_H_
#define TEF_TESTS_SUPPORT_LINKED_LIBRARIES_H_

#include <string>
#include <vector>

namespace tef::testing {

struct LinkedLibrary {
  std::string name;  // the soname, or the loader's file name
  std::string path;  // where the loader found it; empty for the vDSO and
                     // for a library it did not find
};

struct LinkedLibraries {
  bool listed = false;  // ldd ran and listed something
  std::vector<LinkedLibrary> libraries;
  std::string listing;  // ldd's own text, for failure messages
};

// Every library program needs, those they need included.
LinkedLibraries LibrariesOf(const std::string& program);

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_LINKED_LIBRARIES_H_
