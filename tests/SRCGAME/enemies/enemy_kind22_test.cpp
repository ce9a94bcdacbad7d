// Kind 22 on the enemies' stage: its data block read through the real loader into a data slot and
// relocated, its record made by a group from a kit placement, frames stepped with the display pass so
// that the depth fade decides what is in view; the barriers on a floor their probe can hit, touched by
// a collision model of the stand-in player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyKind22.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/stageState.h"
#include "enemies_fixture.h"
#include "kit/fuzz_regressions.h"
#include "kit/reports.h"

namespace {

using enemytest::EnemyTest;

constexpr u32 kTriggerAt = 0x20410000;
constexpr float kNever = 0.0f;
constexpr float kAlways = 100000.0f;
const Point3 kHome{0.0f, 0.0f, -100.0f};  // the record's place, 100 ahead of the camera

SphereRecord g_skaterSphere{{0.0f, 5.0f, 0.0f}, 4.0f};
CollisionDefNode g_skaterDef = [] {
  CollisionDefNode d{};
  d.kind = kCollisionShapeSphere;
  d.shape = &g_skaterSphere;
  d.scale = {1.0f, 1.0f, 1.0f};
  d.centre = g_skaterSphere.centre;
  return d;
}();

class Kind22Test : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    kit::WriteEnemyArchiveWith(install_, {{22, kit::Kind22DataFile()}});
    EnemyCreateTable[22] = enemyCreateKind22;
    EnemyRelocateTable[22] = enemyRelocateKind22;
    kind22TablesReset();
    ground_ = kit::PlaceFlatGround(arena_, 7);
    tasktest::OnExec()[25] = [](TaskRecord*) { collisionSetStage(ground_, 25); };
    never_ = kit::WriteEnemyTriggerData(kTriggerAt, &kNever, 4);
    always_ = kit::WriteEnemyTriggerData(kTriggerAt + 16, &kAlways, 4);
    Look(true);
    player_->position = {0.0f, 0.0f, 300.0f};
  }
  void TearDown() override {
    tasktest::OnExec().erase(25);
    tasktest::OnExec().erase(kTaskIdPlayer);
    if (skaterModel_) collisionFreeModel(skaterModel_);
    kpInitView(&gameView);
    EnemyTest::TearDown();
    kind22TablesReset();
  }

  // The camera at the origin, looking at the record's place or away from it.
  static void Look(bool atHome) {
    kpInitView(&gameView);
    gameView.direction = {0.0f, 0.0f, atHome ? -1.0f : 1.0f};
  }
  static void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Frame();
      taskDisplayFrame();
    }
  }
  // A group of one kind-22 placement at the place; answers its record once made.
  EnemyRecord* Place(u32 trigger, const Point3& at = kHome, s32 yaw = 0) {
    const EnemyPlacement* list = kit::WriteEnemyPlacements(
        enemytest::kPlacements, {{22, 4, trigger, 0, kit::EnemyStandardData(at, 0, yaw, 0, 1)}});
    group_ = enemyGroupCreate(host_, list);
    for (int i = 0; i < 400 && Records(group_).empty(); ++i) Step();
    return Records(group_).empty() ? nullptr : Records(group_)[0];
  }
  static Kind22Body* BodyOf(const EnemyRecord* r) {
    for (TaskRecord* c = r->task.child; c; c = c->next)
      if (c->exec == kind22BodyExec && !(c->flags & kTaskKill)) return reinterpret_cast<Kind22Body*>(c);
    return nullptr;
  }
  std::vector<Kind22Barrier*> Barriers() const {
    std::vector<Kind22Barrier*> out;
    for (TaskRecord* c = host_->child; c; c = c->next)
      if (c->exec == kind22BarrierExec && !(c->flags & kTaskKill)) out.push_back(reinterpret_cast<Kind22Barrier*>(c));
    return out;
  }
  // Whether the task registered a collision model this frame.
  static bool Registered(const TaskRecord* t) {
    const auto& models = collisionState.models;
    for (s32 i = 0; i < models.size(); ++i)
      if (models.at(i).owner == t->id) return true;
    return false;
  }
  // Shows the record: the view leaves it once and comes back; answers its body in state 2.
  Kind22Body* Show(EnemyRecord* r) {
    Step(2);
    Look(false);
    Step(2);
    Look(true);
    Kind22Body* b = BodyOf(r);
    return b && b->state == 2 ? b : nullptr;
  }
  // The stand-in player touches with a sphere model of group 1 at its position, every frame.
  void Touching() {
    skaterModel_ = collisionCreateModel(1, 0x10, 0, &g_skaterDef);
    static CollisionModel* model;
    static ContactRecord* contacts;
    model = skaterModel_;
    tasktest::OnExec()[kTaskIdPlayer] = [](TaskRecord* t) {
      const Point3& p = reinterpret_cast<CharaRecord*>(t)->position;
      kpPushMatrix(nullptr);
      kpUnitMatrix(nullptr);
      kpTranslate(nullptr, p.x, p.y, p.z);
      collisionEntryModel(model, nullptr, 0.0f, &contacts, t->id, nullptr);
      kpPopMatrix(1);
    };
  }

  kit::ImageArena arena_{0x20500000u, 0x20580000u};
  static inline StageCollisionGrid* ground_ = nullptr;  // the stage grid of every frame
  u32 never_ = 0, always_ = 0;
  TaskRecord* group_ = nullptr;
  CollisionModel* skaterModel_ = nullptr;
};

TEST_F(Kind22Test, TheRelocationRebasesTheTablesIntoTheSlotAndFromSlotToSlot) {
  EnemyRecord* r = Place(never_);
  ASSERT_NE(r, nullptr);
  const s32 slot = enemyKindSlotOf(22);
  ASSERT_GE(slot, 0);
  const u32 base = kEnemyDataBase + enemyDataSlot(slot)->base;
  const Kind22Tables& t = kind22Tables();
  EXPECT_EQ(static_cast<void*>(t.bodyTree), ImagePtr(base + kind22Cell(kKind22BodyTree)));
  ASSERT_NE(t.bodyTree->child, nullptr);
  EXPECT_EQ(t.bodyTree->child->position[1], 15.0f) << "the root's child is node 1, relocated";
  EXPECT_EQ(static_cast<void*>(t.bodyMotions[4]), ImagePtr(base + kind22Cell(kKind22BodyMotion0 + 4)));
  EXPECT_EQ(t.bodyMotions[4]->frameCount, 7);
  EXPECT_EQ(t.bodyMotions[5], nullptr) << "the list's end word";
  EXPECT_EQ(static_cast<void*>(t.barrierMotions[1]), ImagePtr(base + kind22Cell(kKind22BarrierBurst)));
  EXPECT_EQ(static_cast<void*>(t.shadowTree), ImagePtr(base + kind22Cell(kKind22ShadowTree)));
  // The animated list takes the kind's two textures in turn.
  ASSERT_NE(t.bodyTextures, nullptr);
  ASSERT_EQ(t.bodyTextures->count, 2u);
  for (s32 i = 0; i < kKind22AnimatedEntries; ++i)
    EXPECT_EQ(t.animatedEntries[i].slot, t.bodyTextures->entries[i % 2].slot) << i;
  const EnemyKindData* data = enemyKindData(22);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(*data->model, t.bodyTree);
  EXPECT_EQ(*data->textures, t.bodyTextures);

  // The same block read into slot 3: the words move from the old slot to the new one.
  const u32 to = kEnemyDataBase + enemyDataSlot(3)->base;
  const std::vector<u8> file = kit::Kind22DataFile();
  std::memcpy(ImagePtr(to), file.data(), file.size());
  enemyRelocateKind22(enemyDataSlot(slot)->base, enemyDataSlot(3)->base);
  EXPECT_EQ(static_cast<void*>(t.bodyTree), ImagePtr(to + kind22Cell(kKind22BodyTree)));
  EXPECT_EQ(static_cast<void*>(t.orbMotion), ImagePtr(to + kind22Cell(kKind22OrbMotion)));
  ASSERT_NE(t.bodyTree->child, nullptr);
  EXPECT_EQ(t.bodyTree->child->position[1], 15.0f);
  EXPECT_GE(reinterpret_cast<uintptr_t>(t.bodyTree->child), reinterpret_cast<uintptr_t>(ImagePtr(to)));
}

TEST_F(Kind22Test, InViewAtCreationItNeitherShowsNorCollidesUntilTheViewLeftItOnce) {
  player_->position = {0.0f, 0.0f, -110.0f};  // within reach of its colliders
  EnemyRecord* r = Place(never_);
  ASSERT_NE(r, nullptr);
  Kind22Body* b = BodyOf(r);
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < 30; ++i) {
    Step();
    EXPECT_TRUE(r->flags & kEnemyHidden) << i;
    EXPECT_FALSE(Registered(&b->task)) << i;
  }
  EXPECT_EQ(b->state, 1);
  Look(false);
  Step(2);
  EXPECT_FALSE(r->flags & kEnemyHidden);
  EXPECT_FALSE(Registered(&b->task)) << "out of view it has no collision";
  Look(true);
  Step(2);
  EXPECT_EQ(b->state, 2);
  EXPECT_TRUE(Registered(&b->task)) << "shown and in view within 50 of the skater";
  player_->position = {0.0f, 0.0f, 200.0f};
  Step(2);
  EXPECT_FALSE(Registered(&b->task)) << "the skater far off";
}

TEST_F(Kind22Test, RetiredBeforeShowingItRemovesTheRecordAndAfterwardsItStays) {
  EnemyRecord* r = Place(never_);
  ASSERT_NE(r, nullptr);
  Step(3);
  enemyGroupRetire(group_);
  Step(3);
  EXPECT_TRUE(Records(group_).empty());
  EXPECT_TRUE(reinterpret_cast<EnemyGroup*>(group_)->doneBits & kGroupEmpty);

  // Once shown, a retire request leaves it standing.
  taskKill(group_);
  Step();
  EnemyRecord* shown = Place(never_);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(Show(shown), nullptr);
  enemyGroupRetire(group_);
  Step(5);
  ASSERT_EQ(Records(group_).size(), 1u);
  EXPECT_NE(BodyOf(shown), nullptr);
}

TEST_F(Kind22Test, TheTriggerIsFirstConsultedAfterTheRestAndAVolleyIsThreeBarriers61FramesApart) {
  EnemyRecord* r = Place(always_, kHome, 0x4000);
  ASSERT_NE(r, nullptr);
  Kind22Body* b = Show(r);
  ASSERT_NE(b, nullptr);
  // Frames in state 2 until the trigger fired; the rest was 120 frames when the body showed itself.
  const auto restThenFire = [&](int* frames) {
    *frames = 0;
    while (b->state == 2 && *frames < 400) {
      Step();
      ++*frames;
    }
  };
  int rest = 0;
  const s32 firstWait = static_cast<s32>(r->stepCount);
  restThenFire(&rest);
  ASSERT_EQ(b->state, 3);
  EXPECT_EQ(firstWait, 120);
  EXPECT_EQ(rest, firstWait + 1) << "the trigger (always true) fires at its first consultation";
  EXPECT_TRUE(reinterpret_cast<EnemyGroup*>(group_)->doneBits & kGroupStepDone);
  ASSERT_NE(b->sound, nullptr);
  EXPECT_EQ(b->sound->soundNumber, 0) << "the opening cue";

  for (int volley = 0; volley < 3; ++volley) {
    std::vector<int> drops;
    int frame = 0;
    s32 count = b->barrierCount;
    while (b->state != 2 && frame < 1000) {
      Step();
      ++frame;
      if (b->barrierCount != count) {
        drops.push_back(frame);
        count = b->barrierCount;
        // Dropped between the orbs (1.02 up, 0.11 ahead of the body's centre) with the record's yaw.
        const Kind22Barrier* dropped = Barriers().back();
        EXPECT_NEAR(dropped->position.y, 8.5f - 7.4792f, 1e-4);
        EXPECT_NEAR(std::hypot(dropped->position.x - kHome.x, dropped->position.z - kHome.z), 0.1086f, 1e-4);
        EXPECT_EQ(dropped->angles[1], 0x4000);
        ASSERT_NE(b->sound, nullptr);
        EXPECT_EQ(b->sound->soundNumber, 1) << "the drop cue";
      }
    }
    ASSERT_EQ(drops.size(), 3u) << "volley " << volley;
    EXPECT_EQ(drops[1] - drops[0], 61);
    EXPECT_EQ(drops[2] - drops[1], 61);
    const s32 wait = static_cast<s32>(r->stepCount);
    EXPECT_GE(wait, 120) << "volley " << volley;
    EXPECT_LE(wait, 180) << "volley " << volley;
    restThenFire(&rest);
    EXPECT_EQ(rest, wait + 1) << "volley " << volley;
  }
}

TEST_F(Kind22Test, TheFlickerTimersGiveNineFramesOnAndTheGapPlusOneOff) {
  EnemyRecord* r = Place(never_);
  ASSERT_NE(r, nullptr);
  Kind22Body* b = Show(r);
  ASSERT_NE(b, nullptr);
  // The charge shrinks the gap by 1 before each flicker step: held one above the gap, the steps see it.
  for (s32 gap : {0, 4, 30, 60}) {
    std::vector<int> on, off;
    int length[kKind22Flickers] = {};
    bool lit[kKind22Flickers];
    bool whole[kKind22Flickers] = {};  // the run began inside the watch
    for (s32 i = 0; i < kKind22Flickers; ++i) lit[i] = b->flickerTimers[i] > 0;
    for (int f = 0; f < 4 * (gap + 10); ++f) {
      b->flickerGap = gap + 1;
      Step();
      ASSERT_EQ(b->state, 2);
      for (s32 i = 0; i < kKind22Flickers; ++i) {
        const bool now = b->flickerTimers[i] > 0;
        if (now == lit[i]) {
          ++length[i];
          continue;
        }
        if (whole[i]) (lit[i] ? on : off).push_back(length[i]);
        whole[i] = true;
        lit[i] = now;
        length[i] = 1;
      }
    }
    ASSERT_FALSE(on.empty()) << gap;
    ASSERT_FALSE(off.empty()) << gap;
    for (int n : on) EXPECT_EQ(n, 9) << gap;
    for (int n : off) EXPECT_EQ(n, gap + 1) << gap;
  }
}

TEST_F(Kind22Test, ABarrierLiesOnTheGroundAndOneWithoutGroundEndsAtOnce) {
  ASSERT_NE(Place(never_), nullptr);
  Kind22Barrier* lying = kind22BarrierCreate(&kHome, 0x1234);
  const Point3 high{0.0f, 50.0f, -100.0f};
  Kind22Barrier* floating = kind22BarrierCreate(&high, 0);
  ASSERT_NE(lying, nullptr);
  ASSERT_NE(floating, nullptr);
  Step();
  EXPECT_EQ(floating->state, 1);
  Step();
  EXPECT_EQ(floating->state, 3);
  EXPECT_TRUE(floating->flags & kKind22BarrierNoGround);
  Step();
  const std::vector<Kind22Barrier*> left = Barriers();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], lying);
  Step(20);
  EXPECT_EQ(lying->state, 1);
  EXPECT_EQ(lying->flags, 0u);
  EXPECT_EQ(lying->angles[0], 0) << "a level floor gives no pitch";

  // No task 26: no barrier.
  taskKill(host_);
  Step();
  EXPECT_EQ(kind22BarrierCreate(&kHome, 0), nullptr);
}

TEST_F(Kind22Test, ATouchStopsTheSkaterAndTogglesItsSide) {
  ASSERT_NE(Place(never_), nullptr);
  Touching();
  const struct {
    s32 side;
    s32 after;
  } cases[] = {{0, 1}, {1, 0}, {5, 0}};
  for (const auto& c : cases) {
    player_->position = {0.0f, 0.0f, 300.0f};
    player_->speed = 12.0f;
    player_->mirrorSide = c.side;
    Kind22Barrier* b = kind22BarrierCreate(&kHome, 0);
    ASSERT_NE(b, nullptr);
    Step(3);
    EXPECT_EQ(b->state, 1) << "the skater far off: no touch";
    player_->position = {3.0f, 0.0f, -95.0f};
    for (int i = 0; i < 4 && b->state == 1; ++i) Step();
    ASSERT_EQ(b->state, 2) << c.side;
    EXPECT_EQ(player_->speed, 0.0f);
    EXPECT_EQ(player_->mirrorSide, c.after) << c.side;
    EXPECT_EQ(b->touchPoint.x, 3.0f);
    ASSERT_NE(b->sound, nullptr);
    EXPECT_EQ(b->sound->soundNumber, 6);
    EXPECT_EQ(b->sound->kind, 11 + enemyKindSlotOf(22)) << "the kind's bank";
    // The burst plays to its end (5 frames), then the barrier ends.
    for (int i = 0; i < 10 && !Barriers().empty(); ++i) Step();
    EXPECT_TRUE(Barriers().empty());
  }
}

TEST_F(Kind22Test, ABarrierAliveAfterItsRecordKeepsTheKindsSlotInUse) {
  EnemyRecord* r = Place(never_);
  ASSERT_NE(r, nullptr);
  const s32 slot = enemyKindSlotOf(22);
  ASSERT_GE(slot, 0);
  Kind22Barrier* b = kind22BarrierCreate(&kHome, 0);
  ASSERT_NE(b, nullptr);
  taskKill(group_);
  Step(2);
  EXPECT_EQ(enemyLiveCounts()[22], 1);
  EXPECT_EQ(enemyDataSlot(slot)->state, kSlotInUse);
  enemySlotsReleaseUnused();
  EXPECT_EQ(enemyDataSlot(slot)->state, kSlotInUse) << "the barrier still counts";
  // Its animated list turns every frame (the kind's two textures alternate).
  const TextureSlot* first = b->animatedEntries[0].slot;
  Step();
  EXPECT_NE(b->animatedEntries[0].slot, first);
  taskKill(&b->task);
  Step();
  EXPECT_EQ(enemyLiveCounts()[22], 0);
  EXPECT_EQ(enemyDataSlot(slot)->state, kSlotReleasable);
}

TEST_F(Kind22Test, ResourcesItsBlockCannotHoldAreDroppedAndTheKindGoesOnWithoutThem) {
  EnemyRecord* r = Place(always_);
  ASSERT_NE(r, nullptr);
  const Kind22Tables& t = kind22Tables();
  const u32 slotBase = enemyDataSlot(enemyKindSlotOf(22))->base;
  const std::vector<u8> whole = kit::Kind22DataFile();
  const u32 node1 = kKind22DataFree, node11 = kKind22DataFree + 52 * 10;
  struct Case {
    const char* what;
    u32 keep;        // bytes of the block that lie before the image's end
    u32 sibling;     // node 11's next sibling (0: as the file has it)
    bool body;       // the body tree and its motions are kept
    bool orbMotion;  // the orb's motion is kept
  };
  const u32 size = static_cast<u32>(whole.size());
  const Case cases[] = {
      {"the orb motion's track list cut off", size - 16, 0, true, false},
      // The relocation cuts the link back to node 1 (reported): the rest of the tree is kept.
      {"a body tree that loops", size, node1, true, true},
      // Past the image's end: the relocation leaves the word as stored, the kind drops the tree.
      {"a body node outside the image", size, size + 0x100, false, true},
  };
  u32 oldBase = slotBase;
  for (const Case& c : cases) {
    kit::RecordedReports().Clear();
    std::vector<u8> block = whole;
    if (c.sibling) std::memcpy(block.data() + node11 + 48, &c.sibling, 4);
    // The block ends where the image does.
    const u32 at = host::kNominalImageBase + host::kImageSize - c.keep;
    std::memcpy(ImagePtr(at), block.data(), c.keep);
    const u32 newBase = at - kEnemyDataBase;
    enemyRelocateKind22(oldBase, newBase);
    oldBase = newBase;
    EXPECT_FALSE(kit::RecordedReports().assertions.empty()) << c.what;
    EXPECT_EQ(t.bodyTree != nullptr, c.body) << c.what;
    for (s32 i = 0; i < kKind22BodyMotions; ++i) EXPECT_EQ(t.bodyMotions[i] != nullptr, c.body) << c.what << i;
    EXPECT_EQ(t.orbMotion != nullptr, c.orbMotion) << c.what;
    EXPECT_NE(t.orbTree, nullptr) << c.what;
    EXPECT_NE(t.barrierTree, nullptr) << c.what;
    EXPECT_NE(t.barrierMotions[1], nullptr) << c.what;
  }
  // With the body's motions gone its once-motions end at once: it shows, opens, drops its volley and
  // closes all the same.
  Kind22Body* b = Show(r);
  ASSERT_NE(b, nullptr);
  int frames = 0;
  while (b->barrierCount < 3 && frames < 600) {
    Step();
    ++frames;
  }
  EXPECT_EQ(b->barrierCount, 3);
  Step(5);
  EXPECT_EQ(b->state, 2);
}

TEST_F(Kind22Test, OnASlopeABarrierLiesAlongTheSurfaceWhicheverWayItFaces) {
  ASSERT_NE(Place(never_), nullptr);
  const float rise = 0.364f;  // about 20 degrees, rising toward +z
  ground_ = kit::PlaceGroundQuad(arena_, 7, {-300, -300 * rise, -300}, {300, -300 * rise, -300}, {300, 300 * rise, 300},
                                 {-300, 300 * rise, 300});
  Vector3 normal{0.0f, 1.0f, -rise};
  const float n = std::sqrt(1.0f + rise * rise);
  normal = {normal.x / n, normal.y / n, normal.z / n};
  for (s32 yaw : {0, 0x8000}) {
    const Point3 at{0.0f, -100.0f * rise + 1.0f, -100.0f};
    Kind22Barrier* b = kind22BarrierCreate(&at, yaw);
    ASSERT_NE(b, nullptr);
    Step(4);
    ASSERT_EQ(b->state, 1) << yaw;
    EXPECT_NE(b->angles[0], 0) << yaw;
    // The barrier's long axis (its own z) through its matrix lies in the surface.
    const Vector3 z{0.0f, 0.0f, 1.0f};
    Vector3 axis;
    kpCalcVector(&b->task.matrix, &z, &axis);
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    EXPECT_NEAR((axis.x * normal.x + axis.y * normal.y + axis.z * normal.z) / length, 0.0f, 0.01f) << yaw;
    EXPECT_GT(std::fabs(axis.y / length), 0.3f) << yaw << ": it tilts with the slope";
    taskKill(&b->task);
    Step();
  }
}

TEST_F(Kind22Test, TheChargingBodyAndALyingBarrierSoundTheirLoops) {
  stageMainView()->position = {0.0f, 0.0f, 0.0f};
  EnemyRecord* r = Place(never_);
  ASSERT_NE(r, nullptr);
  enemySoundTaskCreate();
  const auto* loop = reinterpret_cast<const EnemySoundTask*>(taskGet(kTaskIdEnemySound));
  ASSERT_NE(loop, nullptr);
  Step(2);
  EXPECT_EQ(loop->category[11], nullptr) << "not shown yet";
  ASSERT_NE(Show(r), nullptr);
  Step(2);
  const s32 bank = 11 + enemyKindSlotOf(22);
  ASSERT_NE(loop->category[11], nullptr);
  EXPECT_EQ(loop->category[11]->soundNumber, 4);
  EXPECT_EQ(loop->category[11]->kind, bank);
  EXPECT_EQ(loop->category[12], nullptr);
  ASSERT_NE(kind22BarrierCreate(&kHome, 0), nullptr);
  Step(3);
  ASSERT_NE(loop->category[12], nullptr);
  EXPECT_EQ(loop->category[12]->soundNumber, 5);
  EXPECT_EQ(loop->category[12]->kind, bank);
}

TEST_F(Kind22Test, ABodyNodeWhoseModelWordTheRelocationRefusedDropsTheBodyTree) {
  EnemyRecord* r = Place(never_);
  ASSERT_NE(r, nullptr);
  // The fuzz input: an option byte, then the block, read to the image's end.
  const std::vector<unsigned char> input = kit::FuzzRegression("kind22_data", "body-node-model-left-as-an-offset");
  ASSERT_GT(input.size(), 1u);
  const u32 keep = static_cast<u32>(input.size() - 1);
  const u32 at = (host::kNominalImageBase + host::kImageSize - keep) & ~3u;
  std::memcpy(ImagePtr(at), input.data() + 1, keep);
  kit::RecordedReports().Clear();
  enemyRelocateKind22(enemyDataSlot(enemyKindSlotOf(22))->base, at - kEnemyDataBase);
  const Kind22Tables& t = kind22Tables();
  EXPECT_FALSE(kit::RecordedReports().assertions.empty());
  EXPECT_EQ(t.bodyTree, nullptr);
  EXPECT_EQ(t.bodyMotions[0], nullptr);
  EXPECT_NE(t.barrierTree, nullptr);
  // A body made now draws no body, and the kind goes on.
  taskKill(group_);
  Step();
  EnemyRecord* again = Place(always_);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(Show(again), nullptr);
  Step(200);
  EXPECT_NE(BodyOf(again)->state, 2);
}

TEST_F(Kind22Test, AnotherSkaterWhoRunsIntoItIsTheOneStopped) {
  ASSERT_NE(Place(never_), nullptr);
  auto* rival = reinterpret_cast<CharaRecord*>(
      taskCreate(nullptr, tasktest::Exec, nullptr, nullptr, nullptr, kCharaRecordSize, 107, 0));
  ASSERT_NE(rival, nullptr);
  Touching();
  // The rival's sphere instead of the player's: the player stands near, clear of the barrier.
  tasktest::OnExec()[107] = tasktest::OnExec()[kTaskIdPlayer];
  tasktest::OnExec().erase(kTaskIdPlayer);
  player_->position = {0.0f, 0.0f, -140.0f};
  player_->speed = 12.0f;
  rival->position = {300.0f, 0.0f, 0.0f};
  rival->speed = 9.0f;
  Kind22Barrier* b = kind22BarrierCreate(&kHome, 0);
  ASSERT_NE(b, nullptr);
  Step(3);
  rival->position = {-3.0f, 0.0f, -105.0f};
  for (int i = 0; i < 4 && b->state == 1; ++i) Step();
  ASSERT_EQ(b->state, 2);
  EXPECT_EQ(rival->speed, 0.0f);
  EXPECT_EQ(rival->mirrorSide, 1);
  EXPECT_EQ(b->touchPoint.x, -3.0f);
  EXPECT_EQ(player_->speed, 12.0f);
  EXPECT_EQ(player_->mirrorSide, 0);
  tasktest::OnExec().erase(107);
}

}  // namespace
