/*
 * Builds the texts the update shows and records about its package's signature. TrustRefusalText
 * picks one reason from the verdict (and, for unusable keys, from the TrustedKeys state), then
 * adds a closing sentence saying the package must not run; SignatureRecordText joins what the
 * signature is with how it was judged. Both compose their words in UTF-8 and convert to
 * Windows-1251 once, at the end, through Program.
 */
#include "update/package_trust.h"

#include "platform/cp1251.h"
#include "platform/error.h"

namespace tef {
namespace {

// Whatever Utf8ToCp1251 writes into text is what the caller gets; the conversion's own result is
// not looked at here.
std::string Program(const std::string& utf8) {
  std::string text;
  Utf8ToCp1251(utf8, &text);
  return text;
}

// Why the trusted keys cannot be used (UTF-8).
std::string UnusableText(const TrustedKeys& trust) {
  // kUntrusted is an ownership or write-permission refusal for the place named by trust.bad; every
  // other unusable state is treated as a failure to read it.
  if (trust.state == TrustedKeys::State::kUntrusted) {
    return "Доверенным ключам этого компьютера верить нельзя: " + trust.bad +
           " могут изменить другие пользователи. Папка доверенных ключей, папки на пути к ней и "
           "ключи должны принадлежать root или пользователю, который запускает обновление, и "
           "другим писать в них нельзя.#";
  }
  // A nonzero error is the system's reason for failing to read trust.bad; zero means the file was
  // read but is not a minisign public key.
  const std::string why = trust.error != 0 ? platform::SystemErrorText(trust.error)
                                           : "это не открытый ключ в формате minisign";
  return "Доверенные ключи этого компьютера прочитать нельзя: " + trust.bad + " (" + why +
         ").#";
}

}  // namespace

std::string TrustRefusalText(TrustVerdict verdict, const TrustedKeys& trust,
                             const PackageSignature& signature) {
  const std::string key = KeyIdText(signature.key_id);
  std::string why;
  // kNotConfigured and kTrusted leave why empty, so for them the result would be the closing
  // sentence alone.
  switch (verdict) {
    case TrustVerdict::kTrustUnusable:
      why = UnusableText(trust);
      break;
    case TrustVerdict::kNotSigned:
      why = "Пакет обновления не подписан, а на этом компьютере запускаются только пакеты, "
            "подписанные доверенным ключом (папка " + trust.folder + ").#";
      break;
    case TrustVerdict::kNotVerified:
      // Only a signature in state kSigned has a key to name, so only it gets the text with the key
      // id; any other state gets the short damaged text.
      why = signature.state == SignatureState::kSigned
                ? "Подпись пакета обновления (ключ " + key +
                      ") не сходится с его содержимым: пакет изменён после того, как его "
                      "подписали.#"
                : std::string("Подпись пакета обновления повреждена.#");
      break;
    case TrustVerdict::kUntrustedKey:
      why = "Пакет обновления подписан ключом " + key +
            ", которому на этом компьютере не доверяют (доверенные ключи - в папке " +
            trust.folder + ").#";
      break;
    case TrustVerdict::kNotConfigured:
    case TrustVerdict::kTrusted:
      break;
  }
  // Each reason ends with "#", so the closing sentence starts on a line of its own in the message
  // window.
  return Program(why + "Запускать этот пакет нельзя: обновление не выполнено.");
}

std::string SignatureRecordText(TrustVerdict verdict, const PackageSignature& signature) {
  const std::string key = "ключ " + KeyIdText(signature.key_id);
  std::string signed_by;
  switch (signature.state) {
    case SignatureState::kNotSigned:
      signed_by = "не подписан";
      break;
    case SignatureState::kDamaged:
      signed_by = "подпись повреждена";
      break;
    case SignatureState::kSigned:
      signed_by = key;
      break;
  }
  std::string judged;
  // Every verdict has its own phrase, so the record line is never half empty: a kSigned signature
  // judged kTrusted gives the key id, "; ", then the trusted phrase.
  switch (verdict) {
    case TrustVerdict::kNotConfigured:
      judged = "доверенных ключей нет, подпись не проверяется";
      break;
    case TrustVerdict::kTrustUnusable:
      judged = "доверенные ключи непригодны, пакет отклонён";
      break;
    case TrustVerdict::kNotSigned:
      judged = "пакет отклонён";
      break;
    case TrustVerdict::kNotVerified:
      judged = "подпись не сходится, пакет отклонён";
      break;
    case TrustVerdict::kUntrustedKey:
      judged = "ключ не из доверенных, пакет отклонён";
      break;
    case TrustVerdict::kTrusted:
      judged = "подпись верна, ключ доверенный";
      break;
  }
  return Program(signed_by + "; " + judged);
}

}  // namespace tef
