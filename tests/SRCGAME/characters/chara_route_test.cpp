// Route checkpoints on kit routes (loaded-data records in the image) and the run-end tests and modes,
// with the session and area entries as recording fakes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/charaRoute.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/task.h"
#include "characters_fixture.h"
#include "kit/route_writer.h"
#include "kit/spray_writer.h"

namespace charatest {
namespace {

// The end and goal modes mark the task with this id for kill, so a test creates an empty task
// under it and looks at its flags.
constexpr TaskId kSessionTask = 26;
constexpr TaskId kIntroPauseTask = 30;

// The session as the characters see it.
struct Session {
  s32 flags[5] = {};  // A..E
  // The states in call order. Tests compare the whole vector, so a second, unwanted call fails
  // them as well as a wrong value.
  std::vector<s32> states;
  s32 areaEnds = 0;
};
// The hook lambdas capture nothing, so they can't reach the fixture. They go through this one
// static object instead, which outlives a test and is therefore reset in SetUp.
Session& S() {
  static Session s;
  return s;
}

// The origin, where a fresh record stands, lies in kHere. An x of 50 lies in neither box, which is
// how the tests put the skater outside both lists.
const PlaneVolume kHere = kit::BoxVolume({-10, -10, -10}, {10, 10, 10});
const PlaneVolume kThere = kit::BoxVolume({90, -10, -10}, {110, 10, 10});

// The routines that may advance a checkpoint, by name.
struct Routine {
  const char* name;
  void (*step)(CharaRecord*);
};
// The names are matched as text against the routine lists of the first test, so a renamed entry
// must be renamed there too.
const Routine kRoutines[] = {
    {"run", charaRouteStepRun},
    {"runE", charaRouteStepRunE},
    {"jump", charaRouteStepJump},
    {"step6", charaRouteStep6},
    {"step8", charaRouteStep8},
    {"spotHook", charaRouteSpotHook},
    {"spotReached", charaRouteSpotReached},
};

class RouteTest : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    S() = Session{};
    CharaHooks& h = charaHooks();
    h.sessionFlagA = [] { return S().flags[0]; };
    h.sessionFlagB = [] { return S().flags[1]; };
    h.sessionFlagC = [] { return S().flags[2]; };
    h.sessionFlagD = [] { return S().flags[3]; };
    h.sessionFlagE = [] { return S().flags[4]; };
    h.sessionSetState = [](s32 state) -> TaskRecord* {
      S().states.push_back(state);
      return nullptr;
    };
    h.areaTaskEnd = [] { ++S().areaEnds; };
    c_ = std::make_unique<CharaRecord>();
    // The route code reports through this pointer: 1 for a finished route, 2 for a failed one, and
    // 0 stays when nothing was reported.
    c_->routeDone = &done_;
    // At speed 1 a run step adds one unit of distance, which makes the distance cases easy to
    // count in frames.
    c_->speed = 1.0f;
  }
  CharaRecord* c() { return c_.get(); }
  // A route of the checkpoint and then the end marker.
  RouteCheckpoint** Route(const std::vector<kit::CheckpointSpec>& specs, const std::vector<size_t>& nulls = {}) {
    // The indices in nulls name the slots that are left null; the null-entry test passes {1} to
    // empty the second one.
    RouteCheckpoint** r = kit::PlaceRoute(arena_, specs, nulls);
    c()->route = r;
    // A test may place several routes on the same record, so distance and time left from the route
    // before must not count toward the new one.
    c()->routeDistance = c()->routeTime = 0.0f;
    return r;
  }
  // The record keeps the route as an untyped pointer to the current slot. Comparing slot addresses
  // shows the progress: route + 1 means one checkpoint was passed.
  RouteCheckpoint** At() { return static_cast<RouteCheckpoint**>(c()->route); }
  // The task does nothing when it runs; the tests need its presence under the id and its flags.
  static TaskRecord* MakeTask(TaskId id) {
    return taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), id, 0);
  }

  // The walk stops at a checkpoint outside the image, so route data has to be placed in this
  // address range and not in ordinary test memory.
  kit::ImageArena arena_{0x20340000u, 0x20380000u};
  std::unique_ptr<CharaRecord> c_;
  s32 done_ = 0;
};

// Runs nine kinds against seven routines, inside and outside the first list, 126 combinations, so
// a routine that advances a foreign kind is caught too.
TEST_F(RouteTest, EachKindIsAdvancedOnlyByItsRoutineAndOnlyInsideItsFirstList) {
  struct Case {
    s32 kind;
    // Names stand between spaces and are searched with them, so looking for " run " does not hit "
    // runE ".
    std::string routines;  // the names of the routines that advance it
  };
  const Case cases[] = {
      {kRouteRunDistance, " run "}, {kRouteRunTime, " run "},    {kRouteRideDistance, " runE "},
      {kRouteRideTime, " runE "},   {kRouteTrickJump, " jump "}, {kRouteSpot, " spotHook spotReached "},
      {kRouteQuickTurn, " step6 "}, {kRouteJump, " jump "},      {kRouteGroundFrames, " step8 "},
  };
  for (const Case& k : cases) {
    for (const Routine& r : kRoutines) {
      for (bool inside : {true, false}) {
        // Distance and time are 0, so the matching routine advances on its first step and one call
        // per combination is enough.
        RouteCheckpoint** route = Route({{k.kind, 0.0f, 0.0f, {kHere}}, {kRouteEnd}});
        c()->position = inside ? Point3{0, 0, 0} : Point3{50, 0, 0};
        // Without the trick word the trick jump kind would report 2 instead of advancing, which
        // the next test covers.
        c()->trickWord = 1;
        done_ = 0;
        r.step(c());
        const bool advances = inside && k.routines.find(" " + std::string(r.name) + " ") != std::string::npos;
        EXPECT_EQ(At(), advances ? route + 1 : route) << k.kind << " " << r.name << " " << inside;
        // A spot hook advances without the end-marker test.
        const s32 want = advances && std::string(r.name) != "spotHook" ? 1 : 0;
        EXPECT_EQ(done_, want) << k.kind << " " << r.name << " " << inside;
      }
    }
  }
}

// The skater is inside the first list, so the missing trick word alone causes the failure. The
// slot stays current after a 2.
TEST_F(RouteTest, ATrickCheckpointWithoutTheTrickWordFailsAndStays) {
  RouteCheckpoint** route = Route({{kRouteTrickJump, 0, 0, {kHere}}, {kRouteEnd}});
  c()->trickWord = 0;
  charaRouteStepJump(c());
  EXPECT_EQ(done_, 2);
  EXPECT_EQ(At(), route);
}

TEST_F(RouteTest, TheEndMarkerReportsDoneOnlyWhenItBecomesCurrentOrThroughTheSpotDone) {
  Route({{kRouteEnd}});
  // Standing on the end marker from the start is no arrival, so neither the steps nor the
  // left-area test report anything. Just the spot-done call looks at the current slot itself.
  for (const Routine& r : kRoutines) r.step(c());
  charaRouteLeftArea(c());
  EXPECT_EQ(done_, 0) << "a list that starts at its end marker";
  charaRouteSpotDone(c());
  EXPECT_EQ(done_, 1);

  done_ = 0;
  Route({{kRouteSpot, 0, 0, {kHere}}, {kRouteEnd}});
  charaRouteSpotDone(c());
  EXPECT_EQ(done_, 0) << "not at the end marker";
  // The plain advance asks for no place or kind. It moves to the next slot, finds the end marker
  // there and reports 1.
  charaRouteAdvance(c());
  EXPECT_EQ(done_, 1);
}

TEST_F(RouteTest, TheSecondListFailsTheRoute) {
  // The first list is far away and the second holds the origin, so the skater is where the route
  // forbids it to be.
  RouteCheckpoint** route = Route({{kRouteJump, 0, 0, {kThere}, {kHere}}, {kRouteEnd}});
  charaRouteLeftArea(c());
  EXPECT_EQ(done_, 2);
  EXPECT_EQ(At(), route);
  done_ = 0;
  // Outside both boxes the same call reports nothing, so the failure comes from the second list
  // and not from missing the first.
  c()->position = {50, 0, 0};
  charaRouteLeftArea(c());
  EXPECT_EQ(done_, 0);
}

TEST_F(RouteTest, DistanceAndTimeCheckpointsCountTheirFrames) {
  struct Case {
    const char* what;
    kit::CheckpointSpec spec;
    void (*step)(CharaRecord*);
    int frames;  // the frame in which the checkpoint advances
  };
  // The count is compared after the frame is added. Distance 2.5 at speed 1 goes 1, 2, 3 and
  // passes on frame 3; distance 4 passes on frame 4, so reaching the value is enough. A time of 0
  // or below passes on the first frame.
  const Case cases[] = {
      {"time 0", {kRouteRunTime, 0, 0, {kHere}}, charaRouteStepRun, 1},
      {"time below 0", {kRouteRideTime, 0, -1.0f, {kHere}}, charaRouteStepRunE, 1},
      {"time 3", {kRouteRunTime, 0, 3.0f, {kHere}}, charaRouteStepRun, 3},
      {"time 3 on the wall", {kRouteRideTime, 0, 3.0f, {kHere}}, charaRouteStepRunE, 3},
      {"distance 2.5 at speed 1", {kRouteRunDistance, 2.5f, 0, {kHere}}, charaRouteStepRun, 3},
      {"distance 4 on the wall", {kRouteRideDistance, 4.0f, 0, {kHere}}, charaRouteStepRunE, 4},
  };
  for (const Case& k : cases) {
    RouteCheckpoint** route = Route({k.spec, {kRouteEnd}});
    int frame = 0;
    // The limit of 10 keeps a checkpoint that never advances from hanging the test; the frame
    // count then fails the comparison.
    while (At() == route && frame < 10) {
      k.step(c());
      ++frame;
    }
    EXPECT_EQ(frame, k.frames) << k.what;
    EXPECT_FLOAT_EQ(c()->routeDistance, 0.0f) << k.what << ": cleared by the advance";
    EXPECT_FLOAT_EQ(c()->routeTime, 0.0f) << k.what;
  }
  // Outside the first list the frames still count, but nothing advances until the skater is inside.
  RouteCheckpoint** route = Route({{kRouteRunTime, 0, 3.0f, {kHere}}, {kRouteEnd}});
  c()->position = {50, 0, 0};
  // Five frames exceed the wanted 3, yet the slot stays. The count is kept, so a single step after
  // coming inside is enough to advance.
  for (int i = 0; i < 5; ++i) charaRouteStepRun(c());
  EXPECT_EQ(At(), route);
  EXPECT_FLOAT_EQ(c()->routeTime, 5.0f);
  c()->position = {0, 0, 0};
  charaRouteStepRun(c());
  EXPECT_EQ(At(), route + 1);
}

TEST_F(RouteTest, ANullEntryOrOneOutsideTheImageEndsTheWalk) {
  Route({{kRouteJump, 0, 0, {kHere}}, {kRouteJump, 0, 0, {kHere}}, {kRouteEnd}}, {1});
  // The first step leaves slot 0 and lands on the null slot. The later calls must cope with that
  // and leave the route word null, without reporting done or failed.
  charaRouteStepJump(c());
  for (int i = 0; i < 3; ++i) charaRouteStepJump(c());
  charaRouteSpotDone(c());
  charaRouteLeftArea(c());
  EXPECT_EQ(c()->route, nullptr) << "the walk ended at the null entry";
  EXPECT_EQ(done_, 0);

  // A static of the test program lies outside the arena's addresses, so it stands for a slot that
  // points at something that is no loaded data.
  static RouteCheckpoint outside{kRouteJump, 0, 0, {}};
  RouteCheckpoint** route = Route({{kRouteJump, 0, 0, {kHere}}, {kRouteEnd}});
  route[0] = &outside;
  charaRouteStepJump(c());
  EXPECT_EQ(c()->route, nullptr);
  EXPECT_EQ(done_, 0);

  // A route word that points between two slots is not followed.
  Route({{kRouteJump, 0, 0, {kHere}}, {kRouteEnd}});
  // Two bytes past a slot is no slot boundary. Reading a pointer there would mix halves of two
  // entries, so the route is dropped before anything is read.
  c()->route = reinterpret_cast<u8*>(c()->route) + 2;
  charaRouteStepJump(c());
  EXPECT_EQ(c()->route, nullptr);
  EXPECT_EQ(done_, 0);
}

TEST_F(RouteTest, NoRouteOrNoDoneWordChangesNothing) {
  c()->route = nullptr;
  for (const Routine& r : kRoutines) r.step(c());
  charaRouteAdvance(c());
  charaRouteSpotDone(c());
  charaRouteLeftArea(c());
  EXPECT_EQ(c()->route, nullptr);
  EXPECT_EQ(done_, 0);
  EXPECT_FLOAT_EQ(c()->routeDistance, 0.0f);

  c()->routeDone = nullptr;
  // Both lists hold the skater, so the left-area call has a failure to report and the jump step an
  // arrival. With no done word neither is written, but the slot still moves.
  RouteCheckpoint** route = Route({{kRouteJump, 0, 0, {kHere}, {kHere}}, {kRouteEnd}});
  charaRouteLeftArea(c());
  charaRouteStepJump(c());
  EXPECT_EQ(At(), route + 1) << "the route still advances";
  charaRouteSpotDone(c());
  EXPECT_EQ(done_, 0);
}

// ---- Run-end tests and modes.

TEST_F(RouteTest, TheRunStateTestsBySessionFlags) {
  struct Case {
    s32 flag;  // 0..4 for A..E, -1 none
    s32 clear, goal, flagB, mustStop;
  };
  const Case cases[] = {
      {-1, 0, 0, 0, 0}, {0, 1, 1, 0, 0}, {1, 1, 0, 1, 0}, {2, 1, 1, 0, 0}, {3, 0, 0, 0, 1}, {4, 0, 0, 0, 1},
  };
  for (const Case& k : cases) {
    // A record with the computer flag gets 0 from all four tests whatever the session says, so
    // session events do not end a rival's run.
    for (u32 flags : {0u, static_cast<u32>(kCharaComputer)}) {
      S() = Session{};
      if (k.flag >= 0) S().flags[k.flag] = 1;
      c()->flags = flags;
      const bool rival = flags != 0;
      EXPECT_EQ(charaSessionClear(c()), rival ? 0 : k.clear) << k.flag << " " << flags;
      EXPECT_EQ(charaSessionGoal(c()), rival ? 0 : k.goal) << k.flag << " " << flags;
      EXPECT_EQ(charaSessionFlagB(c()), rival ? 0 : k.flagB) << k.flag << " " << flags;
      EXPECT_EQ(charaMustStop(c()), rival ? 0 : k.mustStop) << k.flag << " " << flags;
    }
  }
  S() = Session{};
  c()->flags = 0;
  // Being defeated is enough to stop without a session flag, but again not for a computer skater.
  c()->defeated = 1;
  EXPECT_EQ(charaMustStop(c()), 1);
  c()->flags = kCharaComputer;
  EXPECT_EQ(charaMustStop(c()), 0);
}

TEST_F(RouteTest, NothingMustStopWhileTheIntroOrPauseRuns) {
  MakeTask(kIntroPauseTask);
  // Indices 3 and 4 are flags D and E, the two that make a skater stop in the table above. A task
  // under the intro and pause id overrides both, and defeat too.
  for (s32 f = 3; f <= 4; ++f) {
    S() = Session{};
    S().flags[f] = 1;
    EXPECT_EQ(charaMustStop(c()), 0) << f;
  }
  c()->defeated = 1;
  EXPECT_EQ(charaMustStop(c()), 0);
}

TEST_F(RouteTest, TheEndModeEndsTheRun) {
  for (bool flagD : {true, false}) {
    S() = Session{};
    S().flags[3] = flagD;
    MakeTask(kSessionTask);
    // Both words start non-zero so that the clearing done on entry can be seen.
    c()->spray.tapActive = 1;
    c()->invulnerableTimer = 20;
    charaEnterEndMode(c(), 20);
    EXPECT_EQ(c()->modeNumber, kModeEnd);
    EXPECT_EQ(c()->action, 20);
    EXPECT_EQ(c()->modeFn, charaEndModeExec);
    EXPECT_EQ(c()->cameraRequest, 9);
    EXPECT_EQ(c()->endWord, 1);
    EXPECT_EQ(c()->spray.tapActive, 0);
    EXPECT_EQ(c()->invulnerableTimer, 0);
    ASSERT_NE(taskGet(kSessionTask), nullptr);
    // Entering the mode just marks the session task. It can still be found until the next task
    // frame removes it, which also frees the id for the second pass.
    EXPECT_TRUE(taskGet(kSessionTask)->flags & kTaskKill);
    EXPECT_EQ(S().areaEnds, 1);
    // Flag D picks the state that is asked for: 8 when it is set, 9 when it is not.
    EXPECT_EQ(S().states, std::vector<s32>{flagD ? 8 : 9});
    Frames(1);
    EXPECT_EQ(taskGet(kSessionTask), nullptr);
    // Other values are put in first, so the check proves that the mode writes the camera request
    // and the face again when it runs, not just on entry.
    c()->cameraRequest = 0;
    c()->faceState = 2;
    charaEndModeExec(c());
    EXPECT_EQ(c()->cameraRequest, 9);
    EXPECT_EQ(c()->faceState, 0);
  }
}

TEST_F(RouteTest, ADefeatedRivalsEndModeOnlyStopsTheRival) {
  MakeTask(kSessionTask);
  c()->flags = kCharaComputer;
  // The mode, action and camera words are set as for the player, but the session task, the area
  // and the session state stay untouched.
  charaEnterEndMode(c(), 20);
  EXPECT_EQ(c()->modeNumber, kModeEnd);
  EXPECT_EQ(c()->action, 20);
  EXPECT_EQ(c()->cameraRequest, 9);
  EXPECT_FALSE(taskGet(kSessionTask)->flags & kTaskKill);
  EXPECT_EQ(S().areaEnds, 0);
  EXPECT_TRUE(S().states.empty());
}

TEST_F(RouteTest, TheGoalModeMovesToTheRestartPlaceAndHoldsWhenItsMotionEnds) {
  for (bool flagC : {true, false}) {
    S() = Session{};
    S().flags[2] = flagC;
    sceneRecordCurrent()->restartPos = {12.0f, 3.0f, -40.0f};
    // Three different angles, one of them negative, show a swapped axis or a lost sign in the
    // heading, tilt or draw angles.
    sceneRecordCurrent()->restartAngle = {100, 0x4000, -200};
    MakeTask(kSessionTask);
    c()->modeFn = charaModeBase;
    c()->goalReached = 0;
    c()->motionEnded = 0;
    charaEnterGoalMode(c());
    EXPECT_EQ(c()->modeNumber, kModeGoal);
    EXPECT_EQ(c()->action, 21);
    EXPECT_FLOAT_EQ(c()->position.x, 12.0f);
    EXPECT_FLOAT_EQ(c()->position.y, 3.0f);
    EXPECT_FLOAT_EQ(c()->position.z, -40.0f);
    EXPECT_EQ(c()->angleX, 100);
    EXPECT_EQ(c()->heading, 0x4000);
    EXPECT_EQ(c()->angleZ, -200);
    EXPECT_EQ(c()->drawAngles[0], 100);
    EXPECT_EQ(c()->drawAngles[1], 0x4000);
    EXPECT_EQ(c()->drawAngles[2], -200);
    EXPECT_EQ(c()->endWord, 1);
    EXPECT_TRUE(taskGet(kSessionTask)->flags & kTaskKill);
    // Flag C picks the state: 7 when it is set, 5 when it is not.
    EXPECT_EQ(S().states, std::vector<s32>{flagC ? 7 : 5});
    EXPECT_EQ(S().areaEnds, 0) << "the goal leaves the area to the session";
    Frames(1);

    // Calling through modeFn tests the handover as well: the function stays until motionEnded is
    // set, then goalReached becomes 1 and the hold function takes over.
    c()->modeFn(c());
    EXPECT_EQ(c()->cameraRequest, 8);
    EXPECT_EQ(c()->faceState, 1);
    EXPECT_EQ(c()->goalReached, 0);
    c()->motionEnded = 1;
    c()->modeFn(c());
    EXPECT_EQ(c()->goalReached, 1);
    EXPECT_EQ(c()->modeFn, charaGoalHoldExec);
    c()->faceState = 0;
    c()->modeFn(c());
    EXPECT_EQ(c()->faceState, 1);
    EXPECT_EQ(c()->cameraRequest, 8);
  }
}

TEST_F(RouteTest, ASkaterWhoseOwnSpotWasSprayedWaits) {
  SprayTarget spot{};
  spot.layersDone = 1;
  c()->flags = kCharaSpotStops;
  c()->spotObject = &spot;
  // The base mode itself notices the sprayed spot and changes over. The mode number is that of the
  // end mode, but action and function differ, and the session is told nothing.
  charaModeBase(c());
  EXPECT_EQ(c()->modeNumber, kModeEnd);
  EXPECT_EQ(c()->action, 19);
  EXPECT_EQ(c()->modeFn, charaWaitModeExec);
  c()->faceState = 2;
  c()->modeFn(c());
  EXPECT_EQ(c()->faceState, 0);
  EXPECT_TRUE(S().states.empty());
  // The record belongs to the fixture and outlives this local spot, so the pointer is taken back
  // first.
  c()->spotObject = nullptr;
}

}  // namespace
}  // namespace charatest
