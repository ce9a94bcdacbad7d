// Load scripts and file-entry lists for the loader's tests: kit-made tables installed in place of a load
// kind's built-in lists, scripts of (kind, index) pairs, and the archives the lists name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SRCGAME/framework/loader.h"
#include "kit/temp_dir.h"

namespace kit {

// A load kind's table made by the test: each list gets its end row, a missing list (null) stays null.
// Installed for the kind while the object lives.
class KitLoadKind {
 public:
  struct ListRows {
    bool present = true;
    std::vector<LoadFileEntry> entries;
  };
  KitLoadKind(int32_t kind, std::vector<ListRows> lists);
  ~KitLoadKind();
  KitLoadKind(const KitLoadKind&) = delete;
  KitLoadKind& operator=(const KitLoadKind&) = delete;
  LoadFileEntry* List(int32_t index) { return pointers_[index]; }

 private:
  int32_t kind_;
  std::vector<std::unique_ptr<std::vector<LoadFileEntry>>> lists_;
  std::vector<LoadFileEntry*> pointers_;
};

KitLoadKind::ListRows MissingList();

LoadFileEntry FileEntry(int32_t archive, int32_t file, uint32_t destination, int32_t type, int32_t groupKind = 0,
                        void* textures = nullptr, int32_t tag = 0, int32_t parameter = 0);

// A script: the pairs, then the end pair (34, 0) unless end is false.
std::vector<LoadScriptPair> Script(const std::vector<LoadScriptPair>& pairs, bool end = true);
inline int32_t ScriptArgument(const std::vector<LoadScriptPair>& script) {
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(script.data()));
}

// Writes <folder>/<name of the row in the language's table> as an AFS archive of these files.
std::string WriteRowArchive(const TempDir& dir, int32_t row, const std::vector<std::vector<uint8_t>>& files,
                            int32_t language = 1, const std::string& folder = "DATA/");

// How many files the program's load lists name in the archive of the row (the highest file named, plus one;
// 1 for a row no list names).
int32_t LoadListFileCount(int32_t row);

// For every registered row of the language's table an archive holding every file the program's load lists
// name (each a few zero bytes, which every entry type reads without effect), so that every load script
// finds its files. Answers the archive names written.
std::vector<std::string> WriteLoadListArchives(const TempDir& dir, int32_t language = 1,
                                               const std::string& folder = "DATA/");

}  // namespace kit
