// Enemy box maps of the stage's data (common/console_block.h): the box lookup of two points, then, on maps
// of at most 12 boxes (the route search is exhaustive by design and grows with the map), a route from the
// first point's box toward the second and a route away from it, each route walked and its points read.
// Input: the map's block offset, the record's point and the target point (floats), then the block.
#include <cstddef>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

constexpr s32 kRouteMapLimit = 12;

float Walk(const EnemyRecord& r) {
  float sum = 0.0f;
  const RouteNode* n = r.routeCursor;
  for (s32 i = 0; n && i < kRouteRingNodes && n->box >= 0; ++i, n = n->next)
    if (n->point) sum += n->point->x + n->point->y + n->point->z;
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const u32 mapAt = in.Word();
  Point3 from, to;
  from.x = in.Float();
  from.y = in.Float();
  from.z = in.Float();
  to.x = in.Float();
  to.y = in.Float();
  to.z = in.Float();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;
  // Every pointer word stays as the block has it: the reader refuses those that leave the image.
  static Matrix44 stack[16];
  kpInitMatrix(stack, 16, 0);
  kpUnitMatrix(nullptr);

  const auto* boxMap = static_cast<const BoxMap*>(block.At(mapAt));
  enemyBoxMapSet(boxMap);
  volatile s32 sink = enemyBoxMapFind(boxMap, &from) + enemyBoxMapFind(boxMap, &to);
  if (boxMap->count <= kRouteMapLimit) {
    static CharaRecord player;
    player.position = to;
    EnemyRecord r{};
    r.routeRing = r.routeCursor = enemyRouteRingAlloc();
    r.position = from;
    r.targetPoint = &player.position;
    r.lastTargetBox = -1;
    r.boxIndex = -1;
    r.player = &player.task;
    enemyRecordFindBox(&r);
    sink = sink + enemyRouteToTarget(&r);
    volatile float walked = Walk(r);
    sink = sink + enemyRouteEvade(&r, 1e30f);
    walked = walked + Walk(r);
    (void)walked;
    enemyRouteRingFree(r.routeRing);
  }
  (void)sink;
  enemyBoxMapSet(nullptr);
  return 0;
}
