/*
 * Gets the password of a secret key file from the kKeyPasswordVariable environment variable when
 * it is set, and otherwise from the terminal through Typed. NewKeyPassword asks twice and takes an
 * empty answer as no password.
 */
#include "tools/tefpack/key_password.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/terminal.h"

namespace tef::tefpack {
namespace {

std::string Typed(const std::string& prompt, const std::string& key_file) {
  std::string password;
  if (platform::ReadTerminalPassword(prompt, &password)) return password;
  const int reason = platform::LastError();
  // ENXIO means there is no terminal, so the message points to the variable instead.
  if (reason == ENXIO) {
    throw std::runtime_error("no terminal to type the password of " + key_file + " at; set " +
                             kKeyPasswordVariable);
  }
  throw std::runtime_error("the password of " + key_file + " could not be read (" +
                           Cp1251ToUtf8(platform::SystemErrorText(reason)) + ")");
}

}  // namespace

std::string KeyPassword(const std::string& key_file) {
  // A set variable wins even when it is empty.
  if (const char* given = std::getenv(kKeyPasswordVariable)) return given;
  return Typed("Password of " + key_file + ": ", key_file);
}

std::string NewKeyPassword(const std::string& key_file) {
  if (const char* given = std::getenv(kKeyPasswordVariable)) return given;
  const std::string password = Typed("Password for " + key_file + " (empty: none): ", key_file);
  // An empty password leaves the key unencrypted, so there is nothing to confirm.
  if (password.empty()) return password;
  if (Typed("The same password again: ", key_file) != password) {
    throw std::runtime_error("the two passwords for " + key_file + " differ");
  }
  return password;
}

}  // namespace tef::tefpack
