/*
 * Keeps one configuration record, its file name and a 16-bit status word in static storage shared
 * by all TMCfg objects. Status changes go through Change under FLock; readers load the atomic word
 * without it. The name is built lazily from DirCfg, Load reads the record once until SPathName or
 * the last destructor clears the loaded flag, and SVarI marks the record changed until Read or
 * Write clears the replace flags.
 */
#include "recfile/mcfg.h"

#include <cstring>

#include "base/fl_path.h"
#include "base/folder_utils.h"
#include "messages/errors.h"
#include "recfile/flbase.h"

namespace tef {

std::string DirCfg;

std::atomic<int> TMCfg::FCountCfg{0};
std::mutex TMCfg::FLock;
std::atomic<std::uint16_t> TMCfg::FSign{0};
char TMCfg::FCfg[kCfgRecordLen] = {};
char TMCfg::FImfCfg[1 + kCfgMaxName + 1] = {};

namespace {

constexpr std::uint16_t kErrorBits = TMCfg::kErrNumberMask | TMCfg::kIsErr;
constexpr std::uint16_t kReplBits = TMCfg::kReplCurr | TMCfg::kReplFull;

}  // namespace

TMCfg::TMCfg() { ++FCountCfg; }

// The count and reset happen under FLock so the reset cannot interleave with a status change; only
// the status word is cleared, and the old name and record become unreachable through it.
TMCfg::~TMCfg() {
  std::lock_guard<std::mutex> lock(FLock);
  if (--FCountCfg == 0) FSign = 0;
}

void TMCfg::Change(std::uint16_t mask, std::uint16_t bits) {
  FSign = static_cast<std::uint16_t>((FSign & ~mask) | (bits & mask));
}

// Only the low 8 bits are kept: n = 258 stores 2 with the error flag, n = 256 stores 0 and clears
// it.
void TMCfg::SetError(int n) {
  const std::uint16_t number = static_cast<std::uint16_t>(n) & kErrNumberMask;
  Change(kErrorBits, number != 0 ? number | kIsErr : 0);
}

bool TMCfg::InitClass() {
  CreateFullName();
  const char* name = GPathName();
  if (name != nullptr && *name != '\0' && flFileExists(name)) return true;
  SNumErr(kCfgErrNoFile);
  return false;
}

void TMCfg::CreateFullName() {
  std::lock_guard<std::mutex> lock(FLock);
  if ((FSign & kNameSet) != 0) return;
  const std::string name = DirCfg + kCfgFileName;
  // A too-long name leaves the name-set flag clear, so InitClass then finds no name and records
  // kCfgErrNoFile.
  if (name.size() > static_cast<std::size_t>(kCfgMaxName)) return;
  FImfCfg[0] = static_cast<char>(name.size());
  std::memcpy(FImfCfg + 1, name.c_str(), name.size() + 1);
  Change(kNameSet, kNameSet);
}

// The unlocked check is a fast path; Read repeats it under the lock.
bool TMCfg::Load() { return (FSign & kLoaded) != 0 || Read(); }

const char* TMCfg::GPathName() const { return (FSign & kNameSet) != 0 ? FImfCfg + 1 : nullptr; }

void TMCfg::SPathName(const char* name) {
  const std::size_t length = name != nullptr ? std::strlen(name) : 0;
  if (length > static_cast<std::size_t>(kCfgMaxName)) {
    throw TZExcept(kPathTooLongCode, "(MaxLenNamePath)");
  }
  std::lock_guard<std::mutex> lock(FLock);
  FImfCfg[0] = static_cast<char>(length);
  if (name != nullptr) std::memcpy(FImfCfg + 1, name, length);
  FImfCfg[1 + length] = '\0';
  Change(kNameSet | kLoaded | kErrorBits, name != nullptr ? kNameSet : 0);
}

bool TMCfg::GIsErr() const { return (FSign & kIsErr) != 0; }

int TMCfg::GNumErr() const { return FSign & kErrNumberMask; }

void TMCfg::SNumErr(int n) {
  std::lock_guard<std::mutex> lock(FLock);
  SetError(n);
}

bool TMCfg::GIsReplCurr() const { return (FSign & kReplCurr) != 0; }

void TMCfg::SIsReplCurr(bool b) {
  std::lock_guard<std::mutex> lock(FLock);
  Change(b ? kReplBits : kReplCurr, b ? kReplBits : 0);
}

bool TMCfg::GIsReplFull() const { return (FSign & kReplFull) != 0; }

void TMCfg::SIsReplFull(bool b) {
  std::lock_guard<std::mutex> lock(FLock);
  Change(b ? kReplFull : kReplBits, b ? kReplFull : 0);
}

int TMCfg::GVarI() { return Load() ? static_cast<unsigned char>(FCfg[kCfgVarInstOffset]) : 2; }

void TMCfg::SVarI(int v) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    Change(kReplCurr, 0);
  }
  // Load is called outside the lock because Read takes FLock itself.
  if ((v != 0 && v != 1) || !Load()) return;
  std::lock_guard<std::mutex> lock(FLock);
  FCfg[kCfgVarInstOffset] = static_cast<char>(v);
  Change(kReplBits, kReplBits);
}

char* TMCfg::GmCfg() { return Load() ? FCfg : nullptr; }

bool TMCfg::Read() {
  // InitClass runs before locking because CreateFullName and SNumErr take FLock.
  if (!InitClass()) return false;
  std::lock_guard<std::mutex> lock(FLock);
  if ((FSign & kLoaded) != 0) return true;
  TSFile file;
  if (!file.Open(FImfCfg + 1, EFileMode::kRead)) {
    SetError(kCfgErrNoFile);
    return false;
  }
  // Read into a scratch record so that a short file leaves FCfg as it was.
  char record[kCfgRecordLen];
  int got = 0;
  while (got < kCfgRecordLen) {
    const int n = file.Read(record + got, kCfgRecordLen - got);
    if (n <= 0) break;
    got += n;
  }
  file.Close();
  if (got < kCfgRecordLen) {
    SetError(kCfgErrShortRecord);
    return false;
  }
  std::memcpy(FCfg, record, kCfgRecordLen);
  // A successful read does not clear an earlier error number.
  Change(kLoaded | kReplBits, kLoaded);
  return true;
}

bool TMCfg::Write() {
  if (!InitClass()) return false;
  std::lock_guard<std::mutex> lock(FLock);
  if ((FSign & kLoaded) == 0) {
    SetError(kCfgErrNotLoaded);
    return false;
  }
  // A recorded error blocks writing until SNumErr(0) or SPathName clears it.
  if ((FSign & kIsErr) != 0) return false;
  // Read-write on the existing file: bytes after the record stay.
  TSFile file;
  // kReadWrite needs the file to exist; position 0 is the start of the file.
  const bool written = file.Open(FImfCfg + 1, EFileMode::kReadWrite) &&
                       file.Write(std::uint32_t{0}, FCfg, kCfgRecordLen) == kCfgRecordLen;
  file.Close();
  if (!written) {
    SetError(kCfgErrWriteFailed);
    return false;
  }
  Change(kReplBits, 0);
  return true;
}

}  // namespace tef
