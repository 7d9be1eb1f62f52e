// Where printer listings come from: the machine's print service, or a
// stand-in that a test provides.
#ifndef TEF_PRINTERS_PRINTER_SOURCE_H_
#define TEF_PRINTERS_PRINTER_SOURCE_H_

#include <optional>
#include <string>
#include <vector>

namespace tef {

// One printer as the print service reports it. Texts are Windows-1251.
struct PrinterRecord {
  std::string name;
  std::string port;    // where the printer's output goes: its device URI
  std::string server;  // the host a remote printer lives on; empty for a local one
  bool is_default = false;
  bool network = false;  // the printer is on another machine
};

class PrinterSource {
 public:
  virtual ~PrinterSource() = default;

  // Every printer the service knows, in the service's order; nullopt when
  // the service cannot be reached or refuses. Any number of records may be
  // marked default (a real service marks at most one).
  virtual std::optional<std::vector<PrinterRecord>> Enumerate() = 0;
};

}  // namespace tef

#endif  // TEF_PRINTERS_PRINTER_SOURCE_H_
