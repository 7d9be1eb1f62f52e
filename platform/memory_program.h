// A program carried as bytes and started from memory: its executable is a
// file that lives only in memory (OsFile::CreateInMemory), which the kernel
// runs from its descriptor (fexecve). Nothing is written to any disk, and no
// name is involved that another process could swap between the write and
// the start.
//
// Whether the program could start at all (its dynamic loader found every
// library and symbol version it needs) is told apart from what it then
// does: until its main calls ProgramStarted, its stderr is a pipe to the
// starter, which keeps the loader's words when the start fails.
#ifndef TEF_PLATFORM_MEMORY_PROGRAM_H_
#define TEF_PLATFORM_MEMORY_PROGRAM_H_

#include <string>
#include <vector>

#include "platform/file.h"

namespace tef::platform {

struct ProgramRun {
  bool started = false;  // the program's main was reached
  int exit_code = 0;     // once started: its exit code, 128 + the signal that ended it
  std::string loader_text;  // not started: what it wrote before it ended
  int exec_error = 0;  // not started: why the system refused to run it (ENOENT: no loader)
};

// Runs the executable in file as a child process and waits for it.
// arguments[0] is its name; the child gets the start report as its
// argv[1], the rest after it. Descriptor keep (-1 for none) is open in the
// child under the same number. While the child runs, the starter ignores
// the terminal's interrupt and quit, as system(3) does. Failures to make
// the child (no pipe, no process) raise nothing: they come back as a run
// that did not start, with the system's reason.
ProgramRun RunProgramInMemory(const OsFile& file, const std::vector<std::string>& arguments,
                              int keep);

// Called first in the started program's main with its argv[1]: gives the
// program its stderr back and tells the starter it runs. False when report
// is no start report (the program was not started by RunProgramInMemory).
bool ProgramStarted(const char* report);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_MEMORY_PROGRAM_H_
