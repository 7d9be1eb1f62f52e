/*
 * Runs ansible-playbook for tests and parses what it prints. RunPlaybook runs a shell command from
 * the test folder, with home, temporary folders and configuration below dir/ansible, and
 * TEF_DRIVES and TEF_TRUSTED_KEYS removed from the environment. It then parses each PLAY RECAP
 * host line into a host -> counter -> value map. Count and Task read the finished PlaybookRun.
 */
#include "tests/deploy/ansible_playbook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "tests/support/package_fixture.h"

namespace tef::testing {

namespace fs = std::filesystem;

int PlaybookRun::Count(const std::string& host, const std::string& counter) const {
  const auto found = recap.find(host);
  EXPECT_NE(found, recap.end()) << "no recap of " << host;
  // A missing host or counter records a test failure and yields -1.
  if (found == recap.end()) return -1;
  const auto value = found->second.find(counter);
  EXPECT_NE(value, found->second.end()) << "no " << counter << " in the recap of " << host;
  return value == found->second.end() ? -1 : value->second;
}

std::string PlaybookRun::Task(const std::string& title) const {
  const std::string heading = "TASK [tef5_update : " + title + "]";
  const std::size_t at = output.find(heading);
  if (at == std::string::npos) return "";
  // If neither a later task nor the recap follows, both finds give npos, and substr then takes the
  // rest of the output.
  const std::size_t end = std::min(output.find("\nTASK [", at), output.find("\nPLAY RECAP", at));
  return output.substr(at, end - at);
}

bool AnsiblePlaybookInstalled() { return RunShell("command -v ansible-playbook") == 0; }

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  // Each ' becomes '\'' (close the quote, add an escaped quote, reopen it), so it's becomes
  // 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

PlaybookRun RunPlaybook(const TempDir& dir, const std::string& arguments) {
  const std::string own = dir.host("ansible");
  for (const char* folder : {"home", "local", "remote", "tmp"}) {
    fs::create_directories(own + "/" + folder);
  }
  // An empty ansible.cfg leaves Ansible on its defaults.
  dir.WriteFile("ansible/ansible.cfg", "");
  // Ansible refuses to start without a UTF-8 locale; the hosts' messages
  // are Russian.
  const std::string command =
      "cd " + ShellQuoted(dir.host()) + " && env -u TEF_DRIVES -u TEF_TRUSTED_KEYS" +
      " HOME=" + ShellQuoted(own + "/home") + " TMPDIR=" + ShellQuoted(own + "/tmp") +
      " ANSIBLE_CONFIG=" + ShellQuoted(own + "/ansible.cfg") +
      " ANSIBLE_LOCAL_TEMP=" + ShellQuoted(own + "/local") +
      " ANSIBLE_REMOTE_TEMP=" + ShellQuoted(own + "/remote") +
      " ANSIBLE_NOCOLOR=1 ANSIBLE_HOST_KEY_CHECKING=False ANSIBLE_STDOUT_CALLBACK=default"
      " ANSIBLE_RETRY_FILES_ENABLED=False PYTHONDONTWRITEBYTECODE=1 LC_ALL=C.UTF-8"
      " ansible-playbook " +
      arguments;
  PlaybookRun run;
  run.exit_code = RunShell(command, &run.output);
  const std::size_t recap = run.output.find("PLAY RECAP");
  // With no recap, for example when ansible-playbook did not start, recap stays empty.
  if (recap == std::string::npos) return run;
  std::istringstream lines(run.output.substr(recap));
  // Matches a line such as "ws-a : ok=3 changed=1 failed=0", giving the host ws-a and a counter
  // for each name=number pair.
  const std::regex host_line(R"(^(\S+)\s+:\s+(.*)$)");
  const std::regex counter(R"((\w+)=(\d+))");
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, host_line)) continue;
    auto& counters = run.recap[match[1]];
    const std::string rest = match[2];
    for (std::sregex_iterator it(rest.begin(), rest.end(), counter), end; it != end; ++it) {
      counters[(*it)[1]] = std::stoi((*it)[2]);
    }
  }
  return run;
}

}  // namespace tef::testing
