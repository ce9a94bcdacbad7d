// Files and folders for paths written the Windows way: '\' and '/' both separate, and every part of a
// path is matched case-insensitively (data copied from a Windows install keeps its mixed case).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace host {

// The host path for a path of the program: separators turned to '/', and each existing part replaced by
// the entry of its folder that matches it case-insensitively (an exact match wins). Parts that do not
// exist are kept as written, so a new file can be created there.
std::string ResolvePath(const std::string& path);

// A path of the program as a person on this system writes it, for messages and reports: absolute, with '/'
// separators and the existing parts as they are spelled on disk. The program's own paths keep their '\'
// form.
std::string DisplayPath(const std::string& path);

// fopen over ResolvePath.
FILE* OpenFile(const std::string& path, const char* mode);
bool FileExists(const std::string& path);
bool IsFolder(const std::string& path);
// Creates one folder; true when it exists afterwards.
bool MakeFolder(const std::string& path);
// Creates a folder and every missing parent.
bool MakeFolders(const std::string& path);
bool RemoveFile(const std::string& path);
// Replaces to with from in one step (the way every saved file is written: temporary name, then rename).
bool RenameFile(const std::string& from, const std::string& to);
// Writes the whole buffer under a temporary name beside path, then renames it over path.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);
// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* out);
// The process's current folder ("" when it cannot be read).
std::string CurrentFolder();
// Names of the entries of a folder (not "." or ".."), sorted.
std::vector<std::string> ListFolder(const std::string& path);

// The user-data folder: $XDG_DATA_HOME/zubtok, or ~/.local/share/zubtok; created on demand.
// Returns "" when it cannot be created.
std::string UserDataFolder();

}  // namespace host
