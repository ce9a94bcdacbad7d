// What the two non-streamed districts (area modules 4 and 5) share: reading their module tables, the
// section objects switch with the path walkers and reactive props of each section, the drawing of the
// static scenery lists, and the set-up, exec and exit steps both run. Each module's own steps and kinds are
// in its file.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/areas/areaModuleTable.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageObject.h"

struct StageSection;
struct CameraZoneTable;
struct ObjectNode;
struct TextureList;

struct ZbMotion;

namespace district {

// Lists from loaded data are walked no further than this.
constexpr s32 kListLimit = 4096;

// Entry `section` of a per-section address table of the module (null when the table, the entry or the list
// it names is absent, or the section is not below the module's section count).
void* SectionList(const AreaModuleTable& t, u32 table, s32 section);
// Entry `type` of a per-type address table of loaded data (null when absent or the type is not below types).
void* TypeEntry(u32 table, s32 type, s32 types);
// Entry `type` of a per-type table the module's tables point at (null for no table or a negative type).
template <class T>
T* TableEntry(T** table, s32 type) {
  return table && type >= 0 ? table[type] : nullptr;
}
// The motion a scaled record's parameter word names, when its flags say it holds one and the word may be
// followed; else null.
const ZbMotion* ScaledMotion(const ScaledPlacement* record);

// Calls f on each record of a list of loaded records: a type of -1 is skipped, a type below -1 ends it.
template <class R, class F>
void ForEachRecord(R* first, const char* what, F f);

// The section objects switch (new n, old o): creates then kills through the module's two steps.
using SectionStep = void (*)(TaskRecord* area, s32 section);
void SectionObjectsSwitch(TaskRecord* area, const AreaModuleTable& t, s32 n, s32 o, SectionStep create,
                          SectionStep kill);

// Creating and killing the shared parts of a section's objects: its path-walker group (task 2212's slot
// word) and its reactive props (the area task's object-swap table, under task 2217).
void WalkersCreate(TaskRecord* area, s32 section, s32 sectionCount);
void WalkersKill(s32 section, s32 sectionCount);
void ReactivePropsCreate(TaskRecord* area, const AreaModuleTable& t, s32 section);
void ReactivePropsKill(TaskRecord* area, s32 section, s32 sectionCount);
// The type-table records of a section: their objects killed, or their back pointers forgotten.
void TypeRecordsKill(const AreaModuleTable& t, s32 section);
// Every section's objects forgotten without killing (the exit: their parents go with the area).
void ForgetAll(TaskRecord* area, const AreaModuleTable& t);

// Set-up steps 1 to 4, 6 and 9 (the module does 5, 7, 8 and 10): effect set, start section and time, the
// stage state with the module's tables, wedges and ranges, spot groups and sky, group modules.
struct Start {
  s32 section;
  s32 time;
};
Start SetupBegin(TaskRecord* area, const AreaModuleTable& t, StageChangeHook areaHook, StageChangeHook sectionHook);
void SetupSkyAndSpots(TaskRecord* area, const AreaModuleTable& t);
void SetupGroups(TaskRecord* area);
// Hands the module's placement-type tables to the stage state.
void UsePlacementTables(const AreaModuleTable& t);
// The parameter words of the type-table records (step 5), by the table's per-type words.
void FillParameters(const AreaModuleTable& t);

// Exec step 1 (player point and motion) and step 4 (matrix).
void ExecPlayer();
void ExecRegisterStage(const AreaModuleTable& t);
void ExecMatrix(TaskRecord* area);

// Forgets the four group modules.
void GroupsForget();

// Display: the stage view, lights, then the sections (every one while `all`, else the current and its
// visible list); each drawn by drawSection.
using SectionDraw = void (*)(const AreaModuleTable& t, s32 section);
void DrawSections(const AreaModuleTable& t, bool all, SectionDraw drawSection);
// One static list of a section in its form: plain records under translate and rotate with the culled
// drawer (or unculled Easy, or the modifier drawer), scaled ones with the scaled culled drawer.
enum ListForm : s32 { kCulled, kEasy, kScaled, kShadow };
void DrawStaticList(const AreaModuleTable& t, s32 list, s32 section, ListForm form);

}  // namespace district

// ---- Template body.
#include "SRCGAME/stages/stageData.h"
template <class R, class F>
void district::ForEachRecord(R* first, const char* what, F f) {
  if (!first) return;
  for (s32 i = 0; i < kListLimit; ++i) {
    R* r = first + i;
    if (!stageWalkOk(first, r, sizeof(R), what)) return;
    if (r->type < -1) return;
    if (r->type == -1) continue;
    f(r);
  }
}
