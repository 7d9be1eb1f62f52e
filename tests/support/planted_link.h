// A link planted at a name a writer is about to create or replace, and the
// check that the writer replaced it instead of writing through it.
//
//   PlantedLink link(PlantedLink::Kind::kToFile, dir.path() / "out", dir.path() / "elsewhere");
//   ... write "new" to out ...
//   link.ExpectReplacedBy("new");
#ifndef TEF_TESTS_SUPPORT_PLANTED_LINK_H_
#define TEF_TESTS_SUPPORT_PLANTED_LINK_H_

#include <filesystem>
#include <string>

namespace tef::testing {

class PlantedLink {
 public:
  enum class Kind {
    kToFile,     // a symbolic link to an existing file elsewhere
    kToMissing,  // a symbolic link to a path that does not exist
    kToFolder,   // a symbolic link to a folder
    kHardLink,   // a hard link to a file elsewhere
  };
  static constexpr Kind kAll[] = {Kind::kToFile, Kind::kToMissing, Kind::kToFolder,
                                  Kind::kHardLink};
  static const char* Describe(Kind kind);

  // Plants the link at `at`, leading into the folder `elsewhere` (created).
  // The file it leads to, if any, holds `outside_content`.
  PlantedLink(Kind kind, const std::filesystem::path& at, const std::filesystem::path& elsewhere,
              const std::string& outside_content = "outside");

  // The file the link leads to (kToFile, kHardLink), or the path it names.
  const std::filesystem::path& outside() const { return outside_; }

  // Expects `at` to be a regular file of its own holding content, and what
  // the link led to as it was: the file unchanged, no file created at the
  // missing path, the folder empty.
  void ExpectReplacedBy(const std::string& content) const;

 private:
  Kind kind_;
  std::filesystem::path at_;
  std::filesystem::path outside_;
  std::string outside_content_;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_PLANTED_LINK_H_
