// Seeds of the enemies' loaded records: box maps from the kit's enemy writer, written into the image and
// taken as console blocks.
#include <cmath>
#include <cstring>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/enemies/enemyBrainB.h"
#include "common/console_block.h"
#include "common/fuzz_support.h"
#include "kit/enemy_writer.h"
#include "seeds/seeds.h"

namespace {

constexpr u32 kMapAt = 0x20400000;

// Adds up the header, the boxes, each box's links and the matrix if there is one. It must agree
// with what WriteEnemyBoxMap lays out, or the block is cut short or takes in other bytes.
size_t MapBytes(const std::vector<kit::EnemyBoxSpec>& boxes, bool matrix) {
  size_t n = sizeof(BoxMap) + sizeof(EnemyBox) * boxes.size();
  for (const kit::EnemyBoxSpec& b : boxes) n += sizeof(EnemyBoxLink) * b.links.size();
  return n + (matrix ? sizeof(Matrix44) : 0);
}

// Writes the map into the image and copies it out behind a zero word and the two points. A null
// matrix leaves the matrix out of the size as well.
fuzz::Bytes Input(const std::vector<kit::EnemyBoxSpec>& boxes, const Matrix44* matrix, const Point3& from,
                  const Point3& to) {
  const BoxMap* map = kit::WriteEnemyBoxMap(kMapAt, boxes, matrix);
  fuzz::FuzzInputWriter w;
  w.Word(0).Float(from.x).Float(from.y).Float(from.z).Float(to.x).Float(to.y).Float(to.z);
  return w.Rest(fuzz::ConsoleBlockOf(map, MapBytes(boxes, matrix != nullptr))).bytes();
}

}  // namespace

ZT_FUZZ_SEEDS(enemy_box_map) {
  fuzz::MapImage();
  const std::vector<kit::EnemyBoxSpec> row = kit::EnemyBoxGrid(4, 1, 10.0f);
  // With boxes 10 wide, x = 5 is in the first and x = 25 in the third, two steps along the row.
  out.Add("row-two-hops", Input(row, nullptr, {5, 0, 5}, {25, 0, 5}));
  out.Add("row-same-box", Input(row, nullptr, {5, 0, 5}, {6, 0, 6}));
  const std::vector<kit::EnemyBoxSpec> grid = kit::EnemyBoxGrid(3, 3, 10.0f);
  out.Add("grid-corner-to-corner", Input(grid, nullptr, {5, 0, 5}, {25, 0, 25}));
  Matrix44 m;
  kpUnitMatrix(&m);
  // The matrix moves x by -100, so 105 and 135 become 5 and 35, the first and last boxes of the
  // row.
  kpTranslate(&m, -100.0f, 0.0f, 0.0f);
  out.Add("row-with-matrix", Input(row, &m, {105, 0, 5}, {135, 0, 5}));
  // A copy, so row keeps its links. Box 1 now leads back to box 0 and to a box 99 that a row of
  // four does not have, which leaves no way on to x = 35.
  std::vector<kit::EnemyBoxSpec> dead = row;
  dead[1].links = {{0, {10, 0, 5}}, {99, {0, 0, 0}}};
  out.Add("dead-end-and-bad-link", Input(dead, nullptr, {5, 0, 5}, {35, 0, 5}));
}

namespace {

// The point count comes first and the points go last as raw records, so the input follows the
// memory layout of BrainBPoint.
fuzz::Bytes LoopInput(const std::vector<BrainBPoint>& loop, const Point3& player, const Vector3& move, u8 options) {
  fuzz::FuzzInputWriter w;
  w.Word(static_cast<u32>(loop.size())).Float(player.x).Float(player.y).Float(player.z);
  w.Float(move.x).Float(move.y).Float(move.z).Byte(options);
  fuzz::Bytes bytes(loop.size() * sizeof(BrainBPoint));
  std::memcpy(bytes.data(), loop.data(), bytes.size());
  return w.Rest(bytes).bytes();
}

// Six points on a circle of radius 100 at height 50, with the given flags.
std::vector<BrainBPoint> Circle(const std::vector<u16>& flags) {
  std::vector<BrainBPoint> out;
  // Point 1 stands at 60 degrees, about (50, 50, 86.6). On a hexagon the side equals the radius,
  // hence the length of 100. Points beyond the end of flags get 0, so an empty list gives a plain
  // circle.
  for (int i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) * 3.14159265f / 3.0f;
    out.push_back({{100.0f * std::cos(a), 50.0f, 100.0f * std::sin(a)},
                   2.0f,
                   100.0f,
                   i < static_cast<int>(flags.size()) ? flags[i] : u16{0},
                   0});
  }
  return out;
}

}  // namespace

ZT_FUZZ_SEEDS(brain_b_loop) {
  out.Add("circle-player-far", LoopInput(Circle({}), {0, 50, 3000}, {0, 0, 0}, 0));
  // The player is about 85 from the centre in x and z, just inside the circle of 100, and moves
  // along x.
  out.Add("circle-player-near-coming", LoopInput(Circle({}), {60, 50, 60}, {1, 0, 0}, 0));
  // The flags go by point index: 1 lands, 2 is forced, 3 has the alarm and 5 is disabled, while 0
  // and 4 stay plain.
  out.Add("landing-and-forced",
          LoopInput(Circle({0, kBrainBPointLanding, kBrainBPointForced, kBrainBPointAlarm, 0, kBrainBPointDisabled}),
                    {0, 0, 3000}, {0, 0, 0}, 0));
  out.Add("retire-leave", LoopInput(Circle({}), {0, 50, 3000}, {0, 0, 0}, 1));
  out.Add("retire-finish", LoopInput(Circle({}), {0, 50, 3000}, {0, 0, 0}, 3));
}

namespace {

// Without a spec the file is built from the kit's defaults, so the first three seeds differ in
// their options byte alone.
fuzz::Bytes Kind22Input(u8 options, const kit::Kind22DataSpec& spec = {}) {
  fuzz::FuzzInputWriter w;
  w.Byte(options);
  return w.Rest(kit::Kind22DataFile(spec)).bytes();
}

}  // namespace

ZT_FUZZ_SEEDS(kind22_data) {
  out.Add("skater-far", Kind22Input(0));
  out.Add("skater-at-the-body", Kind22Input(1));
  out.Add("retired-before-showing", Kind22Input(2));
  kit::Kind22DataSpec single;
  // One frame in each of the five body motions and in the burst, so the first frame is also the
  // last.
  single.bodyFrames = {1, 1, 1, 1, 1};
  single.burstFrames = 1;
  out.Add("one-frame-motions", Kind22Input(1, single));
}
