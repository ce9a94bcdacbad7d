// The lasher's jump spots as the stage's placement data holds them (common/console_block.h): the list is
// walked from the block's start for the first spot in reach of the lasher, and a jump to the spot's last
// landing point is planned and flown for a while.
// Input: the lasher's position (three floats), then the block holding the list.
#include "SRCGAME/enemies/enemyKind21.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  EnemyRecord record{};
  record.position.x = in.Float();
  record.position.y = in.Float();
  record.position.z = in.Float();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;
  EnemyLasher lasher{};
  lasher.record = &record;
  lasher.params = &kLasherParams;
  enemyJumpSpots = block.data();
  if (enemyKind21JumpSpotFind(&lasher)) {
    enemyKind21JumpPlan(&lasher);
    lasher.leadPoint = record.position;
    for (int i = 0; i < 200; ++i) enemyKind21JumpStep(&lasher);
  }
  enemyJumpSpots = nullptr;
  return 0;
}
