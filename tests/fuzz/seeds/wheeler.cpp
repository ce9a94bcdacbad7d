// Seeds of the wheeled launchers' placements: kind-30 entries and kind-10 circuits written into the image
// and taken as console blocks.
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyBrainCircuit.h"
#include "SRCGAME/enemies/enemyKind10.h"
#include "common/console_block.h"
#include "common/fuzz_support.h"
#include "seeds/seeds.h"

namespace {

constexpr u32 kPlacementAt = 0x20400000;

// The count is written apart from the size of the data, so a seed can announce more entries than
// its block holds.
fuzz::Bytes Input(u8 options, s32 count, const Point3& player, const Point3& move, const void* data, size_t bytes) {
  fuzz::FuzzInputWriter w;
  w.Byte(options).Word(static_cast<u32>(count));
  w.Float(player.x).Float(player.y).Float(player.z).Float(move.x).Float(move.y).Float(move.z);
  return w.Rest(fuzz::ConsoleBlockOf(data, bytes)).bytes();
}

// Only the written entries go into the block, whatever count says. Entry i stands at (20i, 0,
// 10i), turned by 0x2000 * i.
fuzz::Bytes Standing(s32 count, s32 written, const Point3& player) {
  auto* e = ImagePtr<WheelerPlacementEntry>(kPlacementAt);
  for (s32 i = 0; i < written; ++i) e[i] = WheelerPlacementEntry{{20.0f * i, 0.0f, 10.0f * i}, {0, 0x2000 * i, 0}};
  return Input(1, count, player, {0.5f, 0.0f, 0.0f}, e, sizeof(WheelerPlacementEntry) * written);
}

// Six waypoints form a 200 by 100 ring. The member number goes into each waypoint and into the
// high four bits of the options byte, 3 giving 0x30, so it must stay below 16.
fuzz::Bytes Circuit(s32 members, s32 count, const Point3& player) {
  auto* w = ImagePtr<CircuitWaypoint>(kPlacementAt);
  const Point3 pts[6] = {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {200, 0, 100}, {100, 0, 100}, {0, 0, 100}};
  for (s32 i = 0; i < 6; ++i) w[i] = CircuitWaypoint{pts[i], 1.0f, 100.0f, 0, 0, static_cast<u16>(members)};
  return Input(static_cast<u8>(members << 4), count, player, {0.0f, 0.0f, -0.5f}, w, sizeof(CircuitWaypoint) * 6);
}

}  // namespace

ZT_FUZZ_SEEDS(wheeler_placement) {
  // The image must be mapped before the helpers run, as they write their records straight into it.
  fuzz::MapImage();
  out.Add("standing-three-near", Standing(4, 4, {30, 0, 120}));
  out.Add("standing-count-past-the-entries", Standing(40, 3, {0, 0, 200}));
  out.Add("standing-one", Standing(1, 1, {0, 0, 50}));
  out.Add("circuit-three-near", Circuit(3, 6, {100, 0, 150}));
  out.Add("circuit-six-members", Circuit(6, 6, {100, 0, 150}));
  // Announces 90 over a ring of six waypoints.
  out.Add("circuit-count-past-the-ring", Circuit(2, 90, {0, 0, 0}));
}
