// Writes placement data as the stage data brings it: command lists (ended by command 0), the seven trigger
// lists and the route list (each with its end entry), object-group lists, PlacementObject lists and the
// stage record's 0-ended tables, into the console-memory image.
#pragma once

#include <initializer_list>
#include <vector>

#include "SRCGAME/stages/placement.h"
#include "kit/collision_writer.h"

namespace kit {

// A command with up to seven parameter words (+4 onwards).
PlacementCommand Command(s32 number, std::initializer_list<s32> words = {});
// The same with a pointer word at the given offset (a referred command, a text, a cut-in record).
PlacementCommand CommandRef(s32 number, const void* pointer, s32 offset = 4);
PlacementCommand* WriteCommands(ImageArena& arena, const std::vector<PlacementCommand>& commands);

// A trigger list: the entries, then the end entry (a zero entry, or the given one).
template <class T>
T* WriteTriggers(ImageArena& arena, std::vector<T> entries, const T& end = T{}) {
  entries.push_back(end);
  return arena.PutArray(entries);
}
// The count and score lists end with a negative threshold.
PlacementCount* WriteCountList(ImageArena& arena, const std::vector<PlacementCount>& entries);
PlacementScore* WriteScoreList(ImageArena& arena, const std::vector<PlacementScore>& entries);

// A null-ended list of pointers (object groups, PlacementObject lists, collectible lists); also a stage
// record table, which ends with a 0 word.
template <class T>
T** WritePointers(ImageArena& arena, const std::vector<T*>& pointers) {
  std::vector<T*> all = pointers;
  all.push_back(nullptr);
  return arena.PutArray(all);
}

}  // namespace kit
