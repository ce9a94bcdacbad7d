// The route guide's loaded route: the route's lists placed at a fixed place of the image as the stage
// data's load leaves them (their pointers image addresses, or anything else), the route record at an
// offset into them, then the guide set to it and run for a few frames of a player who walks four places
// with a target offered each frame, with a search from every point, the markers drawn each frame (the
// route's model is left out: a node tree the model drawer's targets cover).
// Input: the record's offset (a word), four player places (three floats each), then the route's bytes.
#include <algorithm>
#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/services.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/routeGuide.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

constexpr u32 kRouteAddress = 0x20F00000u;
constexpr size_t kMost = 1u << 16;

void Noop(TaskRecord*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const u32 offset = in.Word();
  Point3 places[4];
  for (Point3& p : places) p = {in.Float(), in.Float(), in.Float()};
  fuzz::Bytes route = in.Rest();
  if (route.size() > kMost) route.resize(kMost);
  static size_t last = 0;
  u8* at = ImagePtr(kRouteAddress);
  std::memset(at, 0, std::max(last, route.size()));
  if (!route.empty()) std::memcpy(at, route.data(), route.size());
  last = route.size();

  blockPoolInit();
  taskInit();
  kpResetMatrixStack();
  auto* player = reinterpret_cast<CharaRecord*>(
      taskCreate(nullptr, Noop, nullptr, nullptr, nullptr, sizeof(CharaRecord), kTaskIdPlayer, 0));
  if (player && routeGuideStart(nullptr)) {
    routeGuidePathPosition = -1;
    const auto* record = reinterpret_cast<const RouteRecord*>(at + (offset % kMost));
    routeGuideSetRoute(record);
    // The route's model is a node tree for the model drawer (its own targets read those).
    if (routeGuideTask) routeGuideTask->model = nullptr;
    for (const Point3& p : places) {
      player->position = p;
      routeGuideReportTarget(1, 2, 1.0f);
      taskExecFrame();
      taskDisplayFrame();
    }
    if (RouteGuideTask* g = routeGuideTask)
      for (s32 i = 0; i < g->pointCount; ++i) routeGuideSearch(g, i);
    routeGuideSetRoute(nullptr);
  }
  taskDestroyAll();
  blockPoolFree();
  serviceForgetReports();
  return 0;
}
