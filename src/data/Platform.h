#pragma once
// What differs between Windows and the native test build: where the program lives and how a
// file name is appended to a directory.
#include <cstdio>
#include <ctime>
#include <cstdint>
#include <string>

namespace data {

// The directory of the running executable, UTF-8, without a trailing separator.
std::string ProgramDirectory();

// The SQLite library's file name with its leading separator: "\sqlite3.dll" on Windows.
const char* SqliteLibraryFile();

// The configuration database's file name with its leading separator: "\Dorvel.db" on Windows.
const char* ConfigFile();

// The path separator: "\" on Windows.
char PathSeparator();

// True when the name holds a directory part or a drive ("C:db.sqlite", "..\x", "/tmp/x").
bool HasDirectory(const std::string& name);

// Whether a file or directory exists at the UTF-8 path.
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);

// Opens the file at the UTF-8 path as fopen does with mode ("rb", "wb"); nullptr on failure,
// with errno set.
std::FILE* OpenFile(const std::string& path, const char* mode);
// The size of an open file in bytes, past 4 GB too; 0 when the system does not say. Leaves the
// file's position where it was.
std::uint64_t FileSize(std::FILE* file);

// An absolute form of the path, resolved against the working directory.
std::string FullPath(const std::string& path);

// The calendar time of the moment in the local time zone (thread-safe, unlike std::localtime).
std::tm LocalCalendarTime(std::time_t when);
// The machine's physical memory in bytes; 0 when the system does not say.
std::uint64_t PhysicalMemoryBytes();

}  // namespace data
