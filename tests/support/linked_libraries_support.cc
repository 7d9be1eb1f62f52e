#include <sstream>

#include "tests/support/linked_libraries.h"
#include "tests/support/package_fixture.h"

namespace tef::testing {

LinkedLibraries LibrariesOf(const std::string& program) {
  LinkedLibraries result;
  const int code = RunShell("ldd '" + program + "'", &result.listing);
  std::istringstream lines(result.listing);
  // Lines are "name => path (address)", "name => not found", "path
  // (address)" for the loader and "name (address)" for the vDSO.
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    line.erase(0, start);
    LinkedLibrary library;
    if (const std::size_t arrow = line.find(" => "); arrow != std::string::npos) {
      library.name = line.substr(0, arrow);
      const std::string where = line.substr(arrow + 4);
      if (where.front() == '/') library.path = where.substr(0, where.find(" ("));
    } else if (line.find(" (0x") != std::string::npos) {
      const std::string first = line.substr(0, line.find(' '));
      if (first.front() == '/') {
        library.path = first;
        library.name = first.substr(first.rfind('/') + 1);
      } else {
        library.name = first;
      }
    } else {
      continue;  // "statically linked", a warning: not a library
    }
    result.libraries.push_back(library);
  }
  result.listed = code == 0 && !result.libraries.empty();
  return result;
}

}  // namespace tef::testing
