/*
 * Builds placement commands and puts command, count and score lists into the arena, each closed by
 * its end entry.
 */
#include "kit/placement_writer.h"

namespace kit {

PlacementCommand Command(s32 number, std::initializer_list<s32> words) {
  PlacementCommand c{};
  c.number = number;
  // Words past the seventh are dropped, and those not given stay 0.
  s32 k = 0;
  for (s32 w : words)
    if (k < 7) c.at[k++].i = w;
  return c;
}

PlacementCommand CommandRef(s32 number, const void* pointer, s32 offset) {
  PlacementCommand c{};
  c.number = number;
  // Only the pointer is stored, so its target must outlive the command's use.
  c.word(offset).p = const_cast<void*>(pointer);
  return c;
}

PlacementCommand* WriteCommands(ImageArena& arena, const std::vector<PlacementCommand>& commands) {
  std::vector<PlacementCommand> all = commands;
  // Works on a copy, so the caller's list gains no end command.
  all.push_back(PlacementCommand{});
  return arena.PutArray(all);
}

PlacementCount* WriteCountList(ImageArena& arena, const std::vector<PlacementCount>& entries) {
  return WriteTriggers(arena, entries, PlacementCount{-1, 0, nullptr});
}

PlacementScore* WriteScoreList(ImageArena& arena, const std::vector<PlacementScore>& entries) {
  return WriteTriggers(arena, entries, PlacementScore{-1, nullptr});
}

}  // namespace kit
