// TAlias: an alias table loaded from an alias file (recfile/alias_file.h),
// turning references of the form alias, "#", file name into full paths and,
// in reverse, full paths into references.
//
// A default-constructed table is the standard table: the alias file
// kStdAliasFile in the folder StdAlias ("CFG") found upward from the current
// folder, read once and shared by every default object alive; it is dropped
// when the last of them goes. A table built from a named file owns its
// entries. Tables live on in the objects that use them, so a reload of the
// standard table never pulls entries from under another object.
//
// Texts are Windows-1251 program texts. Buffer outputs must hold
// kPathBufferSize characters; no operation writes a result longer than
// kMaxPath: such a result raises TZExcept(kPathTooLongCode,
// "(MaxLenNamePath)") and leaves out empty.
#ifndef TEF_RECFILE_ALIAS_H_
#define TEF_RECFILE_ALIAS_H_

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/real_name.h"
#include "base/sd_path.h"
#include "recfile/dw32.h"

namespace tef {

// The name of the standard configuration folder.
inline constexpr char StdAlias[] = "CFG";
// The reference of the standard alias file: a file of the folder StdAlias.
inline constexpr char kStdAliasFile[] = "CFG#File_tef.als";

inline constexpr int kAliasNameLen = 8;

// One entry of an alias table: the name (at most kAliasNameLen characters)
// and the path (at most kMaxPath characters), both upper case and padded
// with zero bytes.
struct SAliasFile {
  char name[kAliasNameLen + 1];
  char path[kPathBufferSize];
};
static_assert(sizeof(SAliasFile) == 270, "an alias entry is 270 bytes");

// Flags of GetFullAlias (high half of its packed argument).
inline constexpr std::uint16_t kAliasFilePath = 1;  // text is a file path: match its folder
inline constexpr std::uint16_t kAliasAddEnd = 2;    // append the end symbol to the name
inline constexpr std::uint16_t kAliasAddRest = 4;   // append the text after the folder

class TAlias {
 public:
  // The standard table; see the file comment. A standard alias file that is
  // damaged raises as CreateArrAlias does; a missing folder or file gives an
  // empty table.
  TAlias();
  // A table of its own loaded from file_name (CreateArrAlias). A name longer
  // than kMaxPath - 1 raises TZExcept(kPathTooLongCode, "(MaxLenNamePath)").
  explicit TAlias(const std::string& file_name);
  ~TAlias();
  TAlias(const TAlias&) = delete;
  TAlias& operator=(const TAlias&) = delete;

  // Replaces the table by the one in file_name. A missing file changes
  // nothing. Raises TZExcept(system error code, file_name) when the file
  // cannot be mapped, and what ReadAliasRecords raises for empty or damaged
  // contents; the table is unchanged then. On a standard object the new table
  // becomes the standard table.
  void CreateArrAlias(const std::string& file_name);
  // Builds the table from the bytes of an alias file (file_name names it in
  // errors). Names keep their first kAliasNameLen characters before the
  // separator, the rest of a longer name is dropped; paths keep their first
  // kMaxPath characters after the separator (none without one) and lose one
  // trailing "\". Both are upper-cased.
  void CreateOzuList(std::string_view file, const std::string& file_name);

  int GCount() const;
  // Entry i; null when i is outside 0..GCount()-1.
  const SAliasFile* GItems(int i) const;
  // Copies *entry over entry i when i is in range and entry is given. The
  // name and path are kept zero-terminated.
  void SItems(int i, const SAliasFile* entry);

  // Looks up the alias at the start of ref. packed: low half the length of
  // ref (0: up to its terminator; cut to kMaxPath), high half not 0 to end
  // the path in exactly one "\", 0 to end it without. The alias is what
  // precedes the first end symbol, or the whole of ref without one; more than
  // kAliasNameLen characters name no alias. out (may be null) receives the
  // path, zero-terminated. Result: low half the path length, high half the
  // characters of ref consumed (the name, plus one for an end symbol); 0 for
  // a null ref, an empty table or an unknown alias. An empty path stays
  // empty whatever the flag.
  S_DW32 GetPath(char* out, const char* ref, S_DW32 packed) const;
  // The same without trailing "\"; returns the path length.
  int GetPath(char* out, const char* ref, int len) const;
  // The path ending in "\"; "" for an empty table, an empty ref or an
  // unknown alias.
  std::string GetPath(const std::string& ref) const;

  // Resolves ref[0, len) (len 0: up to its terminator): the alias's path
  // ending in "\" followed by the rest of ref. An unknown alias copies ref
  // unchanged. 0 (out "") when the alias's path is empty or nothing follows
  // the alias. Returns the length written.
  int GetName(char* out, const char* ref, int len) const;
  // As GetName; an empty table returns ref unchanged.
  std::string GetName(const std::string& ref) const;

  // The reverse lookup. packed: low half the length of path (0: up to its
  // terminator), high half kAlias… flags. The text (at most kMaxPath
  // characters) is compared in upper case with the stored paths, each less
  // one trailing "\": with kAliasFilePath its folder part (up to its last
  // "\") is compared, without it the whole text less one trailing "\". The
  // first entry whose path equals it gives its name, then the end symbol
  // with kAliasAddEnd, then with kAliasAddRest the text after the folder and
  // its "\" (as spelled in path). Returns the length written; 0 (out "")
  // when no entry matches or the folder part is empty.
  int GetFullAlias(char* out, const char* path, S_DW32 packed) const;
  // A file path to "ALIAS#" (flags 3).
  int FullPathToAlias(char* out, const char* path, int len = 0) const;
  // A folder to "ALIAS#" (flags 2).
  int PathToAlias(char* out, const char* path, int len = 0) const;
  // A file path to the reference "ALIAS#name" (flags 7).
  int FullPathToAliasName(char* out, const char* path, int len = 0) const;

  bool GIsShared() const { return shared_; }
  char GEndSimv() const { return end_simv_; }

 private:
  using Table = std::vector<SAliasFile>;

  // Points items_ at table (and publishes it for a standard object).
  void Install(std::shared_ptr<Table> table);
  // Loads the standard table; FLock must be held.
  void LoadStandard();

  // Held while an alias file is loaded and while the standard table and
  // FWork change. Recursive: the standard constructor loads under it.
  static std::recursive_mutex FLock;
  // Number of live standard objects.
  static std::atomic<int> FWork;
  // The standard table; its size is the standard entry count. Null while no
  // standard table is loaded.
  static std::shared_ptr<Table> FStdArr;

  bool shared_ = false;
  std::shared_ptr<Table> items_;  // null: empty table
  char end_simv_ = aliasEndSimv;
};

}  // namespace tef

#endif  // TEF_RECFILE_ALIAS_H_
