/*
 * Implements tefrec's commands on top of WFile, each wrapped in Run, which turns a ZError or
 * std::runtime_error into one "tefrec:" line on stderr and exit code 1. Typed names go through
 * ProgramNameOf before WFile opens them; info, list and check only read, while extract writes
 * through PublishedFile and compact rewrites through compress_bf. Compact first runs the same
 * structural check that check reports, and refuses a faulty file unless told otherwise.
 */
#include "tools/tefrec/commands.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "messages/errors.h"
#include "platform/cp1251.h"
#include "platform/file.h"
#include "recfile/published_file.h"
#include "recfile/rec_utils.h"
#include "recfile/sfile.h"
#include "recfile/wfile.h"
#include "tools/tefrec/record_walk.h"
#include "tools/tefrec/structure_check.h"
#include "tools/tefrec/texts.h"

namespace tef::tefrec {
namespace {

// Why a name that is no regular file cannot be read as a record file.
const char* WhatIsThere(const std::string& name) {
  // The order matters: a folder is named first, then any other existing name, and only then is the
  // file called missing.
  if (platform::DirExists(name)) return "a folder, not a record file";
  if (platform::NameTaken(name)) {
    return "not a regular file (a device, a fifo or a socket), not a record file";
  }
  return "no such file";
}

// Runs a command body, turning its errors into a message and exit code 1.
template <typename Body>
int Run(Body body) {
  try {
    return body();
  } catch (const ZError& error) {
    // For kSFileMissing the error text is the program name itself, so it is both shown in UTF-8
    // and probed as a path.
    if (error.Number() == kSFileMissing) {
      std::cerr << "tefrec: " << Cp1251ToUtf8(error.Text()) << ": " << WhatIsThere(error.Text())
                << '\n';
    } else {
      std::cerr << "tefrec: " << ShownText(error) << '\n';
    }
  } catch (const std::runtime_error& error) {
    std::cerr << "tefrec: " << error.what() << '\n';
  }
  // Reached only after one of the two caught kinds; any other exception leaves Run.
  return 1;
}

// printf into a std::string, for the table columns.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  // A row must fit in 160 bytes; snprintf cuts a longer one to fit and still ends it with a
  // terminator.
  char line[160];
  std::snprintf(line, sizeof(line), format, args...);
  return line;
}

std::string Address(std::uint32_t adr) {
  // EmptyAdr marks a record with no continuation, shown as "-".
  return adr == EmptyAdr ? std::string("-") : std::to_string(adr);
}

// It opens the file afresh on each call, so the share measured after compacting is the rewritten
// file's.
int DeadShareOf(const std::string& name) {
  const WFile records(name, true);
  return DeadSpaceShare(records);
}

}  // namespace

int InfoCommand(const std::string& file) {
  return Run([&] {
    // The program name opens the records, while file_size below takes the host name as typed.
    const WFile records(ProgramNameOf(file), true);
    std::cout << file << ": compound record file\n";
    std::cout << "  total length   " << records.GTotalLen();
    std::error_code error;
    // The error_code overload means a size that cannot be read is simply left out instead of
    // failing the command.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error) std::cout << " (file size " << size << ")";
    std::cout << "\n  logical files  " << records.GCountFile() << '\n';
    std::cout << "  dead space     " << DeadSpaceShare(records) << "%\n";
    // The column heads appear only when there is at least one row under them.
    if (records.GCountFile() != 0)
      std::cout << Format("  %8s %12s %12s\n", "file", "offset", "length");
    for (std::uint32_t n = 0; n < records.GCountFile(); ++n) {
      std::cout << Format("  %8u %12u %12u\n", n, records.GLogOffset(n), records.GLogLen(n));
    }
    return 0;
  });
}

int ListCommand(const std::string& file, std::uint32_t n) {
  return Run([&] {
    std::cout << file << ", logical file " << n << ":\n";
    std::cout << Format("  %12s %5s %4s %12s %6s  %s\n", "offset", "type", "del", "next", "length",
                        "body");
    WalkLogicalFile(ProgramNameOf(file), n, [](const WalkedRecord& walked) {
      const WRec& rec = *walked.rec;
      const bool deleted = (rec.Type & kRecDeleted) != 0;
      const std::string body =
          walked.end ? "(end of logical file)" : Preview(std::string_view(rec.Buf, rec.Len));
      // The type column clears the deleted bit and keeps only the low byte; deletion is shown on
      // its own as D or -.
      std::cout << Format("  %12u %5u %4s %12s %6u  ", walked.offset,
                          rec.Type & ~kRecDeleted & 0xFFu, deleted ? "D" : "-",
                          Address(rec.Adr).c_str(), unsigned{rec.Len})
                << body << '\n';
    });
    return 0;
  });
}

int ExtractCommand(const std::string& file, std::uint32_t n, const std::string& out) {
  return Run([&] {
    WFile records(ProgramNameOf(file), true);
    // After WOpen_file, WRead yields the live records of logical file n and returns false at its
    // end.
    records.WOpen_file(n);
    PublishedFile target(ProgramNameOf(out), PublishedFile::Replace::kSilently);
    WRec rec;
    // The count is 64-bit, so a large total is not limited by the 32-bit offsets.
    std::uint64_t bytes = 0;
    while (records.WRead(&rec)) {
      target.file().SWrite(rec.Buf, rec.Len);
      bytes += rec.Len;
    }
    target.Publish();
    std::cout << out << ": " << bytes << " bytes from logical file " << n << '\n';
    return 0;
  });
}

int CheckCommand(const std::string& file) {
  return Run([&] {
    const std::vector<std::string> faults = CheckStructure(ProgramNameOf(file));
    for (const std::string& fault : faults) std::cout << file << ": " << fault << '\n';
    if (faults.empty()) std::cout << file << ": no faults\n";
    return faults.empty() ? 0 : 1;
  });
}

int CompactCommand(const std::string& file, int min, bool drop_damaged) {
  return Run([&] {
    const std::string name = ProgramNameOf(file);
    // Compacting copies only the records it can read: on a damaged file the
    // rest would be gone, and with it the evidence check reports.
    const std::vector<std::string> faults = CheckStructure(name);
    if (!faults.empty() && !drop_damaged) {
      for (const std::string& fault : faults) std::cout << file << ": " << fault << '\n';
      std::cout << file << ": not compacted: the file has faults, and compacting would drop the "
                           "records they make unreadable (--drop-damaged compacts it all the same)\n";
      return 1;
    }
    const int before = DeadShareOf(name);
    // With MIN 10 and 7% dead, the file is left as it is with exit 0; with MIN 0 it is always
    // compacted.
    if (before < min) {
      std::cout << file << ": dead space " << before << "% is below " << min
                << "%, left as it is\n";
      return 0;
    }
    // compress_bf shows its own failures (on stderr).
    if (compress_bf(name, min)) return 1;
    // The share is measured again on the rewritten file.
    std::cout << file << ": dead space " << before << "% -> " << DeadShareOf(name) << "%\n";
    return 0;
  });
}

}  // namespace tef::tefrec
