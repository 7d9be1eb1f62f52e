// ansible-playbook run by a test: everything it writes of its own (home,
// temporary folders) kept in the test's folder, no configuration but its
// defaults, and no drive table or trusted keys of the test's process
// reaching the hosts but through the inventory.
#ifndef TEF_TESTS_DEPLOY_ANSIBLE_PLAYBOOK_H_
#define TEF_TESTS_DEPLOY_ANSIBLE_PLAYBOOK_H_

#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tef::testing {

struct PlaybookRun {
  int exit_code = -1;
  std::string output;  // standard output and error, as the default callback writes them
  // PLAY RECAP: host -> counter ("ok", "changed", "failed", ...) -> value.
  std::map<std::string, std::map<std::string, int>> recap;

  // Fails unless the recap has the host, and returns its counter.
  int Count(const std::string& host, const std::string& counter) const;
  // The lines the named task of the role wrote, up to the next task or the
  // recap; empty when it did not run.
  std::string Task(const std::string& title) const;
};

bool AnsiblePlaybookInstalled();

// Runs ansible-playbook with arguments (quoted as the shell needs) from
// dir, its own files below dir/ansible.
PlaybookRun RunPlaybook(const TempDir& dir, const std::string& arguments);

// The shell's single-quoted form of text.
std::string ShellQuoted(const std::string& text);

}  // namespace tef::testing

#endif  // TEF_TESTS_DEPLOY_ANSIBLE_PLAYBOOK_H_
