#include "platform/terminal.h"

#include <unistd.h>

namespace tef::platform {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace tef::platform
