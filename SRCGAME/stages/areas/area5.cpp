/*
 * Supplies the callbacks that set up, run, draw and close one district, leaving most of the work
 * to the shared district helpers. Set-up prepares the tables, objects, lights and colours for the
 * starting section. After that, a section change goes through area5SectionChanged to the object
 * switch, which is given this module's create and kill functions, while lights and colours fade to
 * the new section. Both draw callbacks use the same section drawer. The tables are fetched through
 * T() at each use, so a replaced table takes effect on the next call.
 */
#include "SRCGAME/stages/areas/area5.h"

#include "KAPPO/kpRender.h"
#include "SRCGAME/characters/charaLight.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/district.h"
#include "SRCGAME/stages/objKnockAway.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"

namespace {

const AreaModuleTable& T() { return *area5Table(); }

// The area hook: nothing of the area changes in this district.
void AreaChanged(s32, s32) { (void)taskGet(kTaskIdArea); }

void DrawSection(const AreaModuleTable& t, s32 section) {
  kpSet3DControl(0x400);
  district::DrawStaticList(t, 0, section, district::kCulled);
  district::DrawStaticList(t, 1, section, district::kEasy);
  district::DrawStaticList(t, 2, section, district::kScaled);
}

// A knock-away prop of variant 3 made here rather than by its creator: its init's default cue 27 stays.
void KnockAwayDirect(TaskRecord* parent, ScaledPlacement* r) {
  // The init callback receives the record itself as its argument. Storing the task in the record
  // makes the section's list walk skip it while that pointer is set.
  TaskRecord* t = stageObjectCreate(parent, objKnockAwayExec, objKnockAwayDisplay, objKnockAway3Init,
                                    objKnockAwayDestroy, kKnockAway3Size, kIdPlacedFirst, kIdPlacedLast, r, 0);
  if (t) r->object = t;
}

}  // namespace

s32 areaInit5(TaskRecord*) {
  kpSetBackColor(0xFF000000u);
  return 0;
}

// Kept as it stands: the lights stay on here; the next set-up's light and colour init resets them.
s32 areaExit5(TaskRecord* task) {
  placementExit(task);
  district::GroupsForget();
  district::ForgetAll(task, T());
  graffitiSpotGroupsForget();
  kpSetBackColor(0xFF000000u);
  stageClearCallbacks();
  return 0;
}

s32 areaSetup5(TaskRecord* task) {
  const AreaModuleTable& t = T();
  const district::Start start = district::SetupBegin(task, t, AreaChanged, area5SectionChanged);
  district::FillParameters(t);
  district::SetupSkyAndSpots(task, t);
  placementSetup(task, area5ActorCreate);
  // The -1 stands for no previous section, as nothing has been created yet.
  area5SectionObjectsSwitch(task, start.section, -1);
  district::SetupGroups(task);
  stageLightInit(1.0f, 0.79f, 0.52f, -0.47f, -0.27f, 1.0f, 0.65f, 0.2f,
                 areaTablePtr<StageLightRow>(t.lightTable, sizeof(StageLightRow) * t.sectionCount));
  stageColorInit(&charaLightColorWord, &charaLightAmbientWord, charaLightDirection, 215, 201, 227, 0, 0, 0, -0.49f,
                 -1.0f, 0.41f, areaTablePtr<StageColorRow>(t.colorTable, sizeof(StageColorRow) * t.sectionCount));
  // The start section's light and colour are set at once, after the init calls have supplied the
  // rows. Later section changes fade instead.
  stageLightSet(start.section);
  stageColorSet(start.section);
  return 0;
}

s32 areaEnd5(TaskRecord* task) {
  district::GroupsForget();
  stageLightOff();
  stageColorOff();
  placementEnd(task);
  return 0;
}

s32 areaExec5(TaskRecord* task) {
  district::ExecPlayer();
  district::ExecRegisterStage(T());
  stageTrackFrame();
  placementExec(task);
  graffitiSpotsCheckDone();
  // Groups spawn around the player's point, so this step waits until a player task exists.
  if (taskGet(kTaskIdPlayer)) spawnGroupExec(task, stagePlayerPoint());
  district::ExecMatrix(task);
  return -1;
}

s32 areaDisp5(TaskRecord*) {
  // The event camera flag matters only here; areaDraw5 passes false for the same argument.
  district::DrawSections(T(), taskSystem.eventCameraMode != 0, DrawSection);
  stageDrawSkyFixed();
  return 0;
}

s32 areaDraw5(DisplayEntry*) {
  district::DrawSections(T(), false, DrawSection);
  stageDrawSkyFixed();
  return 0;
}

s32 areaSlotQuery5(s32) { return 0; }

void area5SectionChanged(s32 now, s32 before) {
  // Without an area task the objects are left alone, but the lights and colours still fade over 30
  // steps.
  if (TaskRecord* area = taskGet(kTaskIdArea)) area5SectionObjectsSwitch(area, now, before);
  stageLightFadeTo(now, 30);
  stageColorFadeTo(now, 30);
}

void area5SectionObjectsSwitch(TaskRecord* area, s32 now, s32 before) {
  district::SectionObjectsSwitch(area, T(), now, before, area5SectionObjectsCreate, area5SectionObjectsKill);
}

void area5SectionObjectsCreate(TaskRecord* area, s32 section) {
  const AreaModuleTable& t = T();
  district::WalkersCreate(area, section, t.sectionCount);
  district::UsePlacementTables(t);
  // A missing parent skips only the type-table objects; walkers and reactive props are still
  // created.
  if (TaskRecord* parent = taskGet(kTaskIdPlacedObjects)) {
    district::ForEachRecord(static_cast<ScaledPlacement*>(district::SectionList(t, t.typeRecords, section)),
                            "type-table list", [&](ScaledPlacement* r) {
                              // A record that already has an object is skipped, so creating a
                              // section again makes no duplicates. Types beyond the placement
                              // tables are ignored.
                              if (r->object || r->type >= t.placementTypes) return;
                              const s32 type = r->type;
                              // The order of the tests matters, as the last branch takes whatever
                              // is left: 14 to 16, 18, 20 to 24, 26 to 31 and 33. Type 20 thus
                              // becomes looping scenery, 35 a knock-away prop, and 11 creates
                              // nothing.
                              if (type <= 9)
                                objUvSceneryCreate(parent, r, 0x0A);
                              else if (type == 12 || type == 13 || type == 17 || type == 25 || type == 32 || type == 34)
                                objUvSceneryCreate(parent, r, 0x02);
                              else if (type == 19)
                                objUvSceneryCreate(parent, r, 0x04);
                              else if (type == 10)
                                area5GateCreate(parent, r);
                              else if (type == 11)
                                return;
                              else if (type > 34)
                                KnockAwayDirect(parent, r);
                              else
                                area5LoopSceneryCreate(parent, r, 0x02);
                            });
  }
  district::ReactivePropsCreate(area, t, section);
}

// Mirrors the create function's three groups: walkers, type-table objects and reactive props. A
// kind added there needs its removal here.
void area5SectionObjectsKill(TaskRecord* area, s32 section) {
  const AreaModuleTable& t = T();
  district::WalkersKill(section, t.sectionCount);
  district::TypeRecordsKill(t, section);
  district::ReactivePropsKill(area, section, t.sectionCount);
}

void area5ActorCreate(PlacementWord* parameters) {
  if (parameters) parameters[6].p = nullptr;
}
