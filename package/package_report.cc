/*
 * Builds the printed reports on a package for the tools and the package itself. ReportPackageCheck
 * runs the self-check, reads the embedded signature and, when given trust, judges it against this
 * machine's trusted keys. It buffers the detail lines so that the verdict line, which depends on
 * all of them, can come first. ReportSignedBy is the shared tail for embedded and detached
 * signatures: it finds the signing key by id among those given and calls its verifier only when
 * one matches. ListPackage decodes the payload into an unnamed file and lists it, and RunCommand
 * turns a caught error into exit code 1.
 */
#include "package/package_report.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <sstream>
#include <utility>

#include "codec/lzma_alone.h"
#include "messages/error_text.h"
#include "messages/errors.h"
#include "messages/out.h"
#include "package/archive_lister.h"
#include "package/check_package.h"
#include "package/detached_signature.h"
#include "package/host_file.h"
#include "package/package_signature.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/file.h"
#include "recfile/wfile.h"

namespace tef {
namespace {

// A value outside the three enumerators falls through the switch to the empty string.
const char* VerdictText(PackageVerdict verdict) {
  switch (verdict) {
    case PackageVerdict::kGood:
      return "good";
    case PackageVerdict::kSumMismatch:
      return "checksum mismatch";
    case PackageVerdict::kDamaged:
      return "damaged trailer (payload offset or unpacked size does not fit the file)";
  }
  return "";
}

// Ends a signature's line, "signed by key ID: ...", with whether the key
// of keys that made it verifies it (verifies, with that key).
SignatureVerdict ReportSignedBy(KeyId id, const std::vector<ReportKey>& keys, std::ostream& out,
                                const std::function<bool(const PublicKey&)>& verifies) {
  out << "signed by key " << KeyIdText(id) << ": ";
  // Keys are matched by id alone; when two share an id, the first in keys is used.
  const auto key = std::find_if(keys.begin(), keys.end(),
                                [&](const ReportKey& given) { return given.key.id == id; });
  if (key == keys.end()) {
    // The wording depends on how many keys were given: with exactly one, the line names it and its
    // id so that the mismatch shows.
    if (keys.empty()) {
      out << "no public key given to verify it with\n";
    } else if (keys.size() == 1) {
      out << "not verified, " << keys.front().name << " is key " << KeyIdText(keys.front().key.id)
          << '\n';
    } else {
      out << "not verified, none of the keys given is this key\n";
    }
    return SignatureVerdict::kNoKey;
  }
  // The verifier runs only for a key whose id matches, so an unmatched signature reads no package
  // bytes.
  const bool verified = verifies(key->key);
  out << (verified ? "verified with " : "does NOT verify with ") << key->name << '\n';
  return verified ? SignatureVerdict::kVerified : SignatureVerdict::kNotVerified;
}

// Prints the signature line.
SignatureVerdict ReportSignature(HostFile& in, const PackageSignature& signature,
                                 const std::vector<ReportKey>& keys, std::ostream& out) {
  switch (signature.state) {
    case SignatureState::kNotSigned:
      out << "  not signed\n";
      return SignatureVerdict::kNotSigned;
    case SignatureState::kDamaged:
      out << "  damaged signature: " << signature.damage << '\n';
      return SignatureVerdict::kDamaged;
    case SignatureState::kSigned:
      break;
  }
  out << "  ";
  // The lambda captures in and signature by reference; it is safe because ReportSignedBy calls it
  // before returning.
  return ReportSignedBy(signature.key_id, keys, out, [&](const PublicKey& key) {
    return VerifyPackageSignature(in, signature, key);
  });
}

// Why trust cannot be used, in the vendor tool's words.
std::string UnusableText(const TrustedKeys& trust) {
  // The ownership state is tested first, so it wins over any error number or detail.
  if (trust.state == TrustedKeys::State::kUntrusted) {
    return trust.bad + " could be changed by others (it must belong to root or to the user "
                       "running this, and others must not write it)";
  }
  // An error number comes next, named after the offending path; with neither, detail is the whole
  // text.
  if (trust.error != 0) return trust.bad + ": " + platform::SystemErrorText(trust.error);
  return trust.detail;
}

// Prints the trust line: whether this machine's trusted keys admit the
// package, and why not.
void ReportTrust(const TrustedKeys& trust, TrustVerdict verdict, const PackageSignature& signature,
                 std::ostream& out) {
  out << "  trusted keys in " << trust.folder << ": ";
  switch (verdict) {
    case TrustVerdict::kNotConfigured:
      out << "none, packages are not checked here\n";
      return;
    case TrustVerdict::kTrustUnusable:
      out << "unusable, every package is refused here: " << UnusableText(trust) << '\n';
      return;
    case TrustVerdict::kNotSigned:
      out << "refused here, the package is not signed\n";
      return;
    case TrustVerdict::kNotVerified:
      out << "refused here, the signature does not verify\n";
      return;
    case TrustVerdict::kUntrustedKey:
      out << "refused here, key " << KeyIdText(signature.key_id) << " is not trusted\n";
      return;
    case TrustVerdict::kTrusted:
      out << "key " << KeyIdText(signature.key_id) << " is trusted here\n";
      return;
  }
}

}  // namespace

PackageReport ReportPackageCheck(const std::string& host_path, const std::string& shown,
                                 const std::vector<ReportKey>& keys, const TrustedKeys* trust,
                                 std::ostream& out) {
  HostFile in(host_path, HostFile::Mode::kRead);
  PackageCheck check;
  PackageReport report;
  // CheckPackage returns nonzero on failure, hence the negation. The report goes on either way, so
  // a failed package still prints its sizes, sums and signature.
  report.checks = !CheckPackage(in, &check);
  // The first line is the verdict on all that follows, so it is printed
  // last.
  std::ostringstream details;
  details << "  size " << check.size << ", payload offset " << check.trailer.payload_offset
          << ", unpacked size " << check.trailer.unpacked_size << "\n  checksum stored "
          << check.trailer.sum << '/' << check.trailer.count << ", computed " << check.sum << '/'
          << check.count << '\n';
  // The signature is read whatever the checksum verdict, so a package that fails its sum still
  // shows its block.
  const PackageSignature signature = ReadPackageSignature(in, check);
  // With trust, its keys replace keys, so the signature line and the trust line judge with the
  // same set.
  report.signature = ReportSignature(in, signature, trust != nullptr ? trust->keys : keys, details);
  if (trust != nullptr) {
    const ReportKey* trusted = nullptr;
    report.trust = JudgeSignature(*trust, signature, &trusted);
    // The signature line verified it with the same trusted key.
    if (report.trust == TrustVerdict::kTrusted && report.signature != SignatureVerdict::kVerified) {
      // Example: JudgeSignature says kTrusted but the signature line found kNoKey or kNotVerified;
      // trust drops to kNotVerified, and refused_here() turns true.
      report.trust = TrustVerdict::kNotVerified;
    }
    ReportTrust(*trust, report.trust, signature, details);
  }
  out << shown << ": ";
  // The verdict line takes the first that applies: a failed check, a refusal by trust, a damaged
  // block, then a key given that did not verify.
  if (!report.checks) {
    out << VerdictText(check.verdict);
  } else if (report.refused_here()) {
    out << "checksum good, refused by the trusted keys here";
  } else if (report.signature == SignatureVerdict::kDamaged) {
    out << "checksum good, signature block damaged";
  } else if (trust == nullptr && !keys.empty() && report.signature != SignatureVerdict::kVerified) {
    out << "checksum good, signature NOT verified with the key given";
  } else {
    out << VerdictText(check.verdict);
  }
  // The buffered detail lines follow the verdict line.
  out << '\n' << details.str();
  return report;
}

std::optional<SignatureVerdict> ReportDetachedSignature(const std::string& host_path,
                                                        const std::vector<ReportKey>& keys,
                                                        std::ostream& out) {
  // The detached signature sits beside the package under the same path plus the suffix.
  const std::string signature_path = host_path + kDetachedSignatureSuffix;
  platform::OsFile opened = platform::OsFile::OpenHost(signature_path, platform::Access::kRead,
                                                       platform::Creation::kOpenExisting);
  // Only ENOENT means there is no detached signature; any other open failure goes on to HostFile
  // with the invalid handle.
  if (!opened.valid() && platform::LastError() == ENOENT) return std::nullopt;
  std::string shown;
  Utf8ToCp1251(signature_path, &shown);
  HostFile signature_file(std::move(opened), shown);
  const DetachedSignature signature = ReadDetachedSignature(signature_file);
  out << signature_path << ": ";
  return ReportSignedBy(signature.key_id, keys, out, [&](const PublicKey& key) {
    // The package is opened inside the verifier, so it is read only when a given key matches the
    // signer's id.
    HostFile in(host_path, HostFile::Mode::kRead);
    return VerifyDetachedSignature(signature, HashWholeFile(in), key);
  });
}

void ListPackage(const std::string& host_path, const std::string& shown, std::ostream& out) {
  HostFile in(host_path, HostFile::Mode::kRead);
  PackageCheck check;
  // A package that fails its self-check is refused before anything is decoded.
  if (CheckPackage(in, &check)) throw PackageRefused(shown + ": " + VerdictText(check.verdict));
  // DecodeAlone reads the LZMA stream from the current position, so the file is positioned at the
  // payload offset first.
  in.Seek(check.trailer.payload_offset, 0);
  // The archive is decoded into a file without a name: nothing is left of
  // it however the listing ends, and no drive of the table need hold it.
  std::string folder;
  // CreateUnnamed reports the folder it used; validity is tested after the name is converted, so
  // that the error can name that folder.
  platform::OsFile decoded = platform::OsFile::CreateUnnamed(&folder);
  std::string folder_name;
  Utf8ToCp1251(folder, &folder_name);
  if (!decoded.valid()) OutSystemError(folder_name);
  {
    // The sink writes through a duplicate descriptor and goes out of scope at the end of this
    // block, so decoded keeps its own descriptor for WFile and the codec's writes are done before
    // the archive is read.
    HostFile sink(platform::OsFile::Duplicate(decoded.fd()), folder_name);
    DecodeAlone(in, sink, nullptr);
  }
  std::string archive_name;
  Utf8ToCp1251(shown, &archive_name);
  // decoded is moved into the record file, which reads the archive under the package's shown name.
  WFile archive(archive_name, std::move(decoded));
  ListArchive(archive, out);
}

int RunCommand(const std::string& program, const std::function<int()>& body) {
  try {
    // body's return value passes through unchanged; only a caught error yields 1.
    return body();
  } catch (const ZError& error) {
    // ZError is caught first and printed as its one-line text, converted from CP1251 to UTF-8;
    // other exception types propagate.
    std::cerr << program << ": " << Cp1251ToUtf8(ErrorLineText(error)) << '\n';
  } catch (const std::runtime_error& error) {
    std::cerr << program << ": " << error.what() << '\n';
  }
  return 1;
}

}  // namespace tef
