// The commands of tefrec. FILE and OUT are host file names as typed.
// Each returns the process exit code: 0 done, 1 failed or (check) faults
// found. Results go to stdout, errors to stderr.
#ifndef TEF_TOOLS_TEFREC_COMMANDS_H_
#define TEF_TOOLS_TEFREC_COMMANDS_H_

#include <cstdint>
#include <string>

namespace tef::tefrec {

// Header, table and dead-space share.
int InfoCommand(const std::string& file);
// Every record of logical file n: offset, type, deleted flag, continuation,
// length and a preview of the body.
int ListCommand(const std::string& file, std::uint32_t n);
// The bodies of logical file n's records, one after another, into out
// (published in place of an existing file, a link there replaced).
int ExtractCommand(const std::string& file, std::uint32_t n, const std::string& out);
// The structural faults of the file, one per line; 1 when there is any.
int CheckCommand(const std::string& file);
// compress_bf(file, min): rewrites the file without dead space when its
// share is at least min percent. A file with structural faults is left as
// it is (its faults listed, exit 1) unless drop_damaged is set, since the
// rewrite keeps only the records it can read.
int CompactCommand(const std::string& file, int min, bool drop_damaged);

}  // namespace tef::tefrec

#endif  // TEF_TOOLS_TEFREC_COMMANDS_H_
