// The failures WFile raises, in one place: the texts built here carry number
// 0 (shown as they are); the numbered ones take their texts from the message
// catalogue. Internal to the record file.
#ifndef TEF_RECFILE_WFILE_ERRORS_H_
#define TEF_RECFILE_WFILE_ERRORS_H_

#include <cstdint>
#include <string>

namespace tef::wfile_errors {

// Numbered messages (wfile.h kW…).
[[noreturn]] void ZeroLength(const std::string& name);
[[noreturn]] void SeekBeyond(const std::string& name, std::uint32_t pos);
[[noreturn]] void TooLong(const std::string& name, std::uint32_t len, std::uint32_t limit);
[[noreturn]] void LengthDiffers(const std::string& name);

// Misuse of the interface.
[[noreturn]] void NotReadWrite(const std::string& name);     // WUpdate outside mode 4
[[noreturn]] void NotWriteEdit(const std::string& name);     // WWriteEdit outside mode 4
[[noreturn]] void NotForWrite(const std::string& name);      // WWrite(rec|text) on a simple file
[[noreturn]] void NotForWriteOnly(const std::string& name);  // WWrite(type, len, data) likewise
[[noreturn]] void NoScratchToWrite();
[[noreturn]] void NotCompound(const std::string& name);
[[noreturn]] void NoScratchToClose();
[[noreturn]] void NotCreated(const std::string& name, std::uint32_t n);
[[noreturn]] void WrongNumber(const std::string& name, std::uint32_t n, std::uint32_t m);
[[noreturn]] void NotClosed(const std::string& name, std::uint32_t m);
[[noreturn]] void CannotClear(const std::string& name);
[[noreturn]] void CannotOpen(const std::string& name);
[[noreturn]] void BadLogNumber(const std::string& name, std::int64_t n);
[[noreturn]] void MustBeSimple(const std::string& name);
[[noreturn]] void ZeroPutLength(const std::string& name, std::int32_t n);
[[noreturn]] void NoDelimiter(const std::string& name);
[[noreturn]] void PastBufferRest(const std::string& name);
[[noreturn]] void BadMode(const std::string& name);
[[noreturn]] void NoRecordBuffer(const std::string& name);
[[noreturn]] void BadPutLength(const std::string& name, std::int64_t len, std::int64_t limit);
[[noreturn]] void EofBody(const std::string& name);
[[noreturn]] void NoPacking(const std::string& name);
[[noreturn]] void TooLarge(const std::string& name);

// A damaged file: "Файл " + name + " поврежден: " + the finding.
[[noreturn]] void ShortHeader(const std::string& name, std::uint64_t size);
[[noreturn]] void TableTooLarge(const std::string& name, std::uint32_t count, std::uint64_t size);
[[noreturn]] void TotalBeyondSize(const std::string& name, std::uint32_t total, std::uint64_t size);
[[noreturn]] void TotalBelowTable(const std::string& name, std::uint32_t total,
                                  std::uint64_t table_end);
[[noreturn]] void BadLogEntry(const std::string& name, std::uint32_t n, std::uint32_t offset,
                              std::uint32_t length);
[[noreturn]] void RecordPastEnd(const std::string& name, std::uint64_t at, std::uint32_t len,
                                std::uint64_t limit);
[[noreturn]] void ChainLoops(const std::string& name, std::uint32_t at);
[[noreturn]] void NoEofRecord(const std::string& name, std::uint64_t at);

}  // namespace tef::wfile_errors

#endif  // TEF_RECFILE_WFILE_ERRORS_H_
