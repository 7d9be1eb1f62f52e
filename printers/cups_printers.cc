#include "printers/cups_printers.h"

#include <cups/cups.h>
#include <strings.h>
#include <sys/socket.h>

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp1251.h"

namespace tef {
namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr double kReplyTimeoutSeconds = 5.0;

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpCloser>;

struct IppDeleter {
  void operator()(ipp_t* message) const { ippDelete(message); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

// Null when the scheduler does not accept within the connect timeout. Every
// later wait on the connection fails after the reply timeout (no callback:
// a timeout ends the request).
Connection Connect() {
  Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                               /*blocking=*/1, kConnectTimeoutMs, nullptr));
  if (http) httpSetTimeout(http.get(), kReplyTimeoutSeconds, nullptr, nullptr);
  return http;
}

// The service's texts are UTF-8; a character outside Windows-1251 becomes "?".
std::string ProgramText(const char* utf8) {
  std::string text;
  Utf8ToCp1251(utf8 ? utf8 : "", &text);
  return text;
}

std::string UriHost(const char* uri) {
  char scheme[32], userpass[256], host[256], resource[1024];
  int port = 0;
  if (!uri ||
      httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, userpass, sizeof userpass,
                      host, sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK) {
    return {};
  }
  return ProgramText(host);
}

// The user's default destination (UTF-8), empty when there is none: the
// one LPDEST or PRINTER names, else the "Default" that lpoptions -d wrote,
// else the server's default.
std::string DefaultPrinterName(http_t* http) {
  cups_dest_t* destination = cupsGetNamedDest(http, nullptr, nullptr);
  if (destination == nullptr) return {};
  std::string name = destination->name != nullptr ? destination->name : "";
  cupsFreeDests(1, destination);
  return name;
}

// One printer group of a CUPS-Get-Printers response, starting at *attr;
// leaves *attr on the first attribute after the group. Nullopt for a group
// without a name.
std::optional<PrinterRecord> ReadPrinter(ipp_t* response, ipp_attribute_t** attr,
                                         const std::string& default_name) {
  PrinterRecord record;
  const char* name = nullptr;
  const char* device_uri = nullptr;
  for (; *attr && ippGetGroupTag(*attr) == IPP_TAG_PRINTER; *attr = ippNextAttribute(response)) {
    const std::string_view attr_name = ippGetName(*attr) ? ippGetName(*attr) : "";
    const ipp_tag_t tag = ippGetValueTag(*attr);
    if (attr_name == "printer-name" && tag == IPP_TAG_NAME) {
      name = ippGetString(*attr, 0, nullptr);
    } else if (attr_name == "device-uri" && tag == IPP_TAG_URI) {
      device_uri = ippGetString(*attr, 0, nullptr);
    } else if (attr_name == "printer-type" && tag == IPP_TAG_ENUM) {
      record.network = (ippGetInteger(*attr, 0) & CUPS_PRINTER_REMOTE) != 0;
    }
  }
  if (!name) return std::nullopt;
  record.name = ProgramText(name);
  record.port = ProgramText(device_uri);
  if (record.network) record.server = UriHost(device_uri);
  // Printer names are case-insensitive to the scheduler, and LPDEST or an
  // lpoptions file may spell the default differently.
  record.is_default = !default_name.empty() && strcasecmp(name, default_name.c_str()) == 0;
  return record;
}

}  // namespace

std::optional<std::vector<PrinterRecord>> CupsPrinters::Enumerate() {
  Connection http = Connect();
  if (!http) return std::nullopt;

  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  static const char* const kAttributes[] = {"printer-name", "device-uri", "printer-type"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
  // cupsDoRequest takes the request and frees it.
  const IppMessage response(cupsDoRequest(http.get(), request, "/"));
  const ipp_status_t status = cupsLastError();
  std::vector<PrinterRecord> printers;
  if (status == IPP_STATUS_ERROR_NOT_FOUND) return printers;  // the scheduler has no printers
  if (!response || status > IPP_STATUS_OK_CONFLICTING) return std::nullopt;

  const std::string default_name = DefaultPrinterName(http.get());
  ipp_attribute_t* attr = ippFirstAttribute(response.get());
  while (attr) {
    if (ippGetGroupTag(attr) != IPP_TAG_PRINTER) {
      attr = ippNextAttribute(response.get());
      continue;
    }
    std::optional<PrinterRecord> record = ReadPrinter(response.get(), &attr, default_name);
    if (record) printers.push_back(std::move(*record));
  }
  return printers;
}

CupsPrinters& SystemPrinters() {
  static CupsPrinters printers;
  return printers;
}

}  // namespace tef
