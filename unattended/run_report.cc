/*
 * Turns a RunReport into the one-line JSON object a run ends with. RunReportJson writes the shared
 * keys in a fixed order. It maps exit codes and verdicts to keywords through the Keyword switches
 * and converts Windows-1251 program texts to UTF-8. Anything the run never learnt becomes null,
 * and keys follow only for --check and --list. ReportView fills the report it refers to as the
 * update's steps call it. AnswerStream and EndRun both follow line.json: with it, answers go to
 * standard error and standard output carries only the JSON.
 */
#include "unattended/run_report.h"

#include <iostream>

#include "package/signing_keys.h"
#include "platform/cp1251.h"
#include "unattended/exit_codes.h"
#include "unattended/json_writer.h"

namespace tef {
namespace {

using Action = CommandLine::Action;

// The keyword depends on the action as well as the code, since one exit code serves several
// actions: kExitUpdated under --check gives "would-update", under --list "listed".
const char* ResultKeyword(const RunReport& report, int code) {
  switch (code) {
    case kExitUpdated:
      if (report.action == Action::kCheck) return "would-update";
      if (report.action == Action::kVerify) return "verified";
      if (report.action == Action::kList) return "listed";
      return "updated";
    case kExitLicenceRefused:
      // The code a failed --verify or --list ends with as well.
      if (report.action == Action::kVerify) return "verify-failed";
      if (report.action == Action::kList) return "damaged-package";
      return "licence-refused";
    case kExitBadCommandLine:
      return "bad-command-line";
    case kExitNotInstallation:
      // One exit code is split by a flag the run sets: 3 with unsafe_folder set reads
      // "unsafe-folder".
      return report.unsafe_folder ? "unsafe-folder" : "no-installation";
    case kExitDamagedPackage:
      return "damaged-package";
    case kExitNoSpace:
      return "no-space";
    case kExitNotFound:
      return report.several_found ? "several-found" : "not-found";
    case kExitBusy:
      return "busy";
    case kExitRefusedSignature:
      return "refused-signature";
    case kExitAlreadyUpdated:
      return "already-updated";
    case kExitNotWritable:
      return "not-writable";
    case kExitInterrupted:
      return "interrupted";
    // Any code not named above, kExitStopped among them, reads "stopped".
    default:
      return "stopped";
  }
}

const char* ChecksumKeyword(PackageVerdict verdict) {
  switch (verdict) {
    case PackageVerdict::kGood:
      return "good";
    case PackageVerdict::kSumMismatch:
      return "mismatch";
    case PackageVerdict::kDamaged:
      break;
  }
  // kDamaged reaches here through its break.
  return "damaged";
}

const char* SignatureKeyword(SignatureState state) {
  switch (state) {
    case SignatureState::kNotSigned:
      return "not-signed";
    case SignatureState::kSigned:
      return "signed";
    case SignatureState::kDamaged:
      break;
  }
  return "damaged";
}

const char* TrustKeyword(TrustVerdict verdict) {
  switch (verdict) {
    case TrustVerdict::kNotConfigured:
      return "not-configured";
    case TrustVerdict::kTrustUnusable:
      return "unusable";
    case TrustVerdict::kNotSigned:
      return "not-signed";
    case TrustVerdict::kNotVerified:
      return "not-verified";
    case TrustVerdict::kUntrustedKey:
      return "untrusted-key";
    case TrustVerdict::kTrusted:
      break;
  }
  return "trusted";
}

void StringOrNull(JsonWriter& json, const std::optional<std::string>& utf8) {
  if (utf8) {
    json.String(*utf8);
  } else {
    json.Null();
  }
}

void IntegerOrNull(JsonWriter& json, const std::optional<std::int64_t>& value) {
  if (value) {
    json.Integer(*value);
  } else {
    json.Null();
  }
}

// The keyword of a value the run may not have learnt.
template <typename T>
std::optional<std::string> KeywordOf(const std::optional<T>& value, const char* (*keyword)(T)) {
  // KeywordOf(std::optional(PackageVerdict::kGood), ChecksumKeyword) gives "good"; an empty
  // optional stays empty and is written as null.
  return value ? std::optional<std::string>(keyword(*value)) : std::nullopt;
}

std::optional<std::string> Utf8(const std::optional<std::string>& program_text) {
  // Converted only when present, so an unknown text stays null rather than becoming an empty
  // string.
  return program_text ? std::optional(Cp1251ToUtf8(*program_text)) : std::nullopt;
}

void Package(JsonWriter& json, const PackageJudgement& package) {
  // Null when the signature block was not read, which the signature and key_id keys below write as
  // null.
  const PackageSignature* signature = package.signature ? &*package.signature : nullptr;
  json.BeginObject();
  json.Key("size").Integer(static_cast<std::int64_t>(package.size));
  StringOrNull(json.Key("checksum"), KeywordOf(package.checksum, ChecksumKeyword));
  StringOrNull(json.Key("signature"),
               signature != nullptr ? std::optional<std::string>(SignatureKeyword(signature->state))
                                    : std::nullopt);
  // A key id is given only for kSigned; a missing or damaged signature gives null.
  StringOrNull(json.Key("key_id"),
               signature != nullptr && signature->state == SignatureState::kSigned
                   ? std::optional(KeyIdText(signature->key_id))
                   : std::nullopt);
  StringOrNull(json.Key("trust"), KeywordOf(package.trust, TrustKeyword));
  json.EndObject();
}

void Files(JsonWriter& json, const std::vector<ListedFile>& files) {
  json.BeginArray();
  for (const ListedFile& file : files) {
    json.BeginObject();
    json.Key("set").Integer(file.set);
    json.Key("path").String(file.path);
    json.Key("size").Integer(static_cast<std::int64_t>(file.size));
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

void ReportView::PackageJudged(const PackageJudgement& judgement) { report_.package = judgement; }

void ReportView::ScratchChosen(char letter, std::uint64_t free_bytes, const std::string& folder) {
  // disk stays 0 until this is called, and RunReportJson writes 0 as null.
  report_.disk = letter;
  report_.disk_free = free_bytes;
}

void ReportView::FileWritten(int n, const std::string& file, std::uint64_t size) {
  // Every call adds one file and its size, so the totals cover the whole run.
  ++report_.files_written;
  report_.bytes_written += size;
}

std::string RunReportJson(const RunReport& report, int code) {
  // Elapsed time from the report's construction to this call, on the steady clock, so changes to
  // the wall clock do not affect it.
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - report.started;
  JsonWriter json;
  json.BeginObject();
  json.Key("exit_code").Integer(code);
  json.Key("result").String(ResultKeyword(report, code));
  // Always a string; empty when the run said nothing.
  json.Key("message").String(report.message);
  StringOrNull(json.Key("folder"), Utf8(report.folder));
  StringOrNull(json.Key("edition_before"), Utf8(report.edition_before));
  StringOrNull(json.Key("edition_after"), Utf8(report.edition_after));
  IntegerOrNull(json.Key("file_set"), report.file_set);
  // Written inline as null or a boolean, like the helpers above do for strings and integers.
  json.Key("interrupted_before");
  if (report.interrupted_before) {
    json.Bool(*report.interrupted_before);
  } else {
    json.Null();
  }
  json.Key("files_written").Integer(static_cast<std::int64_t>(report.files_written));
  json.Key("bytes_written").Integer(static_cast<std::int64_t>(report.bytes_written));
  // Written with three decimals by JsonWriter::Real.
  json.Key("seconds").Real(seconds.count());
  json.Key("package");
  if (report.package) {
    Package(json, *report.package);
  } else {
    json.Null();
  }
  if (report.action == Action::kCheck) {
    // An unpack_bytes of 0 counts as not yet known and is written as null.
    const bool room_known = report.package && report.package->unpack_bytes != 0;
    IntegerOrNull(
        json.Key("bytes_needed"),
        room_known ? std::optional<std::int64_t>(report.package->unpack_bytes) : std::nullopt);
    StringOrNull(json.Key("disk"),
                 report.disk != 0 ? std::optional(std::string(1, report.disk)) : std::nullopt);
  }
  // Under --list the array is always written, even when it is empty.
  if (report.action == Action::kList) Files(json.Key("files"), report.files);
  json.EndObject();
  return json.text();
}

std::ostream& AnswerStream(const CommandLine& line) { return line.json ? std::cerr : std::cout; }

int EndRun(const CommandLine& line, const RunReport& report, int code) {
  // The line break ends the one-line object, and the flush sends it out before control returns to
  // the caller.
  if (line.json) std::cout << RunReportJson(report, code) << '\n' << std::flush;
  return code;
}

}  // namespace tef
