/*
 * Builds the Windows-1251 texts that refuse an installation. UnsafeFolderText turns a ChaseRefusal
 * into words naming the place and the reason, using ShownHostPath for paths and OwnerText for
 * owners. RefuseUnsafe and RefuseNotWritable throw these texts as InstallationRefused with the
 * kUnsafe or kNotWritable reason.
 */
#include "update/installation_refusal.h"

#include "platform/cp1251.h"
#include "platform/path.h"

namespace tef {
namespace {

// Who owns something, in words: "root" or the user's number.
std::string OwnerText(uid_t uid) {
  // Uid 0 is shown as root; any other uid is shown by its number, such as 1000.
  return uid == 0 ? std::string("root") : "пользователь с номером "_w + std::to_string(uid);
}

}  // namespace

std::string ShownHostPath(const std::string& host_path) {
  std::string shown;
  // Prefers the program path, then a Windows-1251 conversion of the UTF-8 host path, and only then
  // the raw host bytes.
  if (platform::ToProgramPath(host_path, &shown)) return shown;
  if (Utf8ToCp1251(host_path, &shown)) return shown;
  return host_path;
}

std::string UnsafeFolderText(const platform::ChaseRefusal& refusal, const std::string& folder) {
  const std::string at = ShownHostPath(refusal.host_path);
  std::string why;
  switch (refusal.stop) {
    // In this case to_owner belongs to the thing found and from_owner to the folder holding it;
    // kLinkTarget instead gives the link's owner as from_owner.
    case platform::ChaseStop::kForeignStep:
      why = at + " принадлежит другому пользователю ("_w + OwnerText(refusal.to_owner) +
            "), чем папка, в которой лежит ("_w + OwnerText(refusal.from_owner) + ")"_w;
      break;
    case platform::ChaseStop::kForeignLink:
      why = "символическая ссылка "_w + at + " ("_w + OwnerText(refusal.to_owner) +
            ") принадлежит не владельцу папки, в которой лежит ("_w +
            OwnerText(refusal.from_owner) + "), и не администратору"_w;
      break;
    case platform::ChaseStop::kLinkTarget:
      why = "символическая ссылка "_w + at + " ("_w + OwnerText(refusal.from_owner) +
            ") ведёт в "_w + ShownHostPath(refusal.target) +
            ", принадлежащее другому пользователю ("_w + OwnerText(refusal.to_owner) + ")"_w;
      break;
    case platform::ChaseStop::kOpenToAll:
      why = "папка "_w + at + " открыта для записи всем пользователям"_w;
      break;
    // These stops carry no owner detail, so the reason is only the place shown.
    case platform::ChaseStop::kNone:
    case platform::ChaseStop::kSystem:
      why = at;
      break;
  }
  return "Папку "_w + folder + " обновлять небезопасно: "_w + why +
         ". #Обновление не выполнено."_w;
}

void RefuseUnsafe(const platform::ChaseRefusal& refusal, const std::string& folder) {
  throw InstallationRefused(InstallationRefused::Why::kUnsafe, UnsafeFolderText(refusal, folder));
}

void RefuseNotWritable(const std::string& shown, const std::string& reason) {
  throw InstallationRefused(InstallationRefused::Why::kNotWritable,
                            shown + " "_w + reason + ". #Обновление не выполнено."_w);
}

}  // namespace tef
