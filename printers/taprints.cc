/*
 * Builds printer-choice lists for TAPrints from a PrinterSource. Each listing enumerates the
 * source once, builds entries in list_, records their names in listed_names_, then moves the
 * entries onto the end of the caller's list. GetDefaultPrn enumerates again and looks the default
 * up among the names of the last listing, so its position is only meaningful after a listing has
 * run.
 */
#include "printers/taprints.h"

#include <algorithm>
#include <utility>

#include "printers/cups_printers.h"

namespace tef {

// Delegates to the source constructor with the process-wide CUPS instance.
TAPrints::TAPrints() : TAPrints(SystemPrinters()) {}

TAPrints::TAPrints(PrinterSource& source) : source_(&source) {}

int TAPrints::GetListPrn9x(PrnList& list) { return List(SecondText::kPort, list); }

int TAPrints::GetListPrnNT(PrnList& list) { return List(SecondText::kServer, list); }

int TAPrints::GetListPrnAll(PrnList& list) { return List(SecondText::kPort, list); }

// Clearing list_ and listed_names_ first makes listed_names_ describe this listing alone; an
// unreachable source (nullopt) becomes an empty vector, so nothing is appended and the result
// stays -1.
int TAPrints::List(SecondText second_text, PrnList& list) {
  DelLsPrn(list_);
  listed_names_.clear();
  const std::vector<PrinterRecord> printers =
      source_->Enumerate().value_or(std::vector<PrinterRecord>{});

  int default_index = -1;
  for (const PrinterRecord& printer : printers) {
    auto entry = std::make_unique<SPrnEntry>();
    entry->name = printer.name;
    if (second_text == SecondText::kPort) {
      entry->text = printer.port;
      if (printer.is_default) entry->flags |= kPrnDefault;
    } else {
      entry->text = printer.server;
      if (printer.network) entry->flags |= kPrnNetwork;
    }
    // Taken before the push, so it counts from 0 within this listing whatever the caller's list
    // holds. It is overwritten by each later default, so the last one wins: defaults at records 1
    // and 3 give 3.
    if (printer.is_default) default_index = static_cast<int>(list_.size());
    listed_names_.push_back(printer.name);
    list_.push_back(std::move(entry));
  }
  CopyListPrn(list);
  return default_index;
}

// The count is taken before the move, and list_ is cleared afterwards because the moved-from
// pointers it still holds are null.
int TAPrints::CopyListPrn(PrnList& list) {
  const int count = static_cast<int>(list_.size());
  list.insert(list.end(), std::make_move_iterator(list_.begin()),
              std::make_move_iterator(list_.end()));
  list_.clear();
  return count;
}

void TAPrints::DelLsPrn(PrnList& list) { list.clear(); }

int TAPrints::GetDefaultPrn(std::string& name) {
  const std::vector<PrinterRecord> printers =
      source_->Enumerate().value_or(std::vector<PrinterRecord>{});
  // Searched from the back so that, as in List, the last default-marked record counts.
  const auto last_default = std::find_if(printers.rbegin(), printers.rend(),
                                         [](const PrinterRecord& p) { return p.is_default; });
  if (last_default == printers.rend()) return -1;
  name = last_default->name;
  // Matched by name against the previous listing, so printers added or removed since then can
  // shift or drop the position; with duplicate names the first one is used.
  const auto listed = std::find(listed_names_.begin(), listed_names_.end(), name);
  if (listed == listed_names_.end()) return -1;
  return static_cast<int>(listed - listed_names_.begin());
}

}  // namespace tef
