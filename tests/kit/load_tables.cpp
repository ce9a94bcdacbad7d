/*
 * Supplies the loader's tests with tables and with archives to match them. KitLoadKind installs
 * lists for a kind in its constructor and withdraws them in its destructor. The archive writers
 * read the lists in force at the time of the call, so a test's own tables must be installed first
 * if their files are to be counted.
 */
#include "kit/load_tables.h"

#include <algorithm>
#include <map>

#include "kit/afs_writer.h"

namespace kit {

KitLoadKind::KitLoadKind(int32_t kind, std::vector<ListRows> lists) : kind_(kind) {
  for (ListRows& rows : lists) {
    if (!rows.present) {
      // A missing list still takes a place in both vectors, so later lists keep their index.
      lists_.push_back(nullptr);
      pointers_.push_back(nullptr);
      continue;
    }
    auto list = std::make_unique<std::vector<LoadFileEntry>>(std::move(rows.entries));
    list->push_back(LoadFileEntry{kArchiveListEnd, 0, 0, nullptr, 0, 0, 0, 0});
    // Taken after the end row is added, because that push may move the rows. The vector itself
    // sits on the heap, so growth of lists_ leaves the pointer valid.
    pointers_.push_back(list->data());
    lists_.push_back(std::move(list));
  }
  loadKindTableSet(kind_, pointers_.data(), static_cast<int32_t>(pointers_.size()));
}

KitLoadKind::~KitLoadKind() { loadKindTableSet(kind_, nullptr, 0); }

KitLoadKind::ListRows MissingList() { return KitLoadKind::ListRows{false, {}}; }

LoadFileEntry FileEntry(int32_t archive, int32_t file, uint32_t destination, int32_t type, int32_t groupKind,
                        void* textures, int32_t tag, int32_t parameter) {
  return LoadFileEntry{archive, file, static_cast<int32_t>(destination), textures, groupKind, type, tag, parameter};
}

std::vector<LoadScriptPair> Script(const std::vector<LoadScriptPair>& pairs, bool end) {
  std::vector<LoadScriptPair> script = pairs;
  if (end) script.push_back({kLoadKindEnd, 0});
  return script;
}

std::string WriteRowArchive(const TempDir& dir, int32_t row, const std::vector<std::vector<uint8_t>>& files,
                            int32_t language, const std::string& folder) {
  const ArchiveTableRow* table = archiveTable(language);
  return dir.Write(folder + table[row].file, BuildAfs(files).bytes);
}

namespace {
std::map<int32_t, int32_t> FilesNamed() {
  std::map<int32_t, int32_t> files;  // row -> highest file named
  auto note = [&](const LoadFileEntry* list) {
    for (const LoadFileEntry* e = list; e && e->archive != kArchiveListEnd; ++e)
      if (e->archive >= 0 && e->archive < kArchiveCount) files[e->archive] = std::max(files[e->archive], e->file);
  };
  for (int32_t kind = 0; kind < kLoadKindCount; ++kind)
    for (int32_t i = 0; i < loadKindListCount(kind); ++i) note(loadFileList(kind, i));
  note(loadSoundBankAltList());
  return files;
}
}  // namespace

int32_t LoadListFileCount(int32_t row) {
  const std::map<int32_t, int32_t> files = FilesNamed();
  const auto it = files.find(row);
  // Files count from 0: a highest number of 6 means 7 files.
  return it == files.end() ? 1 : it->second + 1;
}

std::vector<std::string> WriteLoadListArchives(const TempDir& dir, int32_t language, const std::string& folder) {
  const std::map<int32_t, int32_t> files = FilesNamed();
  const ArchiveTableRow* table = archiveTable(language);
  std::vector<std::string> written;
  for (int32_t row = 0; row < kArchiveCount; ++row) {
    // Rows without a folder get no archive and do not appear in the answer.
    if (!table[row].folder) continue;
    const auto it = files.find(row);
    const int32_t count = it == files.end() ? 1 : it->second + 1;
    dir.Write(folder + table[row].file,
              BuildAfs(std::vector<std::vector<uint8_t>>(count, std::vector<uint8_t>(32, 0)), 2048).bytes);
    written.push_back(table[row].file);
  }
  return written;
}

}  // namespace kit
