// Seeds of the armed vehicles' loop: runs that drive the loop, jump, shoot, fire missiles and crash.
#include <vector>

#include "SRCGAME/enemies/enemyArmedVehicles.h"
#include "common/fuzz_input.h"
#include "seeds/seeds.h"

namespace {

struct Point {
  Point3 at;
  float speed;
  float length;
  u16 flags;
};

// Writes the options, the point count and then the points. A claimed of 0 or more replaces the
// true count, so the header can disagree with the points that follow; the count is cut to one
// byte.
fuzz::Bytes LoopInput(u8 options, const std::vector<Point>& loop, int claimed = -1) {
  fuzz::FuzzInputWriter w;
  w.Byte(options).Byte(static_cast<u8>(claimed < 0 ? loop.size() : static_cast<size_t>(claimed)));
  for (const Point& p : loop) {
    w.Float(p.at.x).Float(p.at.y).Float(p.at.z).Float(p.speed).Float(p.length);
    // The flags go low byte first, and two zero bytes fill their word.
    w.Byte(static_cast<u8>(p.flags & 0xFF)).Byte(static_cast<u8>(p.flags >> 8)).Byte(0).Byte(0);
  }
  return w.bytes();
}

// Each length is the distance to the next point, and the last one closes the loop: 200 along x,
// 150 along z, 200 back and 150 to the start.
const std::vector<Point> kSquare = {{{0, 0, 0}, 2.0f, 200.0f, kPointShoot | kPointMissiles},
                                    {{200, 0, 0}, 2.0f, 150.0f, kPointShoot | kPointMissiles},
                                    {{200, 0, -150}, 2.0f, 200.0f, kPointJump},
                                    {{0, 0, -150}, 2.0f, 150.0f, kPointShoot}};

}  // namespace

ZT_FUZZ_SEEDS(armed_path) {
  out.Add("kind13-drives-and-fires", LoopInput(4, kSquare));
  out.Add("kind15-locked-guide", LoopInput(1 | 4 | 16, kSquare));
  out.Add("kind32-above", LoopInput(2 | 4, kSquare));
  out.Add("painted-to-the-exit", LoopInput(4 | 8, {{{0, 0, 0}, 2.0f, 200.0f, 0},
                                                   {{200, 0, 0}, 2.0f, 117.0f, 0},
                                                   {{300, 0, -60}, 2.0f, 117.0f, kPointExit},
                                                   {{200, 0, -150}, 2.0f, 200.0f, 0},
                                                   {{0, 0, -150}, 2.0f, 117.0f, kPointSkipped},
                                                   {{-100, 0, -60}, 2.0f, 117.0f, kPointExit}}));
  // The single point is its own successor, hence the length of 0.
  out.Add("one-point", LoopInput(4, {{{0, 0, 0}, 2.0f, 0.0f, 0}}));
  // The header says 200 points while four follow.
  out.Add("claims-more-than-it-holds", LoopInput(4, kSquare, 200));
  // Both points carry a flag, one kPointSkipped and the other kPointExit, so no plain point is
  // left in the loop.
  out.Add("all-skipped",
          LoopInput(4, {{{0, 0, 0}, 2.0f, 10.0f, kPointSkipped}, {{10, 0, 0}, 2.0f, 10.0f, kPointExit}}));
}
