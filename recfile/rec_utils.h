// Utilities over record files and plain files: the configuration folder,
// copying a file, creating empty compound files, copying a logical file
// between compound files, measuring and reclaiming the dead space that the
// append-only writes of WFile leave behind, and converting between plain
// text and simple record files.
//
// Failure convention: GetDirCfg and DCopyFile raise. Every other function
// returns true for failure and false for success: a failure inside it is
// shown through OutErr (operating-system failures are described by
// OutSystemError, the library errors keep their own texts and numbers) and
// the objects it opened are closed. The one exception is copy_file's check
// that both files are compound, which raises.
//
// Names are resolved through GetRealName, as every record-file open is.
// Single-threaded, as the record-file library is.
#ifndef TEF_RECFILE_REC_UTILS_H_
#define TEF_RECFILE_REC_UTILS_H_

#include <string>

#include "recfile/wfile.h"
#include "recfile/wrec.h"

namespace tef {

// The folder StdAlias ("CFG"), looked for in the current folder and then in
// each folder above it (flFindDir), ending in "\". Raises
// TZExcept(0, "Отсутствует директория CFG") when there is none.
std::string GetDirCfg();

// Copies the file from to to (both names resolved), replacing an existing
// to. A failure raises ZError 99 (OutSystemError) with the text
// from + "=>" + to.
void DCopyFile(const std::string& from, const std::string& to);

// Creates name (asking before replacing an existing file) as an empty
// compound file of n logical files: header {8 + 16·n, n}, table entry
// i = {8 + 8·n + 8·i, 8}, then n end-of-file records. With a version text
// (not null), logical file 0 is then rebuilt to hold one record of type 0
// whose body is the text without its terminator; it lands at the end of the
// file and its first slot becomes dead space. The second form writes TEFVER.
// n must keep every offset within 32 bits (0 <= n <= 268435455).
bool creat_bf(const std::string& name, int n, const char* version);
bool creat_bf(const std::string& name, int n);

// Creates name (asking before replacing) as the skeleton compress_bf fills:
// header {0, n} and n table entries {0, 0}, nothing else. It is not a
// readable compound file until its header and table are written.
bool creat_bfsp(const std::string& name, int n);

// Rebuilds logical file j of to as a copy of logical file i of from: every
// record WRead yields (deleted records skipped, continuations followed),
// each written with the address EmptyAdr. Logical file i is read once
// before the build starts, so a damaged source fails with no logical file of
// to in build. Raises ZError (number 0) "При копировании логических файлов
// <from> или <to> не составной" unless both files are compound.
bool copy_file(WFile* from, WFile* to, int i, int j);

// The dead space of an open compound file in percent:
// 100 - trunc(100 · (sum of the table lengths) / (total length - 8 - 8·N)).
// A file with no record bytes has none (0); a table that claims more bytes
// than the file holds gives 0, never a negative share.
int DeadSpaceShare(const WFile& file);

// DeadSpaceShare of the compound file name, opened read only. A failure to
// open it is shown (OutErr) and gives -1, which no share can be.
int def_unused(const std::string& name);

// When def_unused(name) >= min, rewrites name without dead space: the
// compacted copy is staged beside name (PublishedFile), each logical file's
// live records one after another in table order with address EmptyAdr, then
// the header and table; then it is made durable, renamed over name and the
// folder synced. name is never changed before the copy is complete: after a
// failure it is untouched and no copy is left. A read-only name is refused
// before anything is written. Below min nothing is done and false is
// returned.
bool compress_bf(const std::string& name, int min);

// Converts a text file whose records end with "*" into the simple record
// file records (asking before replacing it), one record of type 0 per "*",
// the "*" included. Tab, line feed, carriage return and 0x1A are dropped, and
// so are blanks that follow a "*" (with only dropped bytes between); each
// kept byte is translated: dos maps the DOS Cyrillic code page (with the
// Ukrainian letters) to Windows-1251, latin maps the Latin capitals
// A B C E H K M O P T X to the Cyrillic capitals of the same shape.
// The text is refused (true, nothing written to records) when it holds no
// "*", a record longer than 13000 bytes, a lone "*", another control
// character, or kept bytes after its last "*". buf's body is the read buffer
// when it can hold a chunk; otherwise (or when null) one of its own is used.
// The work files "Vrm" (the kept bytes) and "LsDa" (the 32-bit end offset of
// each record in "Vrm", counted from 1) are made in the current folder and
// removed on every path out. records is published (PublishedFile) only
// when the conversion succeeds: a failure leaves it as it was.
bool ReorgFile(const std::string& text, const std::string& records, WRec* buf, bool dos,
               bool latin);

// Writes the text file text from the simple record file records: for every
// record read, its body from the third byte on (the length word of a text
// record skipped) and CR LF. The text is published (PublishedFile): an
// existing file is replaced, without a question, only once the whole text
// is written.
bool WfSf(const std::string& records, const std::string& text);

}  // namespace tef

#endif  // TEF_RECFILE_REC_UTILS_H_
