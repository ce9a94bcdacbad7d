// The stage record's object-swap lists as the stage data hold them (common/console_block.h): the table of
// one list per section (63, 114 or 46 by stage data set), each a null-ended list of placement records,
// searched for the last record near each of a few points as the graffiti spots do.
// Input: the stage data set byte (0 to 2), the block offset of the table, a point (floats), then the block.
#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/objKnockAway.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {
void Nothing(TaskRecord*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const u8 set = in.Byte();
  const u32 tableAt = in.Word();
  Point3 p;
  p.x = in.Float();
  p.y = in.Float();
  p.z = in.Float();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;
  fuzz::FreshTasks();
  SceneRecord* scene = ImagePtr<SceneRecord>(kSceneListAddress);
  StageRecord* stage = ImagePtr<StageRecord>(kMissionSetAddress);
  std::memset(scene, 0, sizeof *scene);
  std::memset(stage, 0, sizeof *stage);
  scene->stage = set % 3;
  stage->areaTableB = block.At(tableAt);
  taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdModuleObjects, 0);
  volatile float sum = 0.0f;
  const Point3 points[3] = {p, {0.0f, 0.0f, 0.0f}, {p.x + 15.0f, p.y, p.z - 15.0f}};
  for (const Point3& q : points)
    if (const PlacementObject* r = stageSwapEntryFind(&q)) sum = sum + r->position.x;
  taskDestroyAll();
  blockPoolFree();
  std::memset(scene, 0, sizeof *scene);
  std::memset(stage, 0, sizeof *stage);
  return 0;
}
