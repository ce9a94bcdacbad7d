// What the loader's target and its seeds share: the script an input names out of the built-in load lists
// and the files those lists read, in the order the input gives their contents.
//
// Input layout: the pair count byte (1 to 3), a kind byte and an index byte per pair (taken modulo the
// kinds and the kind's list count; lists without rows or with sound banks, whose reads go to the sound
// driver, are passed over), then one part (common/fuzz_input.h) per file the script's lists name, each
// file once in the order the lists name them.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "SRCGAME/framework/loader.h"

namespace fuzz {

struct LoadScriptFiles {
  std::vector<LoadScriptPair> script;      // ended by the end pair
  std::vector<std::pair<s32, s32>> files;  // (archive row, file), each once
};

inline bool LoadListTaken(const LoadFileEntry* list) {
  if (!list || list->archive == kArchiveListEnd) return false;
  for (const LoadFileEntry* e = list; e->archive != kArchiveListEnd; ++e)
    if (e->type == kLoadSoundBank || e->type == kLoadSoundBankSlot || e->archive < 0 || e->archive >= kArchiveCount)
      return false;
  return true;
}

inline LoadScriptFiles MakeLoadScript(const std::vector<std::pair<u8, u8>>& pairs) {
  LoadScriptFiles out;
  for (const auto& [kindByte, indexByte] : pairs) {
    const s32 kind = kindByte % kLoadKindCount;
    const s32 lists = loadKindListCount(kind);
    if (lists <= 0) continue;
    const s32 index = indexByte % lists;
    const LoadFileEntry* list = loadFileList(kind, index);
    if (!LoadListTaken(list)) continue;
    out.script.push_back({kind, index});
    for (const LoadFileEntry* e = list; e->archive != kArchiveListEnd; ++e) {
      const std::pair<s32, s32> file{e->archive, e->file};
      if (std::find(out.files.begin(), out.files.end(), file) == out.files.end()) out.files.push_back(file);
    }
  }
  out.script.push_back({kLoadKindEnd, 0});
  return out;
}

}  // namespace fuzz
