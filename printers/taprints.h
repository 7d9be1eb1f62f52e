// TAPrints: the printers known to the machine, for a printer choice with
// the default one preselected.
//
// The three listings fill the same entries from one enumeration of the print
// service and differ in the second text and the flags:
//   GetListPrn9x, GetListPrnAll: second text = port, kPrnDefault on the
//     default printer;
//   GetListPrnNT: second text = server (empty for a local printer),
//     kPrnNetwork on printers of other machines.
// Each returns the position of the default printer among the printers this
// listing delivered (counted from 0, whatever the caller's list held before;
// GetListPrnNT included, although its entries carry no default flag), or -1
// when no listed printer is the default; with several default-marked printers
// the last one counts. The default is the user's (LPDEST, PRINTER, lpoptions
// -d), else the service's. A service that cannot be reached gives no entries
// and -1.
#ifndef TEF_PRINTERS_TAPRINTS_H_
#define TEF_PRINTERS_TAPRINTS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "printers/printer_source.h"

namespace tef {

inline constexpr std::uint32_t kPrnNetwork = 1u << 0;
inline constexpr std::uint32_t kPrnDefault = 1u << 1;

// One printer of a listing. Texts are Windows-1251.
struct SPrnEntry {
  std::string name;
  std::string text;  // the port (9x and All listings) or the server (NT listing)
  std::uint32_t flags = 0;
};

using PrnList = std::vector<std::unique_ptr<SPrnEntry>>;

class TAPrints {
 public:
  // Lists the machine's print service.
  TAPrints();
  // Lists `source`, which must outlive this object.
  explicit TAPrints(PrinterSource& source);
  TAPrints(const TAPrints&) = delete;
  TAPrints& operator=(const TAPrints&) = delete;

  // Append the listed printers to `list` (entries it holds stay in front of
  // them) and return the default's position among them, or -1.
  int GetListPrn9x(PrnList& list);
  int GetListPrnNT(PrnList& list);
  int GetListPrnAll(PrnList& list);

  // Moves every entry of this object's list to the end of `list`; the
  // caller owns them from then on. Returns the number moved.
  int CopyListPrn(PrnList& list);

  // Frees every entry of `list` and empties it.
  static void DelLsPrn(PrnList& list);

  // Asks the print service for its default printer now. When there is one,
  // stores its name in `name` and returns its position among the printers
  // the last listing delivered, or -1 when that listing did not include it
  // (or nothing was listed yet). Without a default (or a reachable service) returns -1
  // and leaves `name` unchanged.
  int GetDefaultPrn(std::string& name);

 private:
  enum class SecondText { kPort, kServer };

  int List(SecondText second_text, PrnList& list);

  PrinterSource* source_;
  PrnList list_;  // entries under construction; empty between calls
  // The names the last listing delivered, in its order.
  std::vector<std::string> listed_names_;
};

}  // namespace tef

#endif  // TEF_PRINTERS_TAPRINTS_H_
