#include "unattended/package_commands.h"

#include <iostream>

#include "messages/errors.h"
#include "package/package_report.h"
#include "package/trusted_keys.h"
#include "platform/path.h"
#include "unattended/exit_codes.h"
#include "update/config_record.h"
#include "update/unpack_package.h"

namespace tef {

std::string PackageName(const std::string& package_path) {
  const std::string image = platform::OwnImagePath();
  return image.empty() ? package_path : image;
}

int PrintVersion() {
  std::cout << kPackageName << ": обновление ТЭФ-5 до редакции " << kEdition292 << " (обновляет "
            << kEdition290 << " и " << kEdition291 << "), программа версии " TEF_VERSION
            << '\n';
  return kExitUpdated;
}

int VerifyPackage(const std::string& package_path) {
  return RunCommand(kPackageName, [&] {
    const TrustedKeys trust = LoadTrustedKeys();
    const PackageReport report =
        ReportPackageCheck(package_path, PackageName(package_path), {}, &trust, std::cout);
    return report.checks && !report.refused_here() ? 0 : kExitVerifyFailed;
  });
}

int ListPackageFiles(const std::string& package_path) {
  return RunCommand(kPackageName, [&] {
    try {
      ListPackage(package_path, PackageName(package_path), std::cout);
    } catch (const PackageRefused&) {
      // The package's own message for a package that does not check, as
      // the update shows it.
      throw ZError("", kMsgBadChecksum);
    }
    return 0;
  });
}

}  // namespace tef
