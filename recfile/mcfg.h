// TMCfg: the process-wide holder of the product's configuration record, the
// first kCfgRecordLen bytes of the configuration file "cfg.tef".
//
// Every TMCfg object shares one static state: the file name, the record and
// the status word. Construct one per use; when the last object goes, the
// status is reset (file name, loaded record and error forgotten). Reading,
// writing and every status change are serialised by one lock; the status
// readers need none.
//
// The file name is used as given (no alias resolution). Error numbers:
// kCfgErrNoFile, kCfgErrShortRecord, kCfgErrNotLoaded, kCfgErrWriteFailed.
#ifndef TEF_RECFILE_MCFG_H_
#define TEF_RECFILE_MCFG_H_

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace tef {

inline constexpr int kCfgRecordLen = 2644;
// The file name CreateFullName puts after DirCfg.
inline constexpr char kCfgFileName[] = "cfg.tef";
// Longest configuration file name.
inline constexpr int kCfgMaxName = 255;
// Offset of the installation variant (ENumVarInst, 0 or 1) in the record.
inline constexpr int kCfgVarInstOffset = 106;

// The file name is empty, the file is missing, or it cannot be opened.
inline constexpr int kCfgErrNoFile = 2;
// The file holds fewer than kCfgRecordLen bytes.
inline constexpr int kCfgErrShortRecord = 3;
// Write without a loaded record.
inline constexpr int kCfgErrNotLoaded = 4;
// The record could not be written back.
inline constexpr int kCfgErrWriteFailed = 5;

// The configuration folder (a program text ending in "\", or empty for the
// current folder) used when no file name was given. Empty at start.
extern std::string DirCfg;

class TMCfg {
 public:
  // Status word bits.
  static constexpr std::uint16_t kErrNumberMask = 0x00FF;
  static constexpr std::uint16_t kIsErr = 0x0200;  // set exactly when the number is not 0
  static constexpr std::uint16_t kLoaded = 0x0400;
  static constexpr std::uint16_t kNameSet = 0x0800;
  static constexpr std::uint16_t kReplCurr = 0x1000;
  static constexpr std::uint16_t kReplFull = 0x2000;

  TMCfg();
  ~TMCfg();
  TMCfg(const TMCfg&) = delete;
  TMCfg& operator=(const TMCfg&) = delete;

  // CreateFullName, then true when the file name names an existing file;
  // else kCfgErrNoFile is recorded and the result is false.
  bool InitClass();
  // Without a file name: file name = DirCfg + kCfgFileName. A result longer
  // than kCfgMaxName sets no name.
  void CreateFullName();
  // Read unless the record is loaded; true when it is.
  bool Load();

  // The file name; null when none is set.
  const char* GPathName() const;
  // null: no file name. Else name becomes the file name. Either way the
  // record counts as not loaded and the error is cleared. A name longer than
  // kCfgMaxName raises TZExcept(kPathTooLongCode, "(MaxLenNamePath)") and
  // changes nothing.
  void SPathName(const char* name);

  bool GIsErr() const;
  int GNumErr() const;
  // Error number = n (its low 8 bits); the error flag is set exactly when it
  // is not 0.
  void SNumErr(int n);

  bool GIsReplCurr() const;
  // true sets both replace flags; false clears the replace-current flag only.
  void SIsReplCurr(bool b);
  bool GIsReplFull() const;
  // true sets the replace-full flag; false clears both replace flags.
  void SIsReplFull(bool b);

  // The installation variant if the record loads, else 2.
  int GVarI();
  // Clears the replace-current flag; for v 0 or 1 and a record that loads,
  // stores v and sets both replace flags.
  void SVarI(int v);
  // The record if it loads, else null.
  char* GmCfg();

  // Loads the record (InitClass first); true when it is loaded. A file that
  // cannot be opened records kCfgErrNoFile, one shorter than the record
  // kCfgErrShortRecord; the record held before is kept then. A successful
  // read clears both replace flags.
  bool Read();
  // Writes the record over the first kCfgRecordLen bytes of the file, leaving
  // any further bytes as they are; true on success, which clears both
  // replace flags. False when InitClass fails, the record is not loaded
  // (kCfgErrNotLoaded recorded), an error is recorded, or the write fails
  // (kCfgErrWriteFailed recorded).
  bool Write();

  // The whole status word.
  static std::uint16_t GSign() { return FSign; }

 private:
  // Sets the given bits and clears the others of mask; FLock must be held.
  static void Change(std::uint16_t mask, std::uint16_t bits);
  // Records error n; FLock must be held.
  static void SetError(int n);

  static std::atomic<int> FCountCfg;
  static std::mutex FLock;
  static std::atomic<std::uint16_t> FSign;
  static char FCfg[kCfgRecordLen];
  // Length byte, then the zero-terminated name.
  static char FImfCfg[1 + kCfgMaxName + 1];
};

}  // namespace tef

#endif  // TEF_RECFILE_MCFG_H_
