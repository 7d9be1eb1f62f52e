// The installed verifier: runs an update package only after checking it
// against this machine's trusted keys, and then runs exactly the bytes it
// checked.
//
// The package is read once, into a file in memory that is sealed before
// the check (platform/sealed_program.h); the check is the package's own
// judgement (JudgePackage: its trailer, its checksum and its signature
// verified in one pass) over those sealed bytes, and the process then
// becomes that file. The package's file is not read again: whatever
// changes it meanwhile, what runs is what was verified. Unlike the package
// itself, the verifier runs nothing when no trusted keys are configured.
#ifndef TEF_TOOLS_TEFVERIFY_VERIFIED_RUN_H_
#define TEF_TOOLS_TEFVERIFY_VERIFIED_RUN_H_

#include <string>
#include <vector>

namespace tef::tefverify {

// The exit code of every refusal: the package's own for a refused
// signature. Nothing of the package ran.
inline constexpr int kExitNotRun = 9;

// Verifies the package at host_path and, when the trusted keys admit it,
// replaces this process by it with arguments (the package's argv from
// argv[1] on; argv[0] is host_path). Returns only when the package does
// not run: kExitNotRun after the reason was written to standard error (the
// package's own Russian refusal, or why the file could not be read or
// started).
int VerifyAndRun(const std::string& host_path, const std::vector<std::string>& arguments);

}  // namespace tef::tefverify

#endif  // TEF_TOOLS_TEFVERIFY_VERIFIED_RUN_H_
