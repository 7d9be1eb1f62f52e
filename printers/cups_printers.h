// The machine's print service: the CUPS scheduler that libcups is pointed at
// (CUPS_SERVER, client.conf, else the local scheduler).
//
// Mapping onto PrinterRecord: name = printer-name; port = device-uri (the
// scheduler strips any password from it); network = the scheduler's
// remote-printer type bit; server = the host of a network printer's device
// URI; is_default = the default destination as libcups resolves it for this
// user (LPDEST or PRINTER, the lpoptions files, else the scheduler's default;
// an instance "name/instance" marks its printer).
//
// A scheduler that does not accept the connection within 2 s, or does not
// answer within 5 s, counts as unreachable: no hang.
#ifndef TEF_PRINTERS_CUPS_PRINTERS_H_
#define TEF_PRINTERS_CUPS_PRINTERS_H_

#include "printers/printer_source.h"

namespace tef {

class CupsPrinters : public PrinterSource {
 public:
  std::optional<std::vector<PrinterRecord>> Enumerate() override;
};

// The process-wide instance (it holds no state).
CupsPrinters& SystemPrinters();

}  // namespace tef

#endif  // TEF_PRINTERS_CUPS_PRINTERS_H_
