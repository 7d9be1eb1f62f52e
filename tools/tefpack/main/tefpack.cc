// tefpack: the vendor's tool that builds, checks and lists update packages.
//
//   tefpack build TREE [--image IMAGE] -o PACKAGE [--sign NAME.key]
//   tefpack archive TREE -o FILE
//   tefpack verify PACKAGE [--key NAME.pub]
//   tefpack list PACKAGE
//   tefpack keygen -o NAME [--no-password]
//
// Exit codes: 0 done, 1 failure or mismatch, 2 bad usage.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/nearest_word.h"

#include "platform/stop_signals.h"
#include "tools/tefpack/commands.h"

// Exactly one subcommand is parsed, so every option below can bind to the same few locals; tree
// and output serve several subcommands without clashing.
int main(int argc, char** argv) {
  CLI::App app("Builds, checks and lists update packages.", "tefpack");
  // TEF_INSTALLED_IMAGE and TEF_INSTALLED_README are string literals joined into the text at
  // compile time.
  app.footer(
      "A package is the updater's stripped release image with the update archive of a tree\n"
      "appended, LZMA-encoded, and a trailer. The release image is driver/tef5_291-release\n"
      "of a build, or " TEF_INSTALLED_IMAGE " beside the installed tools, which build\n"
      "takes when no --image is given; an image that carries debug sections is taken with\n"
      "a warning. More in " TEF_INSTALLED_README " where the tools are installed.\n"
      "A package may be signed with an Ed25519 key in minisign's formats. The password of a\n"
      "secret key is typed at the terminal, or taken from TEFPACK_KEY_PASSWORD when set.");
  app.set_version_flag("--version", std::string("tefpack ") + TEF_VERSION);
  // With 1, CLI11 requires exactly one subcommand, which the dispatch at the end relies on.
  app.require_subcommand(1);
  std::string tree;
  std::string image;
  std::string output;
  std::string package;
  std::string sign;
  std::string key;
  bool no_password = false;

  CLI::App* build = app.add_subcommand("build", "Build a package from a tree of file sets.");
  build->add_option("TREE", tree, "Folder holding set1 .. set5")->required();
  build->add_option("--image", image,
                    "The updater's release image (default: the one installed with tefpack)");
  build->add_option("-o,--output", output, "The package to write")->required();
  build->add_option("--sign", sign,
                    "Sign the package with this secret key file, and write PACKAGE.minisig, "
                    "its detached signature for minisign -V");

  CLI::App* archive = app.add_subcommand("archive", "Write the update archive of a tree.");
  archive->add_option("TREE", tree, "Folder holding set1 .. set5")->required();
  archive->add_option("-o,--output", output, "The archive to write")->required();

  CLI::App* verify =
      app.add_subcommand("verify", "Check a package's checksum, trailer and signature.");
  verify->add_option("PACKAGE", package, "The package")->required();
  verify->add_option("--key", key,
                     "Verify the signature with this public key file; a package it does not "
                     "verify fails. Without it, the signature is judged by this machine's "
                     "trusted keys (/etc/tef5/trusted-keys/*.pub, or the folder TEF_TRUSTED_KEYS "
                     "names): with any, a package they would refuse fails. PACKAGE.minisig, "
                     "when present, must verify as well");

  CLI::App* list = app.add_subcommand("list", "List the files a package carries.");
  list->add_option("PACKAGE", package, "The package")->required();

  CLI::App* keygen = app.add_subcommand("keygen", "Make a key pair to sign packages with.");
  keygen->add_option("-o,--output", output, "NAME: writes NAME.key and NAME.pub, both new")
      ->required();
  keygen->add_flag("--no-password", no_password, "Store the secret key unencrypted");

  // A first word that is no command: CLI11 would only say that one is
  // required.
  if (argc > 1 && argv[1][0] != '-') {
    // With an empty filter, get_subcommands yields every registered subcommand; their names are
    // the candidates for the suggestion.
    std::vector<std::string_view> commands;
    for (const CLI::App* command : app.get_subcommands({})) commands.emplace_back(command->get_name());
    // Only an exact name passes; a prefix or a different case counts as unknown.
    if (std::find(commands.begin(), commands.end(), argv[1]) == commands.end()) {
      std::cerr << "tefpack: unknown command " << argv[1];
      // NearestWord may find no close name, and then only the unknown word is reported.
      if (const auto meant = tef::NearestWord(argv[1], commands)) {
        std::cerr << "; did you mean " << *meant << "?";
      }
      std::cerr << "\nRun with --help for more information.\n";
      // Exit code 2 matches what a parse error returns below.
      return 2;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // app.exit prints the help, version or error text; it returns 0 only for help and version, and
    // every other code is folded into 2.
    const int code = app.exit(error);
    return code == 0 ? 0 : 2;
  }
  using namespace tef::tefpack;
  // SIGINT, SIGTERM and SIGHUP stop a command at its next block, its work
  // files removed; a second one ends it at once.
  tef::platform::CatchStopSignals();
  if (*build) {
    // The default image is looked up relative to argv[0], the tool's own location.
    if (image.empty()) image = InstalledReleaseImage(argv[0]);
    return BuildCommand(tree, image, output, sign);
  }
  if (*archive) return ArchiveCommand(tree, output);
  if (*verify) return VerifyCommand(package, key);
  if (*keygen) return KeygenCommand(output, no_password);
  // This is reached only when list was the subcommand given, since exactly one is required and
  // each other one returns above.
  return ListCommand(package);
}
