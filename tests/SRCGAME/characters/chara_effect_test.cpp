// The character's effect tasks: the standing tasks a character makes, their end, the display-history
// entries of the posed effects frame by frame, the ribbons and marks on the queue, the overhead marks'
// fades, the floor reflection over a kit stage and the hit effects. The character is a bare record task
// whose fields the tests set; the common block holds stand-in effect models and kit motions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCommonData.h"
#include "SRCGAME/characters/charaEffect.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/characters/charaSound.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/zbMotion.h"
#include "characters_fixture.h"
#include "draw_calls.h"
#include "kit/chara_common_writer.h"
#include "kit/chara_data_writer.h"
#include "kit/chara_stage_writer.h"
#include "kit/collision_writer.h"
#include "kit/queue_capture.h"
#include "sound_calls.h"

namespace charatest {
namespace {

// The puffs and hit effects made in these tests hang under the task with this id. The tests count
// its children to see them, and kill it to see what happens when it is gone.
constexpr TaskId kSession = 26;
constexpr TaskId kRival = 107;
bool demo = false;
u8 models[kCharaCommonModelCount];  // stand-in model records: only their addresses are compared
ObjectNode* Model(s32 n) { return reinterpret_cast<ObjectNode*>(&models[n]); }

StageCollisionGrid* grid = nullptr;
// Hands the grid over each time its task runs. The grid is null until a test places one, so a
// stage task without a grid does nothing.
void StageExec(TaskRecord*) {
  if (grid) collisionSetStage(grid, 98);
}

class EffectTest : public CharaTest {
 protected:
  // The demo flag, grid, sound script and warp list live outside the fixture and outlast a test,
  // so they are reset here. The session task and the common block must be there before a test
  // makes a skater.
  void SetUp() override {
    CharaTest::SetUp();
    demo = false;
    grid = nullptr;
    // The lambda captures nothing and reads the namespace's flag at call time, so a test can
    // switch demo after the hook is installed.
    charaHooks().demoPlayWord = [] { return demo ? 1 : 0; };
    Sounds() = SoundScript{};
    Sounds().mode = SoundMode::kStand;
    Warps().clear();
    session_ = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), kSession, 0);
    WriteCommon({});
  }
  // The tasks are destroyed first, while the grid, the common block and the arena they may point
  // into are still in place.
  void TearDown() override {
    taskDestroyAll();
    Sounds() = SoundScript{};
    grid = nullptr;
    CharaTest::TearDown();
  }
  // The common block: models 0..40 (stand-ins) and their motions of the given frame counts (10 unless
  // given; 0 leaves the motion out).
  void WriteCommon(const std::vector<std::pair<s32, u16>>& frames) {
    // Four bytes a slot fits a build with 32-bit pointers; a wider pointer would overrun the
    // table.
    auto** motions = static_cast<ZbMotion**>(arena_.Bytes(4 * kCharaCommonModelCount));
    kit::CharaCommonSpec spec;
    for (s32 n = 0; n < kCharaCommonModelCount; ++n) {
      u16 count = 10;
      // The search does not stop at a match, so if a model is listed twice the last count wins.
      for (auto [m, f] : frames)
        if (m == n) count = f;
      motions[n] = nullptr;
      if (count) {
        ZbMotion m{};
        m.type = 1;
        m.frameCount = count;
        motions[n] = arena_.Put(m);
      }
      spec.effectModels.push_back(Model(n));
    }
    spec.entries[kCharaCommonEffectMotions] = motions;
    spec.entries[0] = &coneList_;
    kit::WriteCharaCommonBlock(spec);
  }
  // The task is allocated at the size of a CharaRecord and cast, which relies on the record
  // beginning with its TaskRecord. Its exec does nothing, so the fields a test sets are changed
  // only by the effect tasks or by functions the test calls.
  CharaRecord* Make(TaskId id = kTaskIdPlayer, u32 flags = 0, bool subTasks = true) {
    auto* c = reinterpret_cast<CharaRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CharaRecord), id, 0));
    c->flags = flags;
    c->params = charaParamsProgram(0);
    c->modeNumber = kModeBase;
    // The flags must be set before this call, because the set of tasks made depends on them: a
    // computer-driven skater gets three fewer than the player.
    if (subTasks) charaCreateSubTasks(c, nullptr);
    Frames(1);  // the new tasks are visited once
    return c;
  }
  // Direct children only, in list order. A killed task can stay linked until a later frame, so
  // those marked for killing are left out and count as gone at once.
  static std::vector<TaskRecord*> Children(const TaskRecord* t) {
    std::vector<TaskRecord*> out;
    for (TaskRecord* c = t->child; c; c = c->next)
      if (!(c->flags & kTaskKill)) out.push_back(c);
    return out;
  }
  // A task is recognised by its exec callback. The order is kept, so comparing the result with a
  // list also checks the order of creation.
  static std::vector<TaskCallback> Execs(const TaskRecord* t) {
    std::vector<TaskCallback> out;
    for (TaskRecord* c : Children(t)) out.push_back(c->exec);
    return out;
  }
  // The && tests exec first, so nth counts down on matching tasks only: nth 0 is the first match,
  // 1 the second. The result is null when there are too few matches.
  static TaskRecord* Find(const TaskRecord* parent, TaskCallback exec, s32 nth = 0) {
    for (TaskRecord* c : Children(parent))
      if (c->exec == exec && nth-- == 0) return c;
    return nullptr;
  }
  // This frame's history entries of the posed effects, by effect number.
  static std::vector<s32> EntryModels() {
    std::vector<s32> out;
    for (DisplayEntry* e = taskSystem.entryHistory[0]; e; e = e->next) {
      const auto* fx = reinterpret_cast<CharaEffectEntry*>(e);
      out.push_back(static_cast<s32>(reinterpret_cast<u8*>(fx->model) - models));
    }
    return out;
  }
  // Returns the first entry of this frame with that model, or null, which the tests read as "not
  // shown". It casts each entry before checking it, so it suits only frames whose history holds
  // effect entries.
  static const CharaEffectEntry* Entry(s32 model) {
    for (DisplayEntry* e = taskSystem.entryHistory[0]; e; e = e->next)
      if (reinterpret_cast<CharaEffectEntry*>(e)->model == Model(model)) return reinterpret_cast<CharaEffectEntry*>(e);
    return nullptr;
  }
  // Walks the effect id range instead of a parent's child list, so it still works after the
  // session task is gone.
  static s32 Count(TaskCallback exec) {
    s32 n = 0;
    for (TaskId id = kCharaEffectIdFirst; id <= kCharaEffectIdLast; ++id)
      if (TaskRecord* t = taskGet(id)) n += t->exec == exec && !(t->flags & kTaskKill);
    return n;
  }
  // The task's display at an identity view (model space is view space; depth z in front of the view).
  static void Display(TaskRecord* t) {
    ScopedMatrix level(true);
    // The display callback is called directly here, so the task's own matrix has to be applied by
    // hand first.
    kpMultiMatrix(nullptr, &t->matrix);
    t->display(t);
  }

  // Not valid once a test has killed the task and run a frame; the tests that do so go on with
  // Count().
  TaskRecord* session_ = nullptr;
  // A fixed range of 256 KB. charaEffectMotion() turns down pointers outside the image, so the
  // motions and their table are placed here and not in ordinary test memory.
  kit::ImageArena arena_{0x20340000u, 0x20380000u};
  u8 coneList_[16] = {};
};

// In order of creation, which matters twice: the lists are compared element by element, and the
// test of ids running out expects exactly the first five. Callbacks listed twice stand for two
// tasks.
const std::vector<TaskCallback> kPlayerTasks = {
    charaDashRibbonsExec, charaSpeedTrailsExec, charaFloorReflectionExec, charaMarkerPuffsExec,   charaSkateMarksExec,
    charaSprayConeExec,   charaRailEffectExec,  charaRailEffectExec,      charaOverheadMarksExec, charaLimbStreaksExec,
    charaLimbStreaksExec, charaLimbSwipeExec,   charaLimbSwipeExec,       charaKickPuffsExec,     charaKickPuffsExec,
    charaInertExec,       charaInertExec,
};

// Removes the first match for each callback named, so one that occurs twice must be named twice to
// go entirely. Each must be present, since erasing at end() is undefined.
std::vector<TaskCallback> Without(std::vector<TaskCallback> all, std::vector<TaskCallback> gone) {
  for (TaskCallback g : gone) all.erase(std::find(all.begin(), all.end(), g));
  return all;
}

TEST_F(EffectTest, TheStandingTasksOfEachKindOfSkater) {
  struct Case {
    const char* name;
    TaskId id;
    u32 flags;
    bool inDemo;
    std::vector<TaskCallback> want;
  } cases[] = {
      {"the player", kTaskIdPlayer, 0, false, kPlayerTasks},
      {"a computer-driven skater", kRival, kCharaComputer, false,
       Without(kPlayerTasks, {charaSpeedTrailsExec, charaSkateMarksExec, charaOverheadMarksExec})},
      {"the player in the attract demo", kTaskIdPlayer, 0, true, Without(kPlayerTasks, {charaOverheadMarksExec})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    demo = k.inDemo;
    CharaRecord* c = Make(k.id, k.flags);
    EXPECT_EQ(Execs(&c->task), k.want);
    for (TaskRecord* t : Children(&c->task)) {
      EXPECT_GE(t->id, kCharaEffectIdFirst);
      EXPECT_LE(t->id, kCharaEffectIdLast);
    }
    // The frame after the kill lets the tasks go, so their ids are free for the next case and for
    // the count of 59 below.
    taskKill(&c->task);
    Frames(1);
  }
  // Four skaters: the player and three rivals take 17 + 3 x 14 ids.
  demo = false;
  EXPECT_EQ(Children(&Make(kTaskIdPlayer, 0)->task).size(), 17u);
  for (TaskId id : {107, 108, 109}) EXPECT_EQ(Children(&Make(id, kCharaComputer)->task).size(), 14u) << id;
  s32 used = 0;
  // Counts every occupied id in the range, killed or not. The total of 59 therefore also shows
  // that the skaters of the cases above left no id behind.
  for (TaskId id = kCharaEffectIdFirst; id <= kCharaEffectIdLast; ++id) used += taskGet(id) != nullptr;
  EXPECT_EQ(used, 59);
}

TEST_F(EffectTest, IdsRunningOutDropTheRest) {
  // Fills the range up to the last id minus 5, which leaves five free ids. The player's first five
  // tasks take them and the other twelve are not made.
  for (TaskId id = kCharaEffectIdFirst; id <= kCharaEffectIdLast - 5; ++id)
    taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), id, 0);
  CharaRecord* c = Make();
  EXPECT_EQ(Execs(&c->task), std::vector<TaskCallback>(kPlayerTasks.begin(), kPlayerTasks.begin() + 5));
  // Event tasks find no id either.
  hitEffectCreateB(c, 0);
  // The marker puffs task is the fourth of the five that were made, so it does run and meets its
  // conditions here. No puff appears because no id is left for one.
  c->markerFlag = 1;
  c->speed = 3.0f;
  Frames(1);
  EXPECT_EQ(Children(session_).size(), 0u);
}

// Of the 17 tasks only the marker puffs, the overhead marks and the two inert ones outlive the
// change of mode; the others end themselves within two frames.
TEST_F(EffectTest, TheStandingTasksEndInModes10And11) {
  for (s32 mode : {kModeGoal, kModeEnd}) {
    SCOPED_TRACE(mode);
    CharaRecord* c = Make();
    c->modeNumber = mode;
    Frames(2);
    EXPECT_EQ(Execs(&c->task), (std::vector<TaskCallback>{charaMarkerPuffsExec, charaOverheadMarksExec, charaInertExec,
                                                          charaInertExec}));
    taskKill(&c->task);
    Frames(1);
  }
}

TEST_F(EffectTest, EffectsOfOtherSkatersCarryTheirWork) {
  CharaRecord* player = Make();
  CharaRecord* rival = Make(kRival, kCharaComputer);
  EXPECT_EQ(Find(&player->task, charaSprayConeExec)->work, nullptr);
  // An effect of another skater carries a work block naming its owner, while the player's has
  // none. The rival's marker puffs task has none either, as the puffs it makes carry the block
  // instead.
  const TaskWork* w = Find(&rival->task, charaSprayConeExec)->work;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->flags, 0x800);
  EXPECT_EQ(w->referenceId, kRival);
  EXPECT_EQ(Find(&rival->task, charaMarkerPuffsExec)->work, nullptr);
  // Puffs carry 0x200 for the player and 0x1000 for the others.
  for (CharaRecord* c : {player, rival}) {
    c->markerFlag = 1;
    c->speed = 2.0f;
  }
  Frames(1);
  std::vector<s32> flags;
  // A puff without a work block is recorded as -1, so it fails the comparison below instead of
  // being read through a null pointer.
  for (TaskRecord* t : Children(session_)) flags.push_back(t->work ? t->work->flags : -1);
  EXPECT_EQ(flags, (std::vector<s32>{0x200, 0x1000}));
  EXPECT_EQ(Children(session_)[1]->work->referenceId, kRival);
}

TEST_F(EffectTest, TheMarkerPuffsNeedSpeedAndTask26) {
  CharaRecord* c = Make();
  c->markerFlag = 1;
  c->markerPoint = {3.0f, 0.0f, 4.0f};
  c->speed = 0.9f;  // 0.486: not above 0.5
  Frames(1);
  EXPECT_TRUE(Children(session_).empty());
  // By the scale that makes 0.9 into 0.486, a speed of 1.0 gives 0.54, just above the limit of
  // 0.5.
  c->speed = -1.0f;  // backwards counts by its size
  Frames(1);
  ASSERT_EQ(Children(session_).size(), 1u);
  const TaskRecord* puff = Children(session_)[0];
  EXPECT_FLOAT_EQ(puff->matrix.m[12], 3.0f);
  EXPECT_FLOAT_EQ(puff->matrix.m[14], 4.0f);
  // The flag is cleared so that no further puffs are made and the existing one can be watched to
  // its end. Twelve frames are two more than its motion has.
  c->markerFlag = 0;
  Frames(12);
  EXPECT_TRUE(Children(session_).empty()) << "the puff plays its 10 frames once";
  taskKill(session_);
  Frames(1);
  c->markerFlag = 1;
  Frames(1);
  // The session task has been freed, so the puffs are looked for by id and not among its children.
  EXPECT_EQ(Count(charaMarkerPuffExec), 0);
}

TEST_F(EffectTest, TheSprayConeShowsTowardItsTarget) {
  CharaRecord* c = Make();
  c->posedPoints[16] = {0.0f, 5.0f, 0.0f};
  c->posedPoints[17] = {0.0f, 5.0f, -10.0f};
  c->spray.sprayVolumeCentre = {10.0f, 5.0f, 0.0f};
  Frames(1);
  EXPECT_EQ(Entry(0), nullptr) << "neither the spray flag nor a volume hit";
  c->actionEffectFlags = 0x80;
  // Twelve frames run past the motion's 10, so the last two passes expect frames 0 and 1 again.
  for (int frame = 0; frame < 12; ++frame) {
    Frames(1);
    const CharaEffectEntry* e = Entry(0);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->frame, static_cast<float>(frame % 10)) << "the cone loops";
    EXPECT_EQ(static_cast<const CharaEffectListEntry*>(e)->list, static_cast<void*>(coneList_))
        << "common entry 0 is the cone's texture list";
  }
  EXPECT_FLOAT_EQ(Entry(0)->header.matrix.m[13], 5.0f) << "at posed point 16";
  // With the action flag cleared, only the volume hit set next can bring the cone back.
  c->actionEffectFlags = 0;
  c->spray.sprayVolumeHit = 1;
  Frames(1);
  EXPECT_NE(Entry(0), nullptr) << "the volume hit's centre is the other target";
}

// The variant indexes a table of rail kinds, and the kind decides which sides show: 7 gives side
// 1, 8 side 0, 11 both and 20 neither. The low motion flag selects the second table, where variant
// 0 is kind 8 and not 7, so the same variant changes sides.
TEST_F(EffectTest, TheRailEffectsBySideOfTheRailKind) {
  s32* first = static_cast<s32*>(arena_.Bytes(16));
  s32* second = static_cast<s32*>(arena_.Bytes(16));
  first[0] = 7, first[1] = 8, first[2] = 11, first[3] = 20;
  second[0] = 8;
  struct Case {
    const char* name;
    s32 variant;
    bool low;
    bool tables;
    bool side0, side1;
  } cases[] = {
      {"kind 7: side 1", 0, false, true, false, true},      {"kind 8: side 0", 1, false, true, true, false},
      {"kind 11: both", 2, false, true, true, true},        {"kind 20: none", 3, false, true, false, false},
      {"the low half's table", 0, true, true, true, false}, {"no table", 0, false, false, false, false},
  };
  CharaRecord* c = Make();
  c->actionEffectFlags = 0x1;
  // The two points differ only in x, so the x read back from an entry's matrix tells the side: 1
  // for side 0 and 2 for side 1.
  c->posedPoints[19] = {1.0f, 0.0f, 0.0f};
  c->posedPoints[20] = {2.0f, 0.0f, 0.0f};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c->grindVariant = k.variant;
    c->lowMotion = k.low;
    c->trickTables[0] = k.tables ? first : nullptr;
    c->trickTables[1] = k.tables ? second : nullptr;
    Frames(1);
    std::vector<float> at;
    for (DisplayEntry* e = taskSystem.entryHistory[0]; e; e = e->next) at.push_back(e->matrix.m[12]);
    std::vector<float> want;
    if (k.side0) want.push_back(1.0f);
    if (k.side1) want.push_back(2.0f);
    EXPECT_EQ(at, want);
  }
  c->actionEffectFlags = 0;
  c->grindVariant = 2;
  Frames(1);
  EXPECT_EQ(taskSystem.entryHistory[0], nullptr) << "the action's rail flag is needed";
}

TEST_F(EffectTest, TheDashRibbonsGrowAfterTwoFramesToThreeAndShrink) {
  kit::QueueCapture queue;
  CharaRecord* c = Make();
  TaskRecord* ribbons = Find(&c->task, charaDashRibbonsExec);
  // Ribbon points in front of an identity view.
  for (s32 i = 0; i < 4; ++i) c->posedPoints[i] = {static_cast<float>(i), 0.0f, 20.0f};
  // Returns the vertex count of each run drawn, one run to a ribbon. A ribbon adds two vertices
  // per stored pair, so 4 means two pairs and 6 means three.
  auto drawn = [&] {
    queue.Reset();
    Display(ribbons);
    std::vector<size_t> sizes;
    for (const kit::QueuedRun& r : queue.Runs()) sizes.push_back(r.v.size());
    return sizes;
  };
  c->actionEffectFlags = 0x40;
  c->dashHeld = 1;
  std::vector<std::vector<size_t>> seen;
  for (int frame = 0; frame < 5; ++frame) {
    c->posedPoints[0].z -= 1.0f;
    Frames(1);
    seen.push_back(drawn());
  }
  const std::vector<size_t> none, two{4, 4}, three{6, 6};
  // A single pair makes no strip, so the first frame draws nothing. From the third frame the
  // length stays at three pairs, however long the dash is held.
  EXPECT_EQ(seen, (std::vector<std::vector<size_t>>{none, two, three, three, three}));
  // The strip runs from the oldest pair (transparent) to the newest (opaque).
  queue.Reset();
  Display(ribbons);
  const kit::QueuedRun run = queue.Runs()[0];
  EXPECT_EQ(run.v.front().colour >> 24, 0u);
  EXPECT_EQ(run.v.back().colour >> 24, 255u);
  c->dashHeld = 0;  // either condition gone shrinks the ribbon
  // The ribbon shortens step by step and does not vanish at once: 6 vertices become 4 on this
  // frame and none on the next.
  Frames(1);
  EXPECT_EQ(drawn(), two);
  Frames(1);
  EXPECT_EQ(drawn(), none);
}

TEST_F(EffectTest, SkateMarksWhilePushingInTheirFramesHandedToKeptMarks) {
  kit::QueueCapture queue;
  CharaRecord* c = Make();
  TaskRecord* marks = Find(&c->task, charaSkateMarksExec);
  for (s32 i = 8; i < 16; ++i) c->posedPoints[i] = {static_cast<float>(i), 0.0f, 20.0f};
  c->action = 6;
  c->lean = 1.0f;         // alpha 64
  c->actionFrame = 5.0f;  // in side 0's row only
  // Speed 0.9259259 stands for 100 km/h, so 1.0 is 108 km/h and the fast cases lie just above the
  // limit, which itself does not count as fast.
  struct Case {
    const char* name;
    s32 action;
    float speed, frame;
    bool kept;
  } cases[] = {
      {"pushing fast in side 0's frames", 6, 1.0f, 5.0f, true}, {"action 7", 7, 1.0f, 5.0f, true},
      {"at 100 km/h exactly", 6, 0.9259259f, 5.0f, false},      {"another action", 8, 1.0f, 5.0f, false},
      {"frame 20: side 1's row only", 6, 1.0f, 20.0f, true},    {"frame 28: in no row", 6, 1.0f, 28.0f, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c->action = k.action;
    c->speed = k.speed;
    c->actionFrame = k.frame;
    Frames(17);
    EXPECT_TRUE(Children(marks).empty()) << "17 pairs are still the open strip";
    Frames(1);
    EXPECT_EQ(Children(marks).size(), k.kept ? 1u : 0u) << "the 18th frame hands the full strip over";
    // The kept marks would live on into the next case, which expects no children during its first
    // 17 frames. Leaving the pushing action for two frames then ends the open strip, so the next
    // case starts counting from nothing.
    for (TaskRecord* t : Children(marks)) taskKill(t);
    c->action = 0;
    Frames(2);
  }
  // A strip of two pairs, handed over when the frame leaves the row; the kept marks live 90 frames.
  c->action = 6;
  c->speed = 1.0f;
  c->actionFrame = 5.0f;
  Frames(2);
  queue.Reset();
  Display(marks);
  ASSERT_EQ(queue.Runs().size(), 2u) << "the black quad at the edge points and the strip";
  EXPECT_EQ(queue.Runs()[0].v[0].colour, 0xFF000000u);
  c->actionFrame = 18.0f;
  Frames(1);
  ASSERT_EQ(Children(marks).size(), 1u);
  TaskRecord* kept = Children(marks)[0];
  // Lists the alpha of each vertex in drawing order, two to a pair, so four values describe a
  // strip of two pairs.
  auto alphas = [&] {
    queue.Reset();
    Display(kept);
    std::vector<u32> a;
    for (const kit::QueuedRun& r : queue.Runs())
      for (const QueueVertex& v : r.v) a.push_back(v.colour >> 24);
    return a;
  };
  EXPECT_EQ(alphas(), (std::vector<u32>{64, 64, 0, 0})) << "the newest pair first; the first pair of a strip is clear";
  c->action = 0;
  // The frame that made the marks counts as their first, so 59 more leave 90 - 60 = 30. Up to here
  // the alpha holds; after that it falls with the frames left, so at 15 it is 64 x 15 / 30 = 32.
  // Another 14 leave one frame, and the next ends the task.
  Frames(59);  // 30 frames left
  EXPECT_EQ(alphas(), (std::vector<u32>{64, 64, 0, 0}));
  Frames(15);  // 15 left: half
  EXPECT_EQ(alphas(), (std::vector<u32>{32, 32, 0, 0}));
  Frames(14);
  EXPECT_EQ(Children(marks).size(), 1u);
  Frames(1);
  EXPECT_TRUE(Children(marks).empty()) << "gone after 90 frames";
}

TEST_F(EffectTest, TheOverheadSprayMarkFadesInByASixthAndSwitchesLevelsAfterFadingOut) {
  CharaRecord* c = Make();
  TaskRecord* marks = Find(&c->task, charaOverheadMarksExec);
  c->posedPoints[28] = {0.0f, 10.0f, 20.0f};
  // The list is cleared before each draw and returned by value, so a result holds this draw alone
  // and is not changed by later ones.
  auto draw = [&] {
    Warps().clear();
    Display(marks);
    return Warps();
  };
  EXPECT_TRUE(draw().empty());
  c->spray.sprayInReach = 1;
  c->spray.sprayInReachLevel = 3;
  for (int frame = 1; frame <= 7; ++frame) {
    Frames(1);
    const std::vector<Warp> w = draw();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].node, Model(3)) << "level 3's mark";
    // The scale grows by a sixth a frame and stops at 1: frame 3 gives 0.5, frame 6 gives 1, and
    // frame 7 checks that it goes no further. The y axis has the opposite sign, as the mark is
    // drawn flipped.
    const float f = std::min(1.0f, frame / 6.0f);
    EXPECT_NEAR(w[0].matrix.m[0], f, 1e-5f);
    EXPECT_NEAR(w[0].matrix.m[5], -f, 1e-5f);
    EXPECT_EQ(w[0].clampUV, 1) << "the clamp is set around the mark's draw";
  }
  EXPECT_EQ(kpCnkEasyClampUV, 0);
  // The level changes while the old mark is at full size. The old model has to shrink to 0 before
  // the new one is taken up, so two marks never overlap in the frames checked here.
  c->spray.sprayInReachLevel = 1;
  std::vector<std::pair<ObjectNode*, float>> seen;
  for (int frame = 0; frame < 8; ++frame) {
    Frames(1);
    const std::vector<Warp> w = draw();
    // A frame that draws nothing is recorded as a null model at size 0, which is what the sixth
    // frame must show.
    seen.emplace_back(w.empty() ? nullptr : w[0].node, w.empty() ? 0.0f : w[0].matrix.m[0]);
  }
  // Five frames fading out the old mark, one at 0, then the new mark fading in.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(seen[i].first, Model(3)) << i;
    EXPECT_NEAR(seen[i].second, (5 - i) / 6.0f, 1e-5f) << i;
  }
  EXPECT_EQ(seen[5].first, nullptr);
  EXPECT_EQ(seen[6].first, Model(5)) << "levels 0 and 1 show model 5";
  EXPECT_NEAR(seen[6].second, 1.0f / 6.0f, 1e-5f);
  // Hidden at once while spraying.
  c->modeNumber = kModeSpray;
  Frames(1);
  EXPECT_TRUE(draw().empty());
}

TEST_F(EffectTest, TheOverheadWarningWhileAttackedOrAimedAt) {
  CharaRecord* c = Make();
  TaskRecord* marks = Find(&c->task, charaOverheadMarksExec);
  c->underAttackWord = 1;  // kind 0: drawn unposed
  Frames(3);
  Warps().clear();
  Display(marks);
  ASSERT_EQ(Warps().size(), 1u);
  EXPECT_EQ(Warps()[0].node, Model(14));
  // Three frames at a sixth each reach 0.5; the minus sign comes from the x axis being turned
  // round. The three frames after the attack ends bring the size back to 0, so nothing is drawn.
  EXPECT_NEAR(Warps()[0].matrix.m[0], -0.5f, 1e-5f);
  EXPECT_EQ(Warps()[0].clampUV, 0);
  c->underAttackWord = 0;
  Frames(3);
  Warps().clear();
  Display(marks);
  EXPECT_TRUE(Warps().empty());
}

TEST_F(EffectTest, TheFloorReflectionOnGroundSeven) {
  std::vector<Point3> v;
  std::vector<kit::StripSpec> strips;
  // Two separate floors, both at height 2: ground 7 spans x from -64 to 64 and ground 0 from 100
  // to 228. Moving the character in x alone thus changes the kind of ground and not its height.
  kit::StageQuad(v, strips, 7, {-64, 2, -64}, {64, 2, -64}, {64, 2, 64}, {-64, 2, 64});
  kit::StageQuad(v, strips, 0, {100, 2, -64}, {228, 2, -64}, {228, 2, 64}, {100, 2, 64});
  kit::GridWriter writer;
  writer.Vertices(v);
  for (kit::StripSpec s : strips) {
    s.hitFlags = 0xB;
    writer.Face(s, 0xB);
  }
  grid = writer.Place(arena_);
  taskCreate(nullptr, StageExec, nullptr, nullptr, nullptr, sizeof(TaskRecord), 98, 0);
  CharaRecord* c = Make();
  TaskRecord* reflection = Find(&c->task, charaFloorReflectionExec);
  c->position = {5.0f, 7.0f, -3.0f};
  // The bare record's own task does nothing, so the test moves the collision probe's reference
  // along with the position.
  c->collision.probeReference = {5.0f, 7.0f, -3.0f};
  Frames(3);
  EXPECT_NE(reflection->flags & kTaskMatrixValid, 0) << "shown";
  // Mirrored in the floor: the origin at 2 x 2 - 7, the up axis turned down.
  EXPECT_NEAR(reflection->matrix.m[12], 5.0f, 1e-4f);
  EXPECT_NEAR(reflection->matrix.m[13], -3.0f, 1e-4f);
  EXPECT_NEAR(reflection->matrix.m[14], -3.0f, 1e-4f);
  EXPECT_NEAR(reflection->matrix.m[5], -1.0f, 1e-4f);
  // Over ground 0 nothing shows.
  c->position = c->collision.probeReference = {150.0f, 7.0f, 0.0f};
  Frames(3);
  EXPECT_EQ(reflection->flags & kTaskMatrixValid, 0);
}

TEST_F(EffectTest, HitEffectAStartsTheFlashEvenWithoutATask) {
  CharaRecord* c = Make();
  c->posedPoints[18] = {1.0f, 2.0f, 3.0f};
  hitEffectCreateA(c, 3);
  EXPECT_FLOAT_EQ(c->hitFlashTimer, 9.0f);
  std::vector<float> frames;
  // Two frames more than the motion has, so an effect that looped or lingered would add entries to
  // the list.
  for (int i = 0; i < 12; ++i) {
    Frames(1);
    if (const CharaEffectEntry* e = Entry(1)) frames.push_back(e->frame);
  }
  EXPECT_EQ(frames, (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "effect 1 once";
  EXPECT_TRUE(Children(session_).empty());
  taskKill(session_);
  Frames(1);
  // The timer is put back to 0 so that the 9 expected below can come only from the second call.
  c->hitFlashTimer = 0.0f;
  hitEffectCreateA(c, 3);
  EXPECT_FLOAT_EQ(c->hitFlashTimer, 9.0f) << "no task 26";
  EXPECT_EQ(Count(hitEffectAExec), 0);
}

TEST_F(EffectTest, HitEffectCEndsInModeFiveOrWhenItsLifeIsOut) {
  CharaRecord* c = Make();
  hitEffectCreateC(c, 0);
  int frames = 0;
  // The limit of 200 makes an effect that never ends fail the check below instead of hanging the
  // test.
  while (!Children(session_).empty() && frames < 200) {
    Frames(1);
    ++frames;
  }
  // 5.0 / (1/18) is 90 frames, and one more to see the life run out. The tolerance of one allows
  // for rounding in the repeated subtraction.
  EXPECT_NEAR(frames, 91, 1) << "a life of 5.0 falling by 1/18 a frame";
  hitEffectCreateC(c, 0);
  // After three frames the life is still about 4.83, so only the change of mode can end the effect
  // on the next one.
  Frames(3);
  c->modeNumber = kModeSpray;
  Frames(1);
  EXPECT_TRUE(Children(session_).empty());
}

TEST_F(EffectTest, HitEffectDBurstsAtItsFourFrames) {
  // Replaces the block written by SetUp: the burst's model 16 gets a motion of 6 frames, and the
  // other models keep 10.
  WriteCommon({{16, 6}});
  CharaRecord* c = Make();
  c->voiceBank = 4;
  hitEffectCreateD(c, 0);
  std::vector<int> bursts;
  std::vector<float> fades;
  for (int frame = 1; frame <= 95; ++frame) {
    // A burst is noticed by the sound it starts: the number of calls grows during that frame.
    const size_t before = Sounds().calls.size();
    Frames(1);
    if (Sounds().calls.size() > before) {
      bursts.push_back(frame);
      EXPECT_EQ(Sounds().calls.back().number, 15) << "each burst starts voice 15";
    }
    // Eight frames cover the whole first burst and stop well before the second at frame 24, so the
    // list holds the fades of one burst only.
    if (frame <= 8)
      if (const CharaEffectEntry* e = Entry(16)) fades.push_back(static_cast<const CharaEffectFadeEntry*>(e)->fade);
  }
  EXPECT_EQ(bursts, (std::vector<int>{1, 24, 60, 82}));
  EXPECT_EQ(Count(hitEffectDExec), 0) << "the driver ends after 90 frames";
  // The burst of 6 frames fades over its last four.
  EXPECT_EQ(fades, (std::vector<float>{1.0f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f}));
  // Mode 5 ends the driver early.
  hitEffectCreateD(c, 0);
  Frames(2);
  c->modeNumber = kModeSpray;
  Frames(1);
  EXPECT_EQ(Count(hitEffectDExec), 0);
}

TEST_F(EffectTest, AnEffectMotionOffItsBoundaryOrOutsideTheImageIsNone) {
  // The fuzz target's finding (regressions/chara_effects/misaligned-effect-motion): a motion entry of the
  // loaded table off its 4-byte boundary was read as a record.
  auto** motions = static_cast<ZbMotion**>(arena_.Bytes(4 * kCharaCommonModelCount));
  u8* bytes = static_cast<u8*>(arena_.Bytes(64));
  // Every slot first gets a good, aligned address. Then 3 is put one byte off, 4 points outside
  // the image and 5 and 1 are null, so slot 2 shows that a good entry is still accepted beside bad
  // ones.
  for (s32 n = 0; n < kCharaCommonModelCount; ++n) motions[n] = reinterpret_cast<ZbMotion*>(bytes + 8);
  motions[3] = reinterpret_cast<ZbMotion*>(bytes + 9);
  motions[4] = reinterpret_cast<ZbMotion*>(uintptr_t{0x10});
  motions[5] = motions[1] = nullptr;
  kit::CharaCommonSpec spec;
  spec.entries[kCharaCommonEffectMotions] = motions;
  kit::WriteCharaCommonBlock(spec);
  EXPECT_EQ(charaEffectMotion(2), reinterpret_cast<ZbMotion*>(bytes + 8));
  EXPECT_EQ(charaEffectMotion(3), nullptr);
  EXPECT_EQ(charaEffectMotion(4), nullptr);
  EXPECT_EQ(charaEffectMotion(5), nullptr);
  EXPECT_EQ(charaEffectMotion(41), nullptr) << "past the table";
  // The table itself off its boundary (regressions/chara_effects/misaligned-effect-table).
  spec.entries[kCharaCommonEffectMotions] = reinterpret_cast<u8*>(motions) + 1;
  kit::WriteCharaCommonBlock(spec);
  EXPECT_EQ(charaEffectMotion(2), nullptr);
  // The good table is put back so that the effect below lacks only its own motion: slot 1, the
  // model of hit effect A, is null.
  spec.entries[kCharaCommonEffectMotions] = motions;
  kit::WriteCharaCommonBlock(spec);
  // An effect without its motion shows nothing and a one-shot one ends at once.
  CharaRecord* c = Make();
  hitEffectCreateA(c, 0);
  Frames(1);
  // The task is still there after its first frame and gone after the second, so a missing motion
  // ends it without leaving it to hold an id.
  EXPECT_EQ(Count(hitEffectAExec), 1);
  Frames(1);
  EXPECT_EQ(Count(hitEffectAExec), 0);
}

TEST_F(EffectTest, AKitSkaterPlaysItsSoundsAndShowsItsEffects) {
  Sounds().mode = SoundMode::kReal;
  // The skater's data must be in place before the spawn. This test goes through the real spawn,
  // where the others set up a bare record.
  kit::PlaceCharaData(0, 0);
  Scene().startPos = {0.0f, 0.0f, 0.0f};
  ASSERT_NE(charaSpawnPlayer(nullptr, 0, nullptr, nullptr), nullptr);
  CharaRecord* c = Chara(kTaskIdPlayer);
  ASSERT_NE(c, nullptr);
  Frames(2);
  std::vector<TaskCallback> effects;
  // A spawned skater may have other children besides its effects, so the list is narrowed to the
  // effect id range before it is compared.
  for (TaskRecord* t : Children(&c->task))
    if (t->id >= kCharaEffectIdFirst && t->id <= kCharaEffectIdLast) effects.push_back(t->exec);
  EXPECT_EQ(effects, kPlayerTasks);
  // A body sound and a voice: each sound task holds a sound of the sound-effect entry.
  Sounds().calls.clear();
  charaEffectCue3(c);
  charaPlayVoice(c);
  ASSERT_EQ(Sounds().calls.size(), 2u);
  EXPECT_EQ(Sounds().calls[0].kind, c->effectBank);
  EXPECT_EQ(Sounds().calls[1].kind, c->voiceBank);
  s32 held = 0;
  // A sound task counts as holding a sound when it has a child whose id is in the sound effect
  // range or above. One for the body sound and one for the voice make 2.
  for (TaskId id = kCharaSoundIdFirst; id <= kCharaSoundIdLast; ++id)
    if (TaskRecord* t = taskGet(id)) held += t->child && t->child->id >= kTaskIdSoundEffectFirst;
  EXPECT_EQ(held, 2);
  Frames(2);
  // A hit shows its flash on the next frame.
  hitEffectCreateA(c, 0);
  Frames(1);
  EXPECT_NE(Entry(1), nullptr);
}

}  // namespace
}  // namespace charatest
