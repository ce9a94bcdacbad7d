// A stand-in for the session while the stage play is not there: the console-memory image, the task
// system, the stages installed, the scene and stage records written into the image and selected, the
// session task 25 and the object root 26 as plain tasks, a stand-in player (task 106, the character
// record's layout) that the test moves, a stand-in camera (task 1) that sets the view and the camera-zone
// point, the area task 98, and every stage-play and enemy hook entry of the stages as a recording fake.
// Frame() runs both task passes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "HOST/base/report.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/areas/area6.h"
#include "kit/collision_writer.h"

namespace kit {

struct RigCall {
  std::string name;
  std::vector<intptr_t> args;
};

class StageRig {
 public:
  StageRig();
  ~StageRig();
  StageRig(const StageRig&) = delete;
  StageRig& operator=(const StageRig&) = delete;

  // The current scene and stage records (record 0 of each list) and module 6's stage model record.
  SceneRecord& Scene();
  StageRecord& Stage();
  StageModelRecord& Model();

  // Tasks 25 and (unless told not to) 26, the stand-in player and camera, then for modules 0 to 2 the area
  // data slots of the start section, and the area task for the module (none for a negative module).
  // Answers the area task.
  TaskRecord* Start(s32 module, bool objectRoot = true);
  // Creates only the area task again (for a replay under the same session).
  TaskRecord* StartArea(s32 module);
  // Both task passes, n times.
  void Frame(s32 n = 1);
  TaskRecord* Area();

  // Where the stand-in player stands; the player task copies it every frame.
  Point3 player{};

  // Every call of a faked hook entry, in order; Calls(name) only those of one entry.
  static std::vector<RigCall>& Calls();
  static std::vector<RigCall> Calls(const std::string& name);
  static void ClearCalls();
  // The enemy groups the fake enemyGroupCreate made (plain tasks under the parent), their done bits and
  // spray targets. NoGroups makes enemyGroupCreate answer null.
  static std::map<TaskRecord*, u16>& GroupBits();
  static SprayTarget& GroupTarget(TaskRecord* group);
  static bool& NoGroups();
  // The fake session score, route guide state word and route guide target (id, value, mark).
  static s32& Score();
  static s32& RouteState();
  static s32 (&RouteTarget())[3];

  std::vector<std::string> asserts;
  std::vector<std::string> unimplemented;
  ImageArena arena;

 private:
  host::ReportSink previous_;
};

// Fills the stages' stage-play and enemy hook entries with the recording fakes (StageRig does it).
void InstallStageRigFakes();

// The image mapped and the layers the stages stand on put back to their start: the block pool, the task
// system, the matrix stack, the characters' and the stages' hook tables, camera zones, area types, the
// warp-gate frame and the remembered reports. False when the image cannot be mapped.
bool StageLayersReset();
// Their end: every task destroyed, the block pool freed, both hook tables reset, the image unmapped.
void StageLayersEnd();

}  // namespace kit
