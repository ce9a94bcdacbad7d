// Seeds of kind 11's path: runs whose waypoint values take the vehicle through its actions.
#include <vector>

#include "SRCGAME/enemies/enemyBrainPath.h"
#include "common/fuzz_input.h"
#include "seeds/seeds.h"

namespace {

// A negative claimed writes the path's true length. Other values replace the count without
// changing the waypoints that follow, so the two can disagree. The count is cut to one byte, which
// a path of up to 255 points fits.
fuzz::Bytes PathInput(u8 options, const std::vector<PathWaypoint>& path, int claimed = -1) {
  fuzz::FuzzInputWriter w;
  w.Byte(options).Byte(static_cast<u8>(claimed < 0 ? path.size() : static_cast<size_t>(claimed)));
  for (const PathWaypoint& p : path) {
    w.Float(p.position.x).Float(p.position.y).Float(p.position.z).Float(p.speed);
    // The cast keeps the bits of a negative value: -1 is written as 0xFFFFFFFF.
    w.Word(static_cast<u32>(p.value));
  }
  return w.bytes();
}

}  // namespace

ZT_FUZZ_SEEDS(vehicle11_path) {
  out.Add("turns-and-turn-out", PathInput(1, {{{0, 0, 50}, 2.0f, 0},
                                              {{80, 0, 50}, 2.0f, 3},
                                              {{160, 0, 60}, 2.0f, 11},
                                              {{250, 0, 50}, 2.0f, 16},
                                              {{350, 0, 50}, 1.0f, 15}}));
  out.Add("skid-and-stop",
          PathInput(
              1, {{{0, 0, 50}, 3.0f, 0}, {{100, 0, 50}, 3.0f, 9}, {{200, 0, 50}, 2.0f, 13}, {{300, 0, 50}, 2.0f, 14}}));
  out.Add(
      "off-the-edge-jump",
      PathInput(
          0, {{{380, 0, 50}, 3.0f, 0}, {{480, 0, 50}, 3.0f, 12}, {{700, 0, 50}, 3.0f, 12}, {{900, 0, 50}, 3.0f, 10}}));
  // The values 17, -1 and 0x7FFFFFFF all lie outside the 0 to 16 that the other seeds use.
  out.Add("values-outside-the-table",
          PathInput(1, {{{0, 0, 50}, 2.0f, 17}, {{100, 0, 50}, 2.0f, -1}, {{200, 0, 50}, 2.0f, 0x7FFFFFFF}}));
  // Claims nine waypoints but holds two, so the input ends long before the count is used up.
  out.Add("claims-more-than-it-holds", PathInput(1, {{{0, 0, 50}, 2.0f, 0}, {{100, 0, 50}, 2.0f, 1}}, 9));
}
