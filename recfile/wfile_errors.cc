/*
 * Turns each WFile failure into a raised error. Numbered failures pass SetError only their values,
 * joined by "|", with a kW… number; the catalogue supplies the wording. All other failures build
 * the whole text here and raise it with number 0 through Raise. The damage reports go through
 * Damaged, so each one names the file and the offset of the bad field.
 */
#include "recfile/wfile_errors.h"

#include "messages/out.h"
#include "platform/cp1251.h"
#include "recfile/wfile.h"

namespace tef::wfile_errors {
namespace {

// Takes a 64-bit value, so 32-bit offsets and 64-bit file sizes print through the same decimal
// conversion.
std::string Dec(std::uint64_t value) { return std::to_string(value); }

// Number 0 means the text is shown exactly as built here, with no catalogue lookup.
[[noreturn]] void Raise(const std::string& text) { SetError(text, 0); }

std::string ForFile(const std::string& name) { return "Для файла "_w + name; }
std::string TheFile(const std::string& name) { return "Файл "_w + name; }

// Every damage report shares the prefix "Файл <name> поврежден: ", followed by a finding that
// carries its own offset.
[[noreturn]] void Damaged(const std::string& name, const std::string& finding) {
  Raise(TheFile(name) + " поврежден: "_w + finding);
}

}  // namespace

// Only the file name goes out; the message for kWZeroLen supplies the rest.
void ZeroLength(const std::string& name) { SetError(name, kWZeroLen); }

void SeekBeyond(const std::string& name, std::uint32_t pos) {
  SetError(name + "|" + Dec(pos), kWSeekBeyond);
}

// The value keeps the "name|( L)|limit" layout that kWTooLong expects; a record of 300 against a
// limit of 256 in f gives "f|( 300)|256".
void TooLong(const std::string& name, std::uint32_t len, std::uint32_t limit) {
  SetError(name + "|( " + Dec(len) + ")|" + Dec(limit), kWTooLong);
}

void LengthDiffers(const std::string& name) { SetError(name, kWLenDiffers); }

void NotReadWrite(const std::string& name) {
  Raise(TheFile(name) + " не открыт только для чтения/записи"_w);
}
void NotWriteEdit(const std::string& name) {
  Raise(TheFile(name) + " не открыт только для записи"_w);
}
void NotForWrite(const std::string& name) {
  Raise(TheFile(name) + " не открыт для записи или дозаписи"_w);
}
void NotForWriteOnly(const std::string& name) {
  Raise(TheFile(name) + " не открыт только для записи или дозаписи"_w);
}
void NoScratchToWrite() { Raise("Невозможна запись в несуществующий файл TMP"_w); }
void NotCompound(const std::string& name) { Raise(TheFile(name) + " не является составным"_w); }
void NoScratchToClose() { Raise("Закрытие файла невозможно для несуществующего файла TMP$"_w); }
void NotCreated(const std::string& name, std::uint32_t n) {
  Raise(ForFile(name) + " не выполнено создание файла "_w + Dec(n));
}
void WrongNumber(const std::string& name, std::uint32_t n, std::uint32_t m) {
  Raise(ForFile(name) + " ошибочно задан номер файла "_w + Dec(n) + " вместо "_w + Dec(m));
}
void NotClosed(const std::string& name, std::uint32_t m) {
  Raise(ForFile(name) + " не выполнено закрытие файла "_w + Dec(m));
}
void CannotClear(const std::string& name) {
  Raise(ForFile(name) + " невозможна очистка логического файла"_w);
}
void CannotOpen(const std::string& name) {
  Raise(ForFile(name) + " невозможна открытие логического файла"_w);
}
// The number is signed and 64-bit, so a negative or oversized caller value is printed as it was
// given rather than wrapped.
void BadLogNumber(const std::string& name, std::int64_t n) {
  Raise(ForFile(name) + " неверен номер лог. файла "_w + std::to_string(n));
}
void MustBeSimple(const std::string& name) { Raise(TheFile(name) + " должен быть простым"_w); }
void ZeroPutLength(const std::string& name, std::int32_t n) {
  Raise(ForFile(name) + " задана нулевая длина логической записи"_w + std::to_string(n));
}
void NoDelimiter(const std::string& name) {
  Raise(ForFile(name) + " не найден конец логической записи"_w);
}
void PastBufferRest(const std::string& name) {
  Raise(ForFile(name) + " длина записи превышает длину остатка буфера"_w);
}
void BadMode(const std::string& name) { Raise("Недопустимый режим открытия файла "_w + name); }
void NoRecordBuffer(const std::string& name) { Raise(ForFile(name) + " не задан буфер записи"_w); }
void BadPutLength(const std::string& name, std::int64_t len, std::int64_t limit) {
  Raise(ForFile(name) + " задана недопустимая длина логической записи "_w + std::to_string(len) +
        " (допустимо от 1 до "_w + std::to_string(limit) + ")");
}
void EofBody(const std::string& name) {
  Raise(ForFile(name) +
        " запись из одного символа \"@\" недопустима: она читается как конец "
        "файла"_w);
}
void NoPacking(const std::string& name) {
  Raise(ForFile(name) + " не начата упаковка логических записей"_w);
}
void TooLarge(const std::string& name) {
  Raise(TheFile(name) + " длиннее 4 Гбайт и не может быть файлом записей"_w);
}

// The header starts at offset 0, so that is the offset reported when the file is shorter than
// kWHeaderLen.
void ShortHeader(const std::string& name, std::uint64_t size) {
  Damaged(name, "длина файла "_w + Dec(size) + " меньше длины заголовка "_w + Dec(kWHeaderLen) +
                    " (смещение 0)"_w);
}
// The offset reported is kWCountOffset, where the count N that sized the table is stored.
void TableTooLarge(const std::string& name, std::uint32_t count, std::uint64_t size) {
  Damaged(name, "таблица из "_w + Dec(count) + " лог. файлов не помещается в файл длиной "_w +
                    Dec(size) + " (смещение "_w + Dec(kWCountOffset) + ")");
}
void TotalBeyondSize(const std::string& name, std::uint32_t total, std::uint64_t size) {
  Damaged(name, "длина данных "_w + Dec(total) + " больше длины файла "_w + Dec(size) +
                    " (смещение 0)"_w);
}
void TotalBelowTable(const std::string& name, std::uint32_t total, std::uint64_t table_end) {
  Damaged(name, "длина данных "_w + Dec(total) + " меньше длины заголовка и таблицы "_w +
                    Dec(table_end) + " (смещение 0)"_w);
}
// The reported offset is the start of table entry n, computed in 64 bits so a large n cannot wrap.
// For n = 3 it is 8 + 8·3 = 32.
void BadLogEntry(const std::string& name, std::uint32_t n, std::uint32_t offset,
                 std::uint32_t length) {
  Damaged(name, "лог. файл "_w + Dec(n) + " со смещением "_w + Dec(offset) + " и длиной "_w +
                    Dec(length) + " выходит за пределы данных (смещение "_w +
                    Dec(kWHeaderLen + std::uint64_t{kWTableEntryLen} * n) + ")");
}
// The position and the limit are 64-bit, so a record lying past a 32-bit bound is still reported
// exactly.
void RecordPastEnd(const std::string& name, std::uint64_t at, std::uint32_t len,
                   std::uint64_t limit) {
  Damaged(name, "запись по смещению "_w + Dec(at) + " длиной "_w + Dec(len) +
                    " выходит за конец данных "_w + Dec(limit));
}
// Reported when WRead's chain has visited more bytes than the file holds since the last explicit
// positioning.
void ChainLoops(const std::string& name, std::uint32_t at) {
  Damaged(name, "цепочка записей зациклена (смещение "_w + Dec(at) + ")");
}
// The offset is how far the copy had got when the end-of-file record was still missing.
void NoEofRecord(const std::string& name, std::uint64_t at) {
  Damaged(name, "нет записи конца файла по смещению "_w + Dec(at));
}

}  // namespace tef::wfile_errors
