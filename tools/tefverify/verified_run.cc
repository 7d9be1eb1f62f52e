#include "tools/tefverify/verified_run.h"

#include <cstdint>
#include <iostream>
#include <optional>

#include "messages/out.h"
#include "messages/presenter.h"
#include "package/check_package.h"
#include "package/host_file.h"
#include "package/package_report.h"
#include "package/trusted_keys.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/sealed_program.h"
#include "unattended/console.h"
#include "update/tee_view.h"
#include "update/unpack_package.h"

namespace tef::tefverify {
namespace {

// Keeps what the judgement found.
class JudgementView final : public UpdateView {
 public:
  void PackageJudged(const PackageJudgement& judgement) override { judged = judgement; }
  std::optional<PackageJudgement> judged;
};

class PresenterScope {
 public:
  explicit PresenterScope(MessagePresenter* presenter)
      : replaced_(SetMessagePresenter(presenter)) {}
  ~PresenterScope() { SetMessagePresenter(replaced_); }
  PresenterScope(const PresenterScope&) = delete;
  PresenterScope& operator=(const PresenterScope&) = delete;

 private:
  MessagePresenter* replaced_;
};

// Reads the package's bytes, once, from the file at host_path into held
// (a file in memory) and seals them there.
void HoldSealed(const std::string& host_path, HostFile& held) {
  {
    HostFile in(host_path, HostFile::Mode::kRead, held.shown_name());
    ReadFileBytes(in, UINT64_MAX, [&](const char* bytes, std::size_t n) { held.Write(bytes, n); });
  }
  if (!platform::SealForGood(held.file())) OutSystemError(held.shown_name());
  held.Seek(0, 0);
}

std::string NoTrustedKeysText() {
  return "На этом компьютере нет доверенных ключей (папка " + LoadTrustedKeys().folder +
         "): проверить пакет обновления нечем.\n"
         "Запускать этот пакет нельзя: обновление не выполнено.";
}

}  // namespace

int VerifyAndRun(const std::string& host_path, const std::vector<std::string>& arguments) {
  Console console(std::cerr, Console::Verbosity::kMessages);
  const PresenterScope scope(&console);
  // Errors (of reading the package, say) are told as the tools tell them;
  // whatever ends the body, nothing of the package ran.
  RunCommand("tefverify", [&] {
    std::string shown;
    Utf8ToCp1251(host_path, &shown);
    HostFile held(platform::OsFile::CreateSealableInMemory(kPackageName), shown);
    HoldSealed(host_path, held);
    JudgementView judgement;
    TeeView view(console, judgement);
    PackageCheck check;
    UnpackFailure failure = UnpackFailure::kNone;
    if (JudgePackage(held, view, &check, &failure) != 0) return kExitNotRun;
    // Without trusted keys the package's judgement lets every package run;
    // here that is a refusal: there was nothing to verify it with.
    if (!judgement.judged || judgement.judged->trust != TrustVerdict::kTrusted) {
      console.Say(NoTrustedKeysText(), true);
      return kExitNotRun;
    }
    std::vector<std::string> argv = {host_path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    platform::ExecuteSealed(held.file(), argv);
    console.Say("Пакет обновления " + host_path + " проверен, но запустить его не удалось: " +
                    platform::SystemErrorText(platform::LastError()) + ".",
                true);
    return kExitNotRun;
  });
  return kExitNotRun;
}

}  // namespace tef::tefverify
