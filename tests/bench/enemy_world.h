// The enemy benchmarks' world: the console memory mapped, the recording video started, a fresh block pool
// and task system, and the main view at a place looking along a direction, its cull cone set.
#pragma once

#include "BRANKEL/dvSystem.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/video_harness.h"

inline void benchEnemyWorld(kit::RecordingVideo& video, const Point3& at, const Vector3& towards) {
  dvMapMemory();
  video.Init();
  blockPoolInit();
  taskInit();
  ViewRecord* v = stageMainView();
  v->position = at;
  v->direction = towards;
  v->angle = 0x3000;
  viewSetCullCone(v);
}
