/*
 * Loads the public keys a machine trusts from one folder and judges a package's signature block
 * against them. LoadTrustedKeys picks the folder from the environment variable or the default.
 * LoadTrustedKeysFrom opens the folder through OpenTrustedFolder, lists its *.pub names in sorted
 * order, opens each one relative to the folder descriptor and parses it. Any failure returns at
 * once through Refused, with no keys, so one bad file makes the whole set unusable. JudgeSignature
 * maps the trust state and signature state to a verdict, matching keys by id only and leaving
 * verification to the caller.
 */
#include "package/trusted_keys.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "messages/errors.h"
#include "platform/cp1251.h"
#include "platform/descriptor.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/folder_walk.h"
#include "platform/trusted_folder.h"

namespace tef {
namespace {

constexpr std::string_view kKeySuffix = ".pub";

// The name must be longer than the suffix, so "a.pub" counts but ".pub" alone does not.
bool IsKeyName(std::string_view name) {
  return name.size() > kKeySuffix.size() &&
         name.substr(name.size() - kKeySuffix.size()) == kKeySuffix;
}

// The file names of the folder's keys, sorted; false with errno when the
// folder cannot be listed.
bool KeyNames(int folder, std::vector<std::string>* names) {
  platform::Folder listed;
  if (!listed.Adopt(folder)) return false;
  platform::FolderListing listing;
  // Listing errors surface through errno, so it is cleared first and checked after Next stops.
  errno = 0;
  for (listing.Start(listed); listing.Next();) {
    if (IsKeyName(listing.host_name())) names->emplace_back(listing.host_name());
  }
  if (errno != 0) return false;
  // Sorting fixes the order of the keys, and which bad file is reported first, by file name.
  std::sort(names->begin(), names->end());
  return true;
}

// Reads the key file opened as file, or says in trust why not.
bool ReadKey(platform::Descriptor file, const std::string& path, TrustedKeys* trust) {
  std::string text(kKeyFileMaxBytes + 1, '\0');
  const std::int64_t got = platform::OsFile::Duplicate(file.get()).ReadFully(text.data(), text.size());
  // A negative count is a read error: errno is kept in error and detail stays empty.
  if (got < 0) {
    trust->error = errno;
    return false;
  }
  text.resize(static_cast<std::size_t>(got));
  std::string shown;
  // Refusal texts are Windows-1251, so the path is converted for them, with the raw UTF-8 path
  // used when it cannot convert. The refusal is converted back for detail.
  if (!Utf8ToCp1251(path, &shown)) shown = path;
  try {
    // A longer file holds one byte more than a key file may: the parsing
    // refuses it.
    trust->keys.push_back({path, ParsePublicKey(text, shown)});
  } catch (const ZError& refused) {
    // error stays 0, which marks a file that is not a key, as opposed to a system error.
    trust->detail = Cp1251ToUtf8(refused.Text());
    return false;
  }
  return true;
}

// Clearing keys means a refused result never carries keys loaded before the bad file.
TrustedKeys Refused(TrustedKeys trust, TrustedKeys::State state, std::string bad) {
  trust.state = state;
  trust.keys.clear();
  trust.bad = std::move(bad);
  return trust;
}

}  // namespace

TrustedKeys LoadTrustedKeysFrom(const std::string& host_path, bool required) {
  TrustedKeys trust;
  trust.folder = host_path;
  platform::TrustedFolder folder =
      platform::OpenTrustedFolder(host_path, platform::StickyEnd::kRefused);
  if (!folder.folder.valid()) {
    // The error is taken right away, before other calls can change it.
    const int reason = platform::LastError();
    // A named untrusted part outranks the error code and gives kUntrusted.
    if (!folder.untrusted.empty()) {
      return Refused(trust, TrustedKeys::State::kUntrusted, folder.untrusted);
    }
    // A missing default folder leaves kNotConfigured; a missing folder named by the variable is
    // kUnreadable.
    if (reason == ENOENT && !required) return trust;
    trust.error = reason;
    return Refused(trust, TrustedKeys::State::kUnreadable, host_path);
  }
  std::vector<std::string> names;
  if (!KeyNames(folder.folder.get(), &names)) {
    trust.error = errno;
    return Refused(trust, TrustedKeys::State::kUnreadable, host_path);
  }
  // The prefix avoids a doubled slash: "/k/" and "/k" both give "/k/a.pub".
  const std::string prefix = host_path.back() == '/' ? host_path : host_path + "/";
  for (const std::string& name : names) {
    const std::string path = prefix + name;
    platform::Descriptor file = platform::OpenTrustedFile(folder.folder.get(), name);
    if (!file.valid()) {
      const int reason = platform::LastError();
      // EPERM and ELOOP are taken as a key another user could change or a link, so kUntrusted; any
      // other error is kUnreadable.
      if (reason == EPERM || reason == ELOOP) {
        return Refused(trust, TrustedKeys::State::kUntrusted, path);
      }
      trust.error = reason;
      return Refused(trust, TrustedKeys::State::kUnreadable, path);
    }
    if (!ReadKey(std::move(file), path, &trust)) {
      return Refused(trust, TrustedKeys::State::kUnreadable, path);
    }
  }
  // A folder without any *.pub file stays kNotConfigured.
  if (!trust.keys.empty()) trust.state = TrustedKeys::State::kKeys;
  return trust;
}

TrustedKeys LoadTrustedKeys() {
  const char* named = std::getenv(kTrustedKeysVariable);
  // An empty variable counts as unset.
  if (named != nullptr && *named != '\0') return LoadTrustedKeysFrom(named, true);
  return LoadTrustedKeysFrom(kTrustedKeysFolder, false);
}

TrustVerdict JudgeSignature(const TrustedKeys& trust, const PackageSignature& signature,
                            const ReportKey** key) {
  *key = nullptr;
  // The trust state is judged first, so unusable trust refuses whatever the signature holds.
  switch (trust.state) {
    case TrustedKeys::State::kNotConfigured:
      return TrustVerdict::kNotConfigured;
    case TrustedKeys::State::kUntrusted:
    case TrustedKeys::State::kUnreadable:
      return TrustVerdict::kTrustUnusable;
    case TrustedKeys::State::kKeys:
      break;
  }
  switch (signature.state) {
    case SignatureState::kNotSigned:
      return TrustVerdict::kNotSigned;
    case SignatureState::kDamaged:
      return TrustVerdict::kNotVerified;
    case SignatureState::kSigned:
      break;
  }
  // Keys match by id alone; with duplicate ids, the first in name order wins.
  const auto found = std::find_if(trust.keys.begin(), trust.keys.end(), [&](const ReportKey& each) {
    return each.key.id == signature.key_id;
  });
  if (found == trust.keys.end()) return TrustVerdict::kUntrustedKey;
  *key = &*found;
  return TrustVerdict::kTrusted;
}

}  // namespace tef
