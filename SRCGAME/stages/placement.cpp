/*
 * Drives an area's scripted events: trigger lists from the scene record are tested during play,
 * and an entry whose condition is met runs a list of numbered commands. placementSetup loads the
 * lists into one shared dispatcher, resets their run words and runs the set-up list; placementExec
 * then tests the lists in turn, spread over nine frames. Commands keep the tasks they make in
 * their own words, where later commands and triggers find them. placementEnd kills those tasks,
 * and placementExit, which must come last, forgets them and the lists.
 */
#include "SRCGAME/stages/placement.h"

#include <cstdlib>
#include <initializer_list>

#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaStream.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/area4.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageHooks.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/waitObject.h"

namespace {

constexpr s32 kCountSlots = 7;  // six area groups, then the total
constexpr s32 kCountTotal = 6;
constexpr s32 kCutInWords = 7;  // command 26's list: the words from +4 to +28

// The list pointers refer to loaded scene data, which the steps also write to: fired, armed and
// mask words live in the entries themselves. The previous and current pairs let a step see a
// threshold being crossed instead of merely being exceeded.
struct Dispatcher {
  PlacementCrossing* crossing;
  PlacementSpray* spray;
  PlacementCount* count;
  PlacementSkater* skater;
  PlacementScore* score;
  PlacementGroup* groupStep;
  PlacementGroup* groupCleared;
  PlacementRoute* route;
  PlacementCommand* setupList;
  PlacementCommand* deferred[2];
  PlacementCommand** objectGroups;
  PlacementModuleHandler handler;
  Point3 lastPoint;
  s32 eventWords[3];  // word 0 the trigger word, words 1 and 2 the deferred lists' fired words
  s32 previousCounts[kCountSlots];
  s32 currentCounts[kCountSlots];
  s32 previousScore;
  s32 currentScore;
  TaskRecord* routeGuide;
  s32 routeArm;
  s32 doneCount;
  s32 goSignal;
  u32 rotation;
  s32 collectTotal;
  s32 collectTaken;
};
// One instance serves whichever area is running, so two areas cannot be set up at once. The
// rotation is not reset by the set-up and carries on from one area to the next.
Dispatcher d;

// Loaded lists and records are followed only inside the image (stageData's rule).
template <class T>
T* Follow(const void* from, T* p, const char* what) {
  return stagePointerOk(from, p, sizeof(T), 4, what) ? p : nullptr;
}

// Calls fn for each entry of a list until end(entry) or the image's end.
template <class T, class End, class Fn>
void Walk(T* first, End end, Fn fn) {
  // The bounds test comes before the end test, so an entry is read only once it is known to lie
  // inside the image. The callback gets a reference and may change the entry.
  if (!stageRecord(first, "placement trigger list")) return;
  for (T* at = first; stageWalkOk(first, at, sizeof(T), "placement trigger list") && !end(*at); ++at) fn(*at);
}

template <class Fn>
void WalkCommands(PlacementCommand* list, Fn fn) {
  // A command number of 0 ends the list, so it can never be used as a real command.
  if (!stageRecord(list, "placement command list")) return;
  for (PlacementCommand* c = list; stageWalkOk(list, c, sizeof(*c), "placement command list") && c->number != 0; ++c)
    fn(c);
}

// The object lists: a null-ended list of command lists.
template <class Fn>
void WalkObjectGroups(Fn fn) {
  PlacementCommand** groups = d.objectGroups;
  if (!stageRecord(groups, "placement object groups")) return;
  for (PlacementCommand** g = groups; stageWalkOk(groups, g, sizeof(*g), "placement object groups") && *g; ++g)
    WalkCommands(Follow(g, *g, "placement command list"), fn);
}

bool Exists(TaskId id) { return taskGet(id) != nullptr; }

// The command another command or a trigger entry refers to, only when it is of one of the given kinds.
PlacementCommand* Refer(const void* from, void* p, std::initializer_list<s32> kinds) {
  // A pointer that fails the check and a command of another kind both give null. Callers rely on
  // the kind test, because the same word offset means different things in different commands.
  PlacementCommand* c = Follow(from, static_cast<PlacementCommand*>(p), "placement command");
  if (!c) return nullptr;
  for (s32 k : kinds)
    if (c->number == k) return c;
  return nullptr;
}

// Table entry i of a stage record table, only below the table's count.
void* TableEntry(void** table, s32 count, s32 i) {
  if (!table || i < 0 || i >= count) return nullptr;
  return table[i];
}

// The enemy placement group of a command 2 (+8) or 3 (+28).
PlacementWord& GroupWord(PlacementCommand* c) { return c->word(c->number == 2 ? 8 : 28); }
TaskRecord* GroupOf(PlacementCommand* c) { return static_cast<TaskRecord*>(GroupWord(c).p); }
// Command 3 also keeps its group's spray target at +12. That pointer has to go with the group,
// since SprayStep and ObjectPass would otherwise read a target whose group is gone.
void ForgetGroup(PlacementCommand* c) {
  GroupWord(c).p = nullptr;
  if (c->number == 3) c->word(12).p = nullptr;
}
void KillGroup(PlacementCommand* c) {
  taskKill(GroupOf(c));
  ForgetGroup(c);
}
// GroupStep tests bits 0x1 and 0x2 of this word for its two lists; bit 0x4 is the one that lets a
// group be killed outright.
u16 DoneBits(TaskRecord* group) { return stageHooks().enemyGroupDoneBits(group); }
bool Ended(TaskRecord* group) { return (DoneBits(group) & 0x4) != 0; }

// The spray target words the dispatcher reads: painting started (a layer or progress), complete, in use
// (the spraying code's first word).
bool TargetStarted(const SprayTarget* t) { return t->layersDone != 0 || t->progress != 0; }
bool TargetComplete(const SprayTarget* t) { return t->layerComplete != 0; }
bool TargetInUse(const SprayTarget* t) { return t->sprayWords[0] != 0; }

// The graffiti target texture list of a spot's size level (levels 0 and 1 share one).
const void* LevelTextures(const SprayTemplate* tmpl) {
  // Levels 0, 1, 2 and 3 give lists 0, 0, 1 and 2; a level outside that range gives null.
  const s32 level = tmpl->unused0;
  if (level < 0 || level > 3) return nullptr;
  return graffitiTextureList(level == 0 ? 0 : level - 1);
}

// A holder does no work of its own: it is a parent for the spawned skater, and its destroy hands
// the pool id back.
void HolderExec(TaskRecord*) {}
void HolderInit(TaskRecord*) {}
void HolderDestroy(TaskRecord* task) { taskIdFree(task->id); }

// The mover timer's draw: 0 to 1.
float Draw() { return static_cast<float>(std::rand() & 0x7FFFFFFF) * 3.0518509e-5f; }

void Fire(TaskRecord* area, PlacementCommand* list) { placementRunCommands(area, list); }

// Counted to the null quad: the crossing list's length.
s32 CrossingLength() {
  s32 n = 0;
  Walk(
      d.crossing, [](const PlacementCrossing& e) { return e.quad == nullptr; }, [&n](PlacementCrossing&) { ++n; });
  return n;
}

// Clears both the entries' fired words and the active word at +8 of the commands 31 they name, so
// that no earlier route still counts as current.
void ClearRouteWords() {
  Walk(
      d.route, [](const PlacementRoute& e) { return e.command == nullptr; },
      [](PlacementRoute& e) {
        e.fired = 0;
        if (PlacementCommand* c = Refer(&e, e.command, {31})) c->word(8).i = 0;
      });
}

// The kept route guide, forgotten once it is no longer registered.
TaskRecord* RouteGuide() {
  if (d.routeGuide && taskGet(kTaskIdRouteGuide) != d.routeGuide) d.routeGuide = nullptr;
  return d.routeGuide;
}

// Runs one command. Operands are read by byte offset from the command, and results such as a
// created task are written back into it, which makes the loaded data part of the running state. A
// command whose parent task is not running, or whose table index is out of range, is mostly passed
// over without a message, so later commands in the list still run.
void RunCommand(TaskRecord* area, PlacementCommand* c) {
  StageHooks& hooks = stageHooks();
  CharaHooks& chara = charaHooks();
  switch (c->number) {
    case 1: {
      PlacementCommand* g = Refer(c, c->word(4).p, {2, 3});
      if (!g || !Exists(kTaskIdEnemyGroups) || !GroupOf(g)) break;
      // A group that has already ended has no step left to skip, so it is removed instead.
      if (Ended(GroupOf(g)))
        KillGroup(g);
      else
        hooks.enemyGroupSkipStep(GroupOf(g));
      break;
    }
    case 2: {
      TaskRecord* parent = taskGet(kTaskIdEnemyGroups);
      if (!parent) break;
      // Running the command again replaces its group: the old one is killed first, otherwise its
      // pointer would be overwritten and nothing here could remove it. With a bad table index the
      // old group is still gone and no new one comes.
      if (GroupOf(c)) KillGroup(c);
      if (void* entry = TableEntry(stageRecordSpawnTable(), stageRecordSpawnCount(), c->word(4).i))
        c->word(8).p = hooks.enemyGroupCreate(parent, entry);
      break;
    }
    case 3: {
      TaskRecord* parent = taskGet(kTaskIdEnemyGroups);
      if (!parent) break;
      if (GroupOf(c)) KillGroup(c);
      // Clears the spray target word even when there was no group to kill, so the early exits
      // below leave no old target behind.
      ForgetGroup(c);
      void* entry = TableEntry(stageRecordSpawnTable(), stageRecordSpawnCount(), c->word(4).i);
      if (!entry) break;
      TaskRecord* group = hooks.enemyGroupCreate(parent, entry);
      // The group is stored before the template is checked. If the template proves unusable the
      // group stays, known to the command and removable, only without a spray target.
      c->word(28).p = group;
      if (!group) break;
      auto* tmpl =
          static_cast<const SprayTemplate*>(TableEntry(stageRecordPathTable(), stageRecordPathCount(), c->word(8).i));
      if (!stageRecord(tmpl, "spray template")) break;
      hooks.enemyGroupAttachSprayTarget(group, tmpl, LevelTextures(tmpl));
      c->word(12).p = hooks.enemyGroupSprayTarget(group);
      break;
    }
    // Kills the group at once, whereas command 5 lets a group that has not ended retire through
    // the hook.
    case 4: {
      PlacementCommand* g = Refer(c, c->word(4).p, {2, 3});
      if (g && Exists(kTaskIdEnemyGroups)) KillGroup(g);
      break;
    }
    case 5: {
      PlacementCommand* g = Refer(c, c->word(4).p, {2, 3});
      if (!g || !Exists(kTaskIdEnemyGroups) || !GroupOf(g)) break;
      if (Ended(GroupOf(g)))
        taskKill(GroupOf(g));
      else
        hooks.enemyGroupRetire(GroupOf(g));
      // After this the command no longer knows the group, so a retiring group is not touched by
      // ObjectPass or TakeDown, and command 2 or 3 can make a new one beside it.
      ForgetGroup(g);
      break;
    }
    case 6: {
      TaskRecord* walkers = taskGet(kTaskIdWalkerGroups);
      const void** table = areaTask(area)->walkerSets;
      const s32 section = c->word(8).i;
      // The section indexes both the area's walker set table and the task's slots, so it must be
      // below the section count as well as the slot limit.
      if (!walkers || !table || section < 0 || section >= stageSectionCount() || section >= kWalkerGroupSlots) break;
      TaskRecord** slots = taskData<TaskRecord*>(walkers);
      const void* set = TableEntry(stageRecordSwapTable(), stageRecordSwapCount(), c->word(4).i);
      // A set that is already walking is left alone, so repeating the command does not restart it.
      // With an empty slot the command goes on even for the same set.
      if (slots[section] && table[section] == set) break;
      taskKill(slots[section]);
      slots[section] = nullptr;
      // Walkers are made only for a section visible from the current one, but the set is recorded
      // below in either case.
      if (set && stageSectionVisible(stageGetSection(), section))
        slots[section] = hooks.pathWalkersCreate(walkers, set);
      table[section] = set;
      break;
    }
    // Clears the running walkers and the recorded set together; leaving the set would make the
    // table disagree with the slot.
    case 7: {
      TaskRecord* walkers = taskGet(kTaskIdWalkerGroups);
      const void** table = areaTask(area)->walkerSets;
      const s32 section = c->word(4).i;
      if (!walkers || !table || section < 0 || section >= stageSectionCount() || section >= kWalkerGroupSlots) break;
      TaskRecord** slots = taskData<TaskRecord*>(walkers);
      taskKill(slots[section]);
      slots[section] = nullptr;
      table[section] = nullptr;
      break;
    }
    case 9:
      // The handler receives the address of the words from +4 on. Commands 10, 11 and 36 and
      // TakeDown treat the word at +28 as the task of this command.
      if (d.handler) d.handler(&c->word(4));
      break;
    case 10: {
      PlacementCommand* m = Refer(c, c->word(4).p, {9});
      if (!m || !Exists(kTaskIdMotionActors)) break;
      taskKill(static_cast<TaskRecord*>(m->word(28).p));
      m->word(28).p = nullptr;
      break;
    }
    case 11: {
      PlacementCommand* m = Refer(c, c->word(4).p, {9});
      if (m && Exists(kTaskIdMotionActors) && m->word(28).p)
        objMotionActorStart(static_cast<TaskRecord*>(m->word(28).p));
      break;
    }
    case 12: {
      TaskRecord* parent = taskGet(kTaskIdSkaterHolders);
      // One holder per command: while +16 is filled a second run does nothing, until command 13 or
      // a take-down clears it.
      if (!parent || c->word(16).p) break;
      void* entry = TableEntry(stageRecordObjectTable(), stageRecordObjectCount(), c->word(8).i);
      if (!entry) break;
      const s32 id = taskIdAlloc(kIdObjectFirst, kIdObjectLast);
      if (id < 0) break;
      TaskRecord* holder = taskCreate(parent, HolderExec, nullptr, HolderInit, HolderDestroy, kSkaterHolderSize, id, 0);
      if (!holder) {
        // With no task made there is no destroy call to return the id, so it is returned here.
        taskIdFree(id);
        break;
      }
      c->word(16).p = holder;
      // The scene type picks the spawn variant. Both receive the address of the word at +12, in
      // which SkaterStep and ObjectPass look for the value 1, so the command must stay in memory
      // while the skater runs.
      const s32 type = sceneRecordType();
      auto* segments = static_cast<SkaterSegment*>(entry);
      if (type == 4 || type == 5 || type == 7 || type == 8)
        charaSpawnScriptedB(holder, segments, c->word(4).i, &c->word(12).i);
      else
        charaSpawnScripted(holder, segments, c->word(4).i, &c->word(12).i);
      break;
    }
    case 13: {
      PlacementCommand* s = Refer(c, c->word(4).p, {12});
      if (!s || !s->word(16).p) break;
      taskKill(static_cast<TaskRecord*>(s->word(16).p));
      s->word(16).p = nullptr;
      break;
    }
    case 14: hooks.eventScriptStart(c->word(4).i); break;
    case 15: hooks.sessionCutInStart(area, c->word(4).p); break;
    case 16:
      if (TaskRecord* window = taskGet(kTaskIdMessageWindow))
        stagePlayServices().messageWindowSetTextLang(window, c->word(4).i, static_cast<const char*>(c->word(8).p),
                                                     c->word(12).i);
      break;
    // Flag A is set only while B, C, D and E are clear, and command 18 sets E only while A, B, C
    // and D are clear. Whichever of the two comes first therefore blocks the other.
    case 17:
      if (!chara.sessionFlagC() && !chara.sessionFlagD() && !chara.sessionFlagE() && !chara.sessionFlagB())
        hooks.sessionSetFlagA(1);
      break;
    case 18:
      if (!chara.sessionFlagC() && !chara.sessionFlagD() && !chara.sessionFlagA() && !chara.sessionFlagB())
        chara.sessionSetFlagE(1);
      break;
    case 19:
      if (!Exists(kTaskIdEnemyGroups)) break;
      // Reaches only the groups made by commands in the object lists; one made by a command in a
      // trigger's own list is left running.
      WalkObjectGroups([](PlacementCommand* o) {
        if (o->number == 2 || o->number == 3) KillGroup(o);
      });
      break;
    case 20: hooks.stageRunnerSetScene(c->word(4).i); break;
    case 21: hooks.stageRunnerSetStage(c->word(4).i); break;
    case 22: hooks.stageRunnerNext(); break;
    case 23:
    case 29: {
      TaskRecord* root = taskGet(kTaskIdObjectRoot);
      if (!root) break;
      // The panel is made on first use, before values are shown, and later uses share it. Command
      // 23 passes 0 and signed values, while command 29 passes its word at +16 and unsigned ones.
      if (!taskGet(kTaskIdNoticePanel)) hooks.noticePanelCreate(root);
      if (c->number == 23)
        hooks.noticePanelShowValues(0, static_cast<float>(c->word(4).i), static_cast<float>(c->word(8).i),
                                    static_cast<float>(c->word(12).i));
      else
        hooks.noticePanelShowValues(c->word(16).i, static_cast<float>(c->word(4).u), static_cast<float>(c->word(8).u),
                                    static_cast<float>(c->word(12).u));
      break;
    }
    case 24:
    case 30: taskKill(taskGet(kTaskIdNoticePanel)); break;
    case 25: hooks.sessionRequestState(11); break;
    case 26: {
      TaskRecord* root = taskGet(kTaskIdObjectRoot);
      // Needs the area loader's task to be present and allows one wait object at a time; a second
      // request is dropped, not queued.
      if (root && taskGet(areaLoaderTaskId()) && !Exists(kTaskIdWaitObject))
        waitObjectCreate(root, reinterpret_cast<void* const*>(&c->word(4)), kCutInWords);
      break;
    }
    case 27: {
      const s32 index = c->word(4).i;
      // The index comes from scene data, so it is held against the counted list. Writing mask 0
      // switches an entry off and another value switches it on again; the next set-up restores the
      // initial mask.
      if (index < 0 || index >= CrossingLength()) break;
      d.crossing[index].mask = c->word(8).u;
      break;
    }
    case 28: hooks.eventScriptStartFlagged(c->word(4).i); break;
    case 31: {
      if (!Exists(kTaskIdRouteObjects)) break;
      void* route = TableEntry(stageRecordRouteTable(), stageRecordRouteCount(), c->word(4).i);
      if (!route) break;
      // Must come before this command marks itself active at +8, because the clearing would wipe
      // that mark too.
      ClearRouteWords();
      // Disarms RouteStep until it has seen the guide's state bit clear, so a bit still set from
      // the former route cannot fire the new route's entries.
      d.routeArm = 0;
      hooks.routeGuideSetRoute(route);
      c->word(8).i = 1;
      break;
    }
    case 32:
      if (!Exists(kTaskIdRouteObjects)) break;
      hooks.routeGuideSetRoute(nullptr);
      ClearRouteWords();
      break;
    case 33: {
      TaskRecord* parent = taskGet(kTaskIdRouteObjects);
      if (!parent || !Exists(kTaskIdRouteGuide)) break;
      const s32* list =
          static_cast<const s32*>(TableEntry(stageRecordWalkTable(), stageRecordWalkCount(), c->word(4).i));
      if (!stageRecord(list, "walk list")) break;
      // The list ends at -1. For 5, 8, -1 the length is 2, so marks 0 and 1 are accepted and a
      // mark of 2 starts nothing.
      s32 length = 0;
      while (stageWalkOk(list, list + length, 4, "walk list") && list[length] != -1) ++length;
      s32 id = 0, value = 0, mark = 0;
      hooks.routeGuideGetTarget(&id, &value, &mark);
      if (mark >= 0 && mark < length) hooks.enemyAppearSceneStart(parent, id, value, list[mark]);
      break;
    }
    case 34: hooks.stageRunnerSetNextScene(c->word(4).i); break;
    case 35: hooks.stageRunnerSetNextStage(c->word(4).i); break;
    case 36:
      if (!Exists(kTaskIdMotionActors)) break;
      WalkObjectGroups([](PlacementCommand* o) {
        if (o->number != 9) return;
        taskKill(static_cast<TaskRecord*>(o->word(28).p));
        o->word(28).p = nullptr;
      });
      break;
    case 38:
      // An index outside the table hands null to the hook, unlike most table commands here, which
      // stop in that case.
      hooks.enemyStageEventSet(TableEntry(stageRecordEventTable(), stageRecordEventCount(), c->word(4).i));
      break;
    case 39: {
      TaskRecord* root = taskGet(kTaskIdObjectRoot);
      // The fixed id keeps this to one timer, however often the command runs.
      if (root && !Exists(kTaskIdMoverTimer))
        taskCreate(root, placementMoverTimerExec, nullptr, nullptr, nullptr, kMoverTimerSize, kTaskIdMoverTimer, 0);
      break;
    }
    case 40: taskKill(taskGet(kTaskIdMoverTimer)); break;
    case 41:
      // The last operand is in hundredths: 50 becomes 0.5. The one before it is passed on
      // unscaled.
      area4MoverCreate(c->word(4).i, static_cast<float>(c->word(8).u), static_cast<float>(c->word(12).u) * 0.01f);
      break;
    case 42: tutorialStart(); break;
    case 43: tutorialTaskKill(); break;
    case 44: d.goSignal = 1; break;
    case 45: d.goSignal = 0; break;
    default:  // 8, 37 and numbers outside 1 to 45
      break;
  }
}

// Steps of the per-frame rotation.

void CrossingStep(TaskRecord* area) {
  const Point3 to = *stagePlayerPoint();
  // The segment spans the movement since the last run of this step, normally nine frames, so a
  // quad passed between two runs is still found.
  StageSegment segment{d.lastPoint, {to.x - d.lastPoint.x, to.y - d.lastPoint.y, to.z - d.lastPoint.z}};
  d.lastPoint = to;
  Walk(
      d.crossing, [](const PlacementCrossing& e) { return e.quad == nullptr; },
      [&](PlacementCrossing& e) {
        // Mask 0 and a non-zero hold both silence an entry without removing it from the list.
        if (e.mask == 0 || e.hold != 0) return;
        TriggerQuad* quad = Follow(&e, e.quad, "trigger quad");
        if (!quad || !stageQuadInReach(quad, &segment)) return;
        // The entry fires when a bit of the crossing result is also in its mask. A result of 2
        // fires masks 2 and 3 but not mask 1.
        if (static_cast<u32>(stageQuadCrossing(quad, &segment)) & e.mask) Fire(area, e.list);
      });
}

// Fires on the change from unused to in use. The armed word stays 1 while the spraying goes on, so
// the list runs once per use, and it drops to 0 when the use ends.
void SprayStep(TaskRecord* area) {
  Walk(
      d.spray, [](const PlacementSpray& e) { return e.kind == 0; },
      [&](PlacementSpray& e) {
        if (!e.list) return;
        bool inUse;
        if (e.kind == 1) {
          inUse = graffitiSpotInUse(e.area, e.spot) != 0;
        } else if (e.kind == 2) {
          PlacementCommand* c = Refer(&e, e.command, {3});
          const SprayTarget* target = c ? static_cast<const SprayTarget*>(c->word(12).p) : nullptr;
          // A missing command, group or target counts as not in use, which also makes the entry
          // ready for the next target.
          inUse = target && TargetInUse(target);
        } else {
          return;
        }
        if (!inUse) {
          e.armed = 0;
        } else if (e.armed == 0) {
          e.armed = 1;
          Fire(area, e.list);
        }
      });
}

// Compares each count with its value from the previous run. Going from 2 to 4 fires thresholds 3
// and 4 but not 2. There is no fired word, so a count that falls and rises again fires once more.
void CountStep(TaskRecord* area) {
  for (s32 i = 0; i < kCountSlots; ++i) d.previousCounts[i] = d.currentCounts[i];
  // The total adds the objects ObjectPass counted, so a finished object shows up here only when
  // this step next runs.
  d.currentCounts[kCountTotal] = graffitiSpotsDone() + d.doneCount;
  for (s32 i = 0; i < kStageAreaCount; ++i) d.currentCounts[i] = graffitiSpotsAreaDone(i);
  Walk(
      d.count, [](const PlacementCount& e) { return e.threshold < 0; },
      [&](PlacementCount& e) {
        if (e.index < 0 || e.index >= kCountSlots) return;
        if (d.previousCounts[e.index] < e.threshold && e.threshold <= d.currentCounts[e.index]) Fire(area, e.list);
      });
}

void SkaterStep(TaskRecord* area) {
  Walk(
      d.skater, [](const PlacementSkater& e) { return e.command == nullptr; },
      [&](PlacementSkater& e) {
        PlacementCommand* c = Refer(&e, e.command, {12});
        // The command's holder must still exist and its word at +12 must be 1. The fired word is
        // reset by the set-up alone, so an entry fires once per area run.
        if (e.fired || !c || !c->word(16).p || c->word(12).i != 1) return;
        e.fired = 1;
        Fire(area, e.list);
      });
}

// Uses the same crossing test as CountStep. The set-up puts the current score at 0, so the first
// run fires every positive threshold that the session score has already reached.
void ScoreStep(TaskRecord* area) {
  d.previousScore = d.currentScore;
  d.currentScore = stageHooks().sessionScoreGet();
  Walk(
      d.score, [](const PlacementScore& e) { return e.threshold < 0; },
      [&](PlacementScore& e) {
        if (d.previousScore < e.threshold && e.threshold <= d.currentScore) Fire(area, e.list);
      });
}

void GroupStep(TaskRecord* area, PlacementGroup* list, u16 bit) {
  Walk(
      list, [](const PlacementGroup& e) { return e.command == nullptr; },
      [&](PlacementGroup& e) {
        PlacementCommand* c = Refer(&e, e.command, {2, 3});
        TaskRecord* group = c ? GroupOf(c) : nullptr;
        if (!group) {
          // No group means the entry may fire again, so a group made later by the same command
          // gets its own event.
          e.fired = 0;
          return;
        }
        if ((DoneBits(group) & bit) && e.fired == 0) {
          e.fired = 1;
          Fire(area, e.list);
        }
      });
}

// Runs on every frame, not in the rotation. Trigger word 1 starts the first deferred list and 2
// the second; the fired words keep a trigger word that stays set from running its list again. They
// are set before the list runs, so they already hold during its commands.
void DeferredStep(TaskRecord* area) {
  s32* w = d.eventWords;
  if (w[1] == 0 && w[0] == 1) {
    w[1] = 1;
    Fire(area, d.deferred[0]);
  } else if (w[2] == 0 && w[0] == 2) {
    w[2] = 1;
    Fire(area, d.deferred[1]);
  }
}

void RouteStep(TaskRecord* area) {
  TaskRecord* guide = RouteGuide();
  if (!guide) return;
  // A clear bit arms the step and a later set bit fires it, so what counts is the change and not
  // the state.
  if (!(stageHooks().routeGuideState(guide) & 1)) {
    d.routeArm = 1;
    return;
  }
  Walk(
      d.route, [](const PlacementRoute& e) { return e.command == nullptr; },
      [&](PlacementRoute& e) {
        // Tested for each entry and not once before the walk, because a list fired by an earlier
        // entry may run command 31, which disarms the step. The remaining entries then wait for
        // the new route.
        if (d.routeArm != 1) return;
        PlacementCommand* c = Refer(&e, e.command, {31});
        if (!c || c->word(8).i == 0 || e.fired != 0) return;
        e.fired = 1;
        Fire(area, e.list);
      });
}

// Removes ended groups and counts finished objects for CountStep. The count is built from zero on
// each pass, so an object is not counted twice.
void ObjectPass() {
  s32 count = 0;
  const bool groups = Exists(kTaskIdEnemyGroups);
  const bool holders = Exists(kTaskIdSkaterHolders);
  WalkObjectGroups([&](PlacementCommand* c) {
    if (c->number == 2) {
      if (groups && GroupOf(c) && Ended(GroupOf(c))) KillGroup(c);
    } else if (c->number == 3) {
      if (groups && GroupOf(c) && Ended(GroupOf(c))) {
        KillGroup(c);
      } else if (const SprayTarget* target = static_cast<const SprayTarget*>(c->word(12).p)) {
        // The started and complete marks are copied into the command at +20 and +24, because the
        // target goes with its group while the progress must remain.
        if (TargetStarted(target)) c->word(20).i = 1;
        if (TargetComplete(target)) c->word(24).i = 1;
      }
      // Only a command 3 whose word at +16 is 1 adds to the count, and it goes on doing so after
      // its group is gone.
      if (c->word(24).i && c->word(16).i == 1) ++count;
    } else if (c->number == 12) {
      if (holders && c->word(12).i == 1) ++count;
    }
  });
  d.doneCount = count;
}

// Removing or forgetting what a command list made. An object is killed only while its holding sub-task
// exists (the groups under 2211, the module objects under 2216, the holders under 2213); otherwise it went
// with its parent and the word is only cleared.
void TakeDown(PlacementCommand* list, bool kill) {
  // With kill false these are all false, so the words are cleared and no task is touched.
  const bool groups = kill && Exists(kTaskIdEnemyGroups);
  const bool actors = kill && Exists(kTaskIdMotionActors);
  const bool holders = kill && Exists(kTaskIdSkaterHolders);
  WalkCommands(list, [&](PlacementCommand* c) {
    switch (c->number) {
      case 2:
      case 3:
        if (groups) taskKill(GroupOf(c));
        ForgetGroup(c);
        break;
      case 9:
        if (actors) taskKill(static_cast<TaskRecord*>(c->word(28).p));
        c->word(28).p = nullptr;
        break;
      case 12:
        if (holders) taskKill(static_cast<TaskRecord*>(c->word(16).p));
        c->word(16).p = nullptr;
        break;
      case 31: c->word(8).i = 0; break;
      default: break;
    }
  });
}

// Goes through the command lists of the triggers, the deferred lists and the object lists, since a
// command in any of them may hold a task. The set-up list is left out when killing and cleared
// only in the forgetting pass.
void TakeDownAll(bool kill) {
  auto lists = [kill](auto* first, auto end) { Walk(first, end, [kill](auto& e) { TakeDown(e.list, kill); }); };
  lists(d.crossing, [](const PlacementCrossing& e) { return e.quad == nullptr; });
  lists(d.score, [](const PlacementScore& e) { return e.threshold < 0; });
  lists(d.count, [](const PlacementCount& e) { return e.threshold < 0; });
  lists(d.spray, [](const PlacementSpray& e) { return e.kind == 0; });
  lists(d.skater, [](const PlacementSkater& e) { return e.command == nullptr; });
  lists(d.groupStep, [](const PlacementGroup& e) { return e.command == nullptr; });
  lists(d.groupCleared, [](const PlacementGroup& e) { return e.command == nullptr; });
  lists(d.route, [](const PlacementRoute& e) { return e.command == nullptr; });
  // RouteGuide first checks that the guide is still registered, so a pointer to one that has
  // already gone is not killed.
  if (TaskRecord* guide = RouteGuide(); guide && kill) taskKill(guide);
  d.routeGuide = nullptr;
  // Clears the trigger word along with the fired words, so a value left from this area cannot
  // start a deferred list in the next.
  for (s32& w : d.eventWords) w = 0;
  TakeDown(d.deferred[0], kill);
  TakeDown(d.deferred[1], kill);
  if (stageRecord(d.objectGroups, "placement object groups"))
    for (PlacementCommand** g = d.objectGroups;
         stageWalkOk(d.objectGroups, g, sizeof(*g), "placement object groups") && *g; ++g)
      TakeDown(Follow(g, *g, "placement command list"), kill);
  // The set-up list's words would outlive the area: a replay of the scene runs it again.
  if (!kill) TakeDown(d.setupList, false);
}

// The collectibles still there: records whose +16 word is 0, in the five per-area lists.
s32 CountCollectibles() {
  auto** lists = static_cast<s32***>(stageRecordSpotLists());
  if (!stageRecordOk(lists, 5 * sizeof(void*), "collectible lists")) return 0;
  s32 total = 0;
  for (s32 a = 0; a < 5; ++a) {
    // A list that is null or outside the image is skipped and the other areas are still counted.
    // The 20 bytes checked below reach just past the word at +16.
    s32** list = Follow(lists + a, lists[a], "collectible list");
    if (!list) continue;
    for (s32** r = list; stageWalkOk(list, r, sizeof(*r), "collectible list") && *r; ++r) {
      const s32* record = *r;
      if (stagePointerOk(r, record, 20, 4, "collectible") && record[4] == 0) ++total;
    }
  }
  return total;
}

}  // namespace

// Makes loaded data fit for a fresh run. The words in the entries and commands may hold values
// from an earlier run of the same scene, so they are reset before the set-up list runs and can
// rely on them.
void placementSetup(TaskRecord* area, PlacementModuleHandler handler) {
  d.crossing = static_cast<PlacementCrossing*>(sceneRecordPlaceList0());
  d.spray = static_cast<PlacementSpray*>(sceneRecordPlaceList1());
  d.count = static_cast<PlacementCount*>(sceneRecordPlaceList2());
  d.skater = static_cast<PlacementSkater*>(sceneRecordPlaceList3());
  d.score = static_cast<PlacementScore*>(sceneRecordPlaceList4());
  d.groupStep = static_cast<PlacementGroup*>(sceneRecordPlaceList5());
  d.groupCleared = static_cast<PlacementGroup*>(sceneRecordPlaceList6());
  d.route = static_cast<PlacementRoute*>(sceneRecordRouteList());
  d.setupList = static_cast<PlacementCommand*>(sceneRecordCommands());
  d.deferred[0] = static_cast<PlacementCommand*>(sceneRecordCommandsA());
  d.deferred[1] = static_cast<PlacementCommand*>(sceneRecordCommandsB());
  d.objectGroups = static_cast<PlacementCommand**>(sceneRecordObjectGroups());

  // Starts the first crossing segment at the scene's start position; the old point would draw a
  // line from the former area through this one's quads.
  d.lastPoint = *sceneRecordStartPos();
  Walk(
      d.crossing, [](const PlacementCrossing& e) { return e.quad == nullptr; },
      [](PlacementCrossing& e) {
        // Quads are prepared once here, before CrossingStep tests them.
        if (TriggerQuad* quad = Follow(&e, e.quad, "trigger quad")) stageQuadPrepare(quad);
        e.mask = e.initialMask;
      });
  d.currentScore = 0;
  for (s32 i = 0; i < kCountSlots; ++i) d.previousCounts[i] = d.currentCounts[i] = 0;
  Walk(
      d.spray, [](const PlacementSpray& e) { return e.kind == 0; }, [](PlacementSpray& e) { e.armed = 0; });
  Walk(
      d.skater, [](const PlacementSkater& e) { return e.command == nullptr; },
      [](PlacementSkater& e) { e.fired = e.word8 = 0; });
  for (PlacementGroup* list : {d.groupStep, d.groupCleared})
    Walk(
        list, [](const PlacementGroup& e) { return e.command == nullptr; }, [](PlacementGroup& e) { e.fired = 0; });

  // Starts armed, so a route whose state bit is already set when RouteStep first looks can fire.
  d.routeArm = 1;
  d.routeGuide = nullptr;
  // A guide is started only for a scene that has a route list and while the parent task exists;
  // without it RouteStep does nothing.
  if (TaskRecord* parent = taskGet(kTaskIdRouteObjects); parent && d.route)
    d.routeGuide = stageHooks().routeGuideStart(parent);
  Walk(
      d.route, [](const PlacementRoute& e) { return e.command == nullptr; }, [](PlacementRoute& e) { e.fired = 0; });

  for (s32& w : d.eventWords) w = 0;
  d.doneCount = 0;
  WalkObjectGroups([](PlacementCommand* c) {
    if (c->number == 3) c->word(20).i = c->word(24).i = 0;
    if (c->number == 12) c->word(12).i = 0;
  });
  d.goSignal = 0;
  // Has to be stored before the set-up list runs, because command 9 does nothing without a
  // handler.
  d.handler = handler;

  placementRunCommands(area, d.setupList);
  if (u8* feat = stageHooks().runFeatFlag()) *feat = 0;
  d.collectTaken = 0;
  // Counts only what is still there: with 10 records of which 3 were collected earlier, the total
  // is 7 and the taken count starts at 0.
  d.collectTotal = CountCollectibles();
}

// Runs the commands in list order on the spot, and the return value is 0 whatever they did.
s32 placementRunCommands(TaskRecord* area, PlacementCommand* list) {
  WalkCommands(list, [area](PlacementCommand* c) { RunCommand(area, c); });
  return 0;
}

// Each frame runs one of the nine steps and the deferred check. From a rotation of 0 the order is
// crossing, objects, route, cleared groups, group step, score, skater, spray, count. A condition
// may thus be noticed up to eight frames late, and one that comes and goes between two runs can be
// missed.
void placementExec(TaskRecord* area) {
  const u32 c = d.rotation;
  auto due = [c](u32 phase) { return (c + phase) % 9 == 0; };
  if (due(0)) CrossingStep(area);
  if (due(2)) SprayStep(area);
  if (due(1)) CountStep(area);
  if (due(3)) SkaterStep(area);
  if (due(4)) ScoreStep(area);
  if (due(5)) GroupStep(area, d.groupStep, 0x1);
  if (due(6)) GroupStep(area, d.groupCleared, 0x2);
  DeferredStep(area);
  if (due(7)) RouteStep(area);
  if (due(8)) ObjectPass();
  d.rotation = c + 1;
}

// Kills what the commands made but keeps the list pointers, which placementExit still needs for
// its own pass.
void placementEnd(TaskRecord*) { TakeDownAll(true); }
// The exit comes last in every area's life (after the end entry when there was one): the lists are then
// forgotten too.
void placementExit(TaskRecord*) {
  // Must run before the pointers are dropped, since it finds the words to clear by walking these
  // lists.
  TakeDownAll(false);
  d.crossing = nullptr;
  d.spray = nullptr;
  d.count = nullptr;
  d.skater = nullptr;
  d.score = nullptr;
  d.groupStep = d.groupCleared = nullptr;
  d.route = nullptr;
  d.setupList = nullptr;
  d.deferred[0] = d.deferred[1] = nullptr;
  d.objectGroups = nullptr;
  d.handler = nullptr;
}

// A caller writes 1 or 2 here to start a deferred list; DeferredStep reads it on its next run.
s32* placementTriggerWord() { return &d.eventWords[0]; }
s32* placementEventFlags() { return d.eventWords; }
s32 placementGoSignal() { return d.goSignal; }

// Kinds 0 and 1 go to the area group unchanged, while 2 and 3 become collectible values 0 and 1.
// Other kinds, and areas outside 0 to 4, drop nothing.
void pickupDrop(const Point3* position, s32 kind) {
  const s32 area = stageGetArea();
  if (area < 0 || area > 4) return;
  if (kind == 0 || kind == 1)
    areaGroupDrop(position, kind);
  else if (kind == 2 || kind == 3)
    collectGroupDrop(position, kind - 2);
}

s32 placementCollectibleTotal() { return d.collectTotal; }
s32 placementCollectibleTaken() { return d.collectTaken; }
// Called by a placed collectible at the moment it is touched, once per object, since its state
// then leaves 0.
void placementCollectibleTake() { ++d.collectTaken; }

void placementMoverTimerExec(TaskRecord*) {
  // Goes on only for a draw below 1/150: 0.005 gives 0.75 and makes a mover, 0.01 gives 1.5 and
  // does not. A second draw then picks slot 0 or 1.
  if (Draw() * 150.0f >= 1.0f) return;
  const s32 slot = Draw() < 0.5f ? 0 : 1;
  area4MoverCreate(slot, 0.0f, 1.0f);
}

u32 placementRotation() { return d.rotation; }

// Creates the objects of a null-ended list through the creator that the table holds for each type.
// A record that cannot be used is skipped and the rest of the list still goes on.
void placementObjectsCreate(TaskRecord* area, const PlacementTypeTable* table, PlacementObject* const* list) {
  if (!table || !table->types || !stageRecord(list, "placement object list")) return;
  TaskRecord* placed = taskGet(kTaskIdPlacedObjects);
  for (PlacementObject* const* r = list; stageWalkOk(list, r, sizeof(*r), "placement object list") && *r; ++r) {
    PlacementObject* o = Follow(r, *r, "placement object");
    // A record that already has an object is passed over, so calling this again for the same list
    // adds only what is absent. A negative type marks a record that is not to be created.
    if (!o || o->type < 0 || o->object) continue;
    if (o->type >= table->count || !table->types[o->type].creator) continue;
    // Type 1 hangs under the area's own task and the others under the placed objects' task, so
    // they end with different parents.
    TaskRecord* parent = o->type == 1 ? area : placed;
    if (!parent) continue;
    // Stored before the creator runs, because the creator is handed the record and may read it
    // there.
    o->parameter = table->types[o->type].parameter;
    o->object = table->types[o->type].creator(parent, o, o->parameter);
  }
}
