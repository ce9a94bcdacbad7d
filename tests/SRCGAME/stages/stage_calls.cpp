#include "stage_calls.h"

#include <map>

#include "KAPPO/kpRender.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/stageObject.h"
#include "kit/stage_rig.h"

struct ObjectNode;
struct StageCollisionGrid;
struct SkaterSegment;
struct SoundEffectTaskRecord;
struct MotionRecord;

namespace stagetest {
// Built on first use and shared by all callers, so a value one test sets stays in force until
// something sets it back.
Answers& Answer() {
  static Answers answers;
  return answers;
}
}  // namespace stagetest

namespace {
// Read afresh on each call, so flipping the flag takes effect at the next wrapped call. A volume
// made while faking is handed to the real sphere test if the flag is cleared during its life.
bool Fake() { return stagetest::Answer().fake; }
template <class... A>
void Record(const char* name, A... args) {
  // Pointers and integers alike are flattened to intptr_t, so a test compares addresses and not
  // what they point at. A float would lose its fraction here, which is why area4MoverCreate scales
  // its floats first.
  kit::StageRig::Calls().push_back({name, {(intptr_t)(args)...}});
}
}  // namespace

extern "C" {
// These names follow the GNU linker's --wrap scheme: __real_ or __wrap_ followed by the mangled
// symbol. extern "C" stops the compiler from mangling them a second time. The symbol is spelled by
// hand, so a change to a wrapped function's parameter types changes its mangled name, and both the
// __real_ and __wrap_ spellings must follow.
u32 __real__Z14kpSetBackColorj(u32 argb);
void __real__Z17collisionSetStageP18StageCollisionGridi(StageCollisionGrid* grid, s32 owner);
void __real__Z19kpCnkEasyDrawObjectP10ObjectNode(ObjectNode* node);
void __real__Z16drawObjectCulledP10ObjectNodei(ObjectNode* node, s32 limit);
void __real__Z22drawObjectCulledScaledP10ObjectNodei(ObjectNode* node, s32 limit);
void __real__Z18kpCnkModDrawObjectP10ObjectNode(ObjectNode* node);
TaskRecord* __real__Z25triggerVolumeCreateScaledP10TaskRecordP15ScaledPlacement(TaskRecord* parent,
                                                                                ScaledPlacement* record);
s32 __real__Z23triggerVolumeSphereTestPK15ScaledPlacementS1_(const ScaledPlacement* volume,
                                                             const ScaledPlacement* other);
TaskRecord* __real__Z19objKnockAway3CreateP10TaskRecordP15ScaledPlacementi(TaskRecord* parent, ScaledPlacement* record,
                                                                           s32 cue);
SoundEffectTaskRecord* __real__Z15soundPlayEffectiP10TaskRecordiiii(s32 type, TaskRecord* parent, s32 unused, s32 kind,
                                                                    s32 number, s32 value);
TaskRecord* __real__Z18charaSpawnScriptedP10TaskRecordP13SkaterSegmentiPi(TaskRecord*, SkaterSegment*, s32, s32*);
TaskRecord* __real__Z19charaSpawnScriptedBP10TaskRecordP13SkaterSegmentiPi(TaskRecord*, SkaterSegment*, s32, s32*);
void __real__Z16area4MoverCreateiff(s32 slot, float frame, float speed);
void __real__Z19objMotionActorStartP10TaskRecord(TaskRecord* actor);
TaskRecord* __real__Z16waitObjectCreateP10TaskRecordPKPvi(TaskRecord* parent, void* const* list, s32 max);
s32 __real__Z17graffitiSpotInUseii(s32 area, s32 spot);
s32 __real__Z17graffitiSpotsDonev();
s32 __real__Z21graffitiSpotsAreaDonei(s32 area);
void __real__Z13areaGroupDropPK6Point3i(const Point3* p, s32 value);
void __real__Z16collectGroupDropPK6Point3i(const Point3* p, s32 value);
s32 __real__Z19kpCnkEasyDrawMotionP10ObjectNodePK12MotionRecordf(ObjectNode* node, const MotionRecord* motion, float f);
void __real__Z22drawObjectCulledSimpleP10ObjectNodei(ObjectNode* node, s32 limit);
void __wrap__Z22drawObjectCulledSimpleP10ObjectNodei(ObjectNode* node, s32 limit) {
  // The 3D control word is read before the real drawer runs, so the entry holds the state the
  // caller had set up.
  Record("drawObjectCulledSimple", node, limit, kpGet3DControl());
  if (!Fake()) __real__Z22drawObjectCulledSimpleP10ObjectNodei(node, limit);
}
void __real__Z12areaGroupOffi(s32 area);
void __real__Z11areaGroupOni(s32 area);
void __real__Z15collectGroupOffi(s32 area);
void __real__Z14collectGroupOni(s32 area);
void __real__Z13tokenGroupOffi(s32 area);
void __real__Z12tokenGroupOni(s32 area);
void __real__Z13spawnGroupOffP10TaskRecordi(TaskRecord* task, s32 area);
void __real__Z12spawnGroupOnP10TaskRecordi(TaskRecord* task, s32 area);

// The keyed-motion drawer records the tree, the motion and what the real drawer answered (1: drawn; 0 while
// faking).
s32 __wrap__Z19kpCnkEasyDrawMotionP10ObjectNodePK12MotionRecordf(ObjectNode* node, const MotionRecord* motion,
                                                                 float f) {
  // The real drawer runs first because its answer is part of the entry. Any wrapped call made
  // inside it is therefore listed before this one, the reverse of the wrappers that record first.
  const s32 answer = Fake() ? 0 : __real__Z19kpCnkEasyDrawMotionP10ObjectNodePK12MotionRecordf(node, motion, f);
  Record("kpCnkEasyDrawMotion", node, motion, answer);
  return answer;
}
// The group modules' off and on calls record their area (always the real call too).
void __wrap__Z12areaGroupOffi(s32 area) {
  // Recording comes before the real call, so wrapped calls made from inside it appear later in the
  // list.
  Record("areaGroupOff", area);
  __real__Z12areaGroupOffi(area);
}
void __wrap__Z11areaGroupOni(s32 area) {
  Record("areaGroupOn", area);
  __real__Z11areaGroupOni(area);
}
void __wrap__Z15collectGroupOffi(s32 area) {
  Record("collectGroupOff", area);
  __real__Z15collectGroupOffi(area);
}
void __wrap__Z14collectGroupOni(s32 area) {
  Record("collectGroupOn", area);
  __real__Z14collectGroupOni(area);
}
void __wrap__Z13tokenGroupOffi(s32 area) {
  Record("tokenGroupOff", area);
  __real__Z13tokenGroupOffi(area);
}
void __wrap__Z12tokenGroupOni(s32 area) {
  Record("tokenGroupOn", area);
  __real__Z12tokenGroupOni(area);
}
void __wrap__Z13spawnGroupOffP10TaskRecordi(TaskRecord* task, s32 area) {
  Record("spawnGroupOff", task, area);
  __real__Z13spawnGroupOffP10TaskRecordi(task, area);
}
void __wrap__Z12spawnGroupOnP10TaskRecordi(TaskRecord* task, s32 area) {
  Record("spawnGroupOn", task, area);
  __real__Z12spawnGroupOnP10TaskRecordi(task, area);
}

u32 __wrap__Z14kpSetBackColorj(u32 argb) {
  Record("kpSetBackColor", argb);
  // Passed on even while faking, so the caller gets the real function's return value.
  return __real__Z14kpSetBackColorj(argb);
}
void __wrap__Z17collisionSetStageP18StageCollisionGridi(StageCollisionGrid* grid, s32 owner) {
  Record("collisionSetStage", grid, owner);
  // The fake flag has no effect here: the real collision stage is set in either mode.
  __real__Z17collisionSetStageP18StageCollisionGridi(grid, owner);
}
void __wrap__Z19kpCnkEasyDrawObjectP10ObjectNode(ObjectNode* node) {
  Record("kpCnkEasyDrawObject", node);
  if (!Fake()) __real__Z19kpCnkEasyDrawObjectP10ObjectNode(node);
}
// The static scenery drawers record the tree, the far limit and the 3D control word they were called under.
void __wrap__Z16drawObjectCulledP10ObjectNodei(ObjectNode* node, s32 limit) {
  Record("drawObjectCulled", node, limit, kpGet3DControl());
  if (!Fake()) __real__Z16drawObjectCulledP10ObjectNodei(node, limit);
}
void __wrap__Z22drawObjectCulledScaledP10ObjectNodei(ObjectNode* node, s32 limit) {
  Record("drawObjectCulledScaled", node, limit, kpGet3DControl());
  if (!Fake()) __real__Z22drawObjectCulledScaledP10ObjectNodei(node, limit);
}
// Trigger volumes and knock-away props of the scaled records: while faking, a volume is a plain task whose
// sphere test passes every record within 20 units of its own, and a prop a plain task under its parent.
std::map<TaskRecord*, Point3>& FakeVolumes() {
  // Keyed by task address. Entries must go when the task does, since a later task could be given
  // the same address.
  static std::map<TaskRecord*, Point3> volumes;
  return volumes;
}
// The fakes' records, whose back pointers their destroy clears as the real kinds do.
std::map<TaskRecord*, ScaledPlacement*>& FakeRecords() {
  static std::map<TaskRecord*, ScaledPlacement*> records;
  return records;
}
void FakeExec(TaskRecord*) {}
// Runs as the destroy callback of the tasks FakeObject makes. It follows the stored record
// pointer, so a record must outlive its fake task.
void FakeDestroy(TaskRecord* task) {
  auto it = FakeRecords().find(task);
  // The back pointer is cleared only if it still names this task; a record that has since been
  // given another object keeps it.
  if (it != FakeRecords().end() && it->second->object == task) it->second->object = nullptr;
  FakeRecords().erase(task);
  FakeVolumes().erase(task);
}
TaskRecord* FakeObject(TaskRecord* parent, ScaledPlacement* record) {
  // The id is looked for between 2300 and 2399. FakeExec does nothing, so the task merely exists
  // until it is destroyed.
  TaskRecord* t = taskCreate(parent, FakeExec, nullptr, nullptr, FakeDestroy, 108, taskFindFreeId(2300, 2399), 0);
  // If no task could be created, the record and the maps are left untouched and the caller gets
  // null.
  if (t) {
    FakeRecords()[t] = record;
    record->object = t;
  }
  return t;
}
TaskRecord* __wrap__Z25triggerVolumeCreateScaledP10TaskRecordP15ScaledPlacement(TaskRecord* parent,
                                                                                ScaledPlacement* record) {
  Record("triggerVolumeCreateScaled", record);
  if (!Fake()) return __real__Z25triggerVolumeCreateScaledP10TaskRecordP15ScaledPlacement(parent, record);
  TaskRecord* t = FakeObject(parent, record);
  if (t) FakeVolumes()[t] = record->position;
  // This undoes the link FakeObject has just set, but the FakeRecords entry stays. Once the caller
  // stores the volume in the record, FakeDestroy can still find and clear it. The line also runs
  // when creation failed.
  record->object = nullptr;  // as the real creator: the caller keeps the volume in the record
  return t;
}
s32 __wrap__Z23triggerVolumeSphereTestPK15ScaledPlacementS1_(const ScaledPlacement* volume,
                                                             const ScaledPlacement* other) {
  // Sphere tests are not recorded in either mode.
  if (!Fake()) return __real__Z23triggerVolumeSphereTestPK15ScaledPlacementS1_(volume, other);
  const float dx = other->position.x - volume->position.x, dy = other->position.y - volume->position.y,
              dz = other->position.z - volume->position.z;
  // Compares squared distances, which avoids a square root, and the limit is strict. Offsets of
  // 12, 0 and 15 give 369 and pass; 12, 0 and 16 give exactly 400 and fail.
  return dx * dx + dy * dy + dz * dz < 400.0f ? 1 : 0;
}
TaskRecord* __wrap__Z19objKnockAway3CreateP10TaskRecordP15ScaledPlacementi(TaskRecord* parent, ScaledPlacement* record,
                                                                           s32 cue) {
  Record("objKnockAway3Create", record, cue);
  if (!Fake()) return __real__Z19objKnockAway3CreateP10TaskRecordP15ScaledPlacementi(parent, record, cue);
  // Unlike a fake volume, the prop stays linked in record->object on return.
  return FakeObject(parent, record);
}
// Sound effects record their bank and cue and are always played.
SoundEffectTaskRecord* __wrap__Z15soundPlayEffectiP10TaskRecordiiii(s32 type, TaskRecord* parent, s32 unused, s32 kind,
                                                                    s32 number, s32 value) {
  // The entry's order differs from the parameters: kind, number, then parent. The type and value
  // arguments are passed on but not recorded.
  Record("soundPlayEffect", kind, number, parent);
  return __real__Z15soundPlayEffectiP10TaskRecordiiii(type, parent, unused, kind, number, value);
}
void __wrap__Z18kpCnkModDrawObjectP10ObjectNode(ObjectNode* node) {
  Record("kpCnkModDrawObject", node, kpGet3DControl());
  if (!Fake()) __real__Z18kpCnkModDrawObjectP10ObjectNode(node);
}
TaskRecord* __wrap__Z18charaSpawnScriptedP10TaskRecordP13SkaterSegmentiPi(TaskRecord* holder, SkaterSegment* s,
                                                                          s32 slot, s32* done) {
  Record("charaSpawnScripted", holder, s, slot, done);
  // While faking, the caller gets null and nothing is written through done, so a test that needs
  // the flag raised must do so itself using the recorded address.
  return Fake() ? nullptr : __real__Z18charaSpawnScriptedP10TaskRecordP13SkaterSegmentiPi(holder, s, slot, done);
}
TaskRecord* __wrap__Z19charaSpawnScriptedBP10TaskRecordP13SkaterSegmentiPi(TaskRecord* holder, SkaterSegment* s,
                                                                           s32 slot, s32* done) {
  Record("charaSpawnScriptedB", holder, s, slot, done);
  return Fake() ? nullptr : __real__Z19charaSpawnScriptedBP10TaskRecordP13SkaterSegmentiPi(holder, s, slot, done);
}
void __wrap__Z16area4MoverCreateiff(s32 slot, float frame, float speed) {
  // Both floats are stored as hundredths, cut toward zero: 12.5 becomes 1250, and 0.125 becomes
  // 12. Expected values in tests need the same scaling.
  Record("area4MoverCreate", slot, static_cast<intptr_t>(frame * 100.0f), static_cast<intptr_t>(speed * 100.0f));
  if (!Fake()) __real__Z16area4MoverCreateiff(slot, frame, speed);
}
void __wrap__Z19objMotionActorStartP10TaskRecord(TaskRecord* actor) {
  Record("objMotionActorStart", actor);
  if (!Fake()) __real__Z19objMotionActorStartP10TaskRecord(actor);
}
TaskRecord* __wrap__Z16waitObjectCreateP10TaskRecordPKPvi(TaskRecord* parent, void* const* list, s32 max) {
  // Only the address of the list is kept, not its entries.
  Record("waitObjectCreate", parent, list, max);
  return Fake() ? nullptr : __real__Z16waitObjectCreateP10TaskRecordPKPvi(parent, list, max);
}
s32 __wrap__Z17graffitiSpotInUseii(s32 area, s32 spot) {
  Record("graffitiSpotInUse", area, spot);
  // One canned answer serves all areas and spots while faking.
  return Fake() ? stagetest::Answer().spotInUse : __real__Z17graffitiSpotInUseii(area, spot);
}
s32 __wrap__Z17graffitiSpotsDonev() {
  Record("graffitiSpotsDone");
  return Fake() ? stagetest::Answer().spotsDone : __real__Z17graffitiSpotsDonev();
}
s32 __wrap__Z21graffitiSpotsAreaDonei(s32 area) {
  // This query leaves no entry in the call list, unlike the other two graffiti queries.
  if (!Fake()) return __real__Z21graffitiSpotsAreaDonei(area);
  // Areas 0 to 5 have a canned answer; others, such as -1 or 6, read as 0 instead of indexing
  // outside the table.
  return area >= 0 && area < 6 ? stagetest::Answer().areaDone[area] : 0;
}
void __wrap__Z13areaGroupDropPK6Point3i(const Point3* p, s32 value) {
  // The point is recorded by address, so its coordinates can be read back later only while the
  // caller's point still exists.
  Record("areaGroupDrop", p, value);
  if (!Fake()) __real__Z13areaGroupDropPK6Point3i(p, value);
}
void __wrap__Z16collectGroupDropPK6Point3i(const Point3* p, s32 value) {
  Record("collectGroupDrop", p, value);
  if (!Fake()) __real__Z16collectGroupDropPK6Point3i(p, value);
}
}
