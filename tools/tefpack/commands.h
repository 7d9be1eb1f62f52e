// The commands of tefpack. Each returns the process exit code: 0 done,
// 1 failed or (verify) the package does not check. Progress goes to stderr
// when it is a terminal (progress_line.h), results to stdout.
#ifndef TEF_TOOLS_TEFPACK_COMMANDS_H_
#define TEF_TOOLS_TEFPACK_COMMANDS_H_

#include <string>

namespace tef::tefpack {

// The update archive of tree, written to file.
int ArchiveCommand(const std::string& tree, const std::string& file);
// The package: image, the archive of tree encoded, the trailer. The same
// tree and image give the same package byte for byte. An image with debug
// sections is taken with a warning on stderr.
int BuildCommand(const std::string& tree, const std::string& image, const std::string& package);
int VerifyCommand(const std::string& package);
int ListCommand(const std::string& package);

}  // namespace tef::tefpack

#endif  // TEF_TOOLS_TEFPACK_COMMANDS_H_
