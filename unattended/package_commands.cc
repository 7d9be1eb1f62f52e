#include "unattended/package_commands.h"

#include <iostream>

#include "package/package_report.h"
#include "platform/path.h"
#include "unattended/exit_codes.h"
#include "update/config_record.h"

namespace tef {
namespace {

constexpr char kProgramName[] = "tef5_291.exe";

// The name the reports show: the package's own path, as tefpack is given it.
std::string ShownName(const std::string& package_path) {
  const std::string image = platform::OwnImagePath();
  return image.empty() ? package_path : image;
}

}  // namespace

int PrintVersion() {
  std::cout << "tef5_291.exe: обновление ТЭФ-5 до редакции " << kEdition292 << " (обновляет "
            << kEdition290 << " и " << kEdition291 << "), программа версии " TEF_PROGRAM_VERSION
            << '\n';
  return kExitUpdated;
}

int VerifyPackage(const std::string& package_path) {
  return RunCommand(kProgramName, [&] {
    return ReportPackageCheck(package_path, ShownName(package_path), std::cout)
               ? 0
               : kExitVerifyFailed;
  });
}

int ListPackageFiles(const std::string& package_path) {
  return RunCommand(kProgramName, [&] {
    ListPackage(package_path, ShownName(package_path), std::cout);
    return 0;
  });
}

}  // namespace tef
