// The enemies' shots, billboards and blasts over whole frames on the kit's floor and wall: what a shot
// shows and answers, how long a billboard lives, what a blast registers frame by frame and the blast list
// the charges read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "KAPPO/kpCnkTypes.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "effects_fixture.h"
#include "kit/contact_list_writer.h"
#include "kit/reports.h"

namespace enemytest {
namespace {

// The skater's body point stands behind the wall (z 90) seen from the near muzzle, in the open from the far.
constexpr Point3 kBody{150.0f, 8.0f, 120.0f};
constexpr Point3 kMuzzleBlocked{150.0f, 8.0f, 50.0f};
constexpr Point3 kMuzzleClear{150.0f, 8.0f, 200.0f};

float Horizontal(const Point3& a, const Point3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

using ShotTest = EffectTest;

void FreeId(TaskRecord* t) { enemyFreeTaskId(t->id); }

struct ShotCase {
  const char* name;
  s16 type;
  bool blocked;       // the line from muzzle to skater meets the wall
  bool skaterTakes;   // the skater's contact handling reports the hit sphere
  bool invulnerable;  // the skater cannot be attacked now and is invulnerable
  bool visible;       // an impact shows at some frame
  int impactAt;       // 0 none, 1 on the wall, 2 on the floor 5 to 15 from the skater
  int result;         // the probe's answer (-1: no word)
  int minFrames, maxFrames;
};

TEST_F(ShotTest, WhatAShotShowsAndAnswers) {
  const ShotCase cases[] = {
      {"probe, clear line", kShotProbe, false, false, false, false, 0, 0, 3, 3},
      {"probe, blocked line", kShotProbe, true, false, false, false, 0, 1, 3, 3},
      {"aimed, taken by the skater", kShotAimed, false, true, false, false, 0, -1, 4, 4},
      {"aimed, not taken: a near miss", kShotAimed, false, false, false, true, 2, -1, 11, 11},
      {"aimed, blocked by the wall", kShotAimed, true, false, false, true, 1, -1, 9, 9},
      {"near miss", kShotNearMiss, false, false, false, true, 2, -1, 11, 11},
      {"aimed at an invulnerable skater", kShotAimed, false, true, true, true, 2, -1, 11, 11},
  };
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::srand(7);
    player_->modeNumber = c.invulnerable ? 3 : 0;
    player_->invulnerableTimer = c.invulnerable ? 30 : 0;
    s32 word = 99;
    const Point3 start = c.blocked ? kMuzzleBlocked : kMuzzleClear;
    enemyShotCreate(&start, &kBody, c.type, 5, c.result >= 0 ? &word : nullptr);
    if (c.result >= 0) {
      EXPECT_EQ(word, 0) << "cleared at creation";
    }
    ASSERT_EQ(Under26(enemyShotExec).size(), 1u);
    auto* s = reinterpret_cast<EnemyShot*>(Under26(enemyShotExec)[0]);
    const TaskId id = s->task.id;
    EXPECT_EQ(s->parameter, 5);
    EXPECT_EQ(s->type, c.invulnerable ? s16{kShotNearMiss} : c.type);
    EXPECT_EQ(s->hitModel == nullptr, c.type == kShotProbe);
    kit::ContactListWriter taken;
    taken.Model(kTaskIdPlayer, 0, kEnemyShotAttribute);
    bool visible = false;
    Point3 impact{};
    int frames = 0;
    while (Alive(&s->task, id) && frames < 40) {
      Frame();
      ++frames;
      if (!Alive(&s->task, id)) break;
      if (c.result == 1 && frames == 1) {
        EXPECT_EQ(word, 0) << "no answer in the frame of the registration";
      }
      if (!(s->flags & kShotHidden)) {
        visible = true;
        impact = s->position;
      }
      if (s->state == 2 && c.skaterTakes) s->hitContacts = taken.Head();
    }
    EXPECT_GE(frames, c.minFrames);
    EXPECT_LE(frames, c.maxFrames);
    EXPECT_EQ(visible, c.visible);
    if (c.result >= 0) {
      EXPECT_EQ(word, c.result);
    }
    if (c.impactAt == 1) {
      EXPECT_FLOAT_EQ(impact.z, 90.0f) << "on the wall";
      EXPECT_NEAR(impact.x, 150.0f, 0.01f);
    }
    if (c.impactAt == 2) {
      EXPECT_NEAR(impact.y, 0.0f, 0.01f) << "on the floor";
      EXPECT_GE(Horizontal(impact, kBody), 5.0f - 1e-3f);
      EXPECT_LE(Horizontal(impact, kBody), 15.0f + 1e-3f);
    }
    Frame();
    EXPECT_FALSE(taskGet(id) == &s->task && !(s->task.flags & kTaskKill));
  }
}

// The aimed shot's hit sphere stands at the skater's body point for one frame, its previous centre at the
// muzzle: the contact tells the skater where the shot came from.
TEST_F(ShotTest, TheHitSphereRunsFromTheMuzzleToTheSkater) {
  enemyShotCreate(&kMuzzleClear, &kBody, kShotAimed, 0, nullptr);
  auto* s = reinterpret_cast<EnemyShot*>(Under26(enemyShotExec)[0]);
  Frame();
  EXPECT_EQ(Registered(collisionState.models, s->task.id), 0);
  Frame();
  ASSERT_EQ(s->state, 2);
  ASSERT_EQ(Registered(collisionState.models, s->task.id), 1);
  const CollisionModelNode& n = s->hitModel->nodes[0];
  EXPECT_NEAR(n.centre.x, kBody.x, 1e-3f);
  EXPECT_NEAR(n.centre.y, kBody.y, 1e-3f);
  EXPECT_NEAR(n.centre.z, kBody.z, 1e-3f);
  EXPECT_NEAR(n.previousCentre.z, kMuzzleClear.z, 1e-3f);
  EXPECT_EQ(n.attribute, kEnemyShotAttribute);
  EXPECT_EQ(s->hitModel->group, 0x20);
  EXPECT_EQ(s->hitModel->mask, 1);
}

// A probe's word lying in an enemy task that is deleted before the answer is left alone (also when the
// task's destroy forgets its pooled id); one in a living enemy task and one outside every enemy task are
// written. Under the sanitizer a write into a freed task fails the run.
TEST_F(ShotTest, AProbeWritesOnlyWhileTheHolderOfItsWordLives) {
  struct Holder {
    TaskRecord task;
    s32 words[20];
  };
  auto make = [this](TaskCallback destroy) {
    return reinterpret_cast<Holder*>(
        enemyTaskCreate(host_, tasktest::Exec, nullptr, nullptr, destroy, sizeof(Holder), 0));
  };
  Holder* gone = make(FreeId);
  Holder* goneKeepingItsId = make(nullptr);
  Holder* kept = make(FreeId);
  s32 outside = 5;
  enemyShotCreate(&kMuzzleBlocked, &kBody, kShotProbe, 0, &gone->words[10]);
  enemyShotCreate(&kMuzzleBlocked, &kBody, kShotProbe, 0, &goneKeepingItsId->words[0]);
  enemyShotCreate(&kMuzzleBlocked, &kBody, kShotProbe, 0, &kept->words[3]);
  enemyShotCreate(&kMuzzleBlocked, &kBody, kShotProbe, 0, &outside);
  EXPECT_EQ(outside, 0);
  taskKill(&gone->task);
  taskKill(&goneKeepingItsId->task);
  Frames(4);
  EXPECT_EQ(kept->words[3], 1);
  EXPECT_EQ(outside, 1);
  EXPECT_TRUE(Under26(enemyShotExec).empty());
}

TEST_F(ShotTest, NothingIsMadeWithoutTask26) {
  taskKill(host_);
  Frame();
  ASSERT_EQ(taskGet(kTaskIdEnemyHost), nullptr);
  s32 word = 4;
  enemyShotCreate(&kMuzzleClear, &kBody, kShotProbe, 0, &word);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(enemyBillboardCreate(nullptr, &kBody, 300, 1.0f, 1), nullptr);
  EXPECT_EQ(enemyBlastCreate(&kBody, 0), nullptr);
}

using BillboardTest = EffectTest;

// Grows by 0.2 a frame, holds at full scale for the hold time, shrinks by 0.1 a frame and is gone; its
// harmful sphere counts only while it holds and the skater is within 50.
TEST_F(BillboardTest, AHeldBillboardGrowsHoldsShrinksAndEnds) {
  const Point3 at{150.0f, 0.0f, 150.0f};
  EnemyBillboard* b = enemyBillboardCreate(nullptr, &at, 300, 1.0f, 1);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->collision, nullptr);
  EXPECT_EQ(b->task.parent, host_);
  const TaskId id = b->task.id;
  int frames = 0, held = 0, registeredOutsideHold = 0, registeredInHold = 0;
  float top = 0.0f;
  while (Alive(&b->task, id) && frames < 400) {
    Frame();
    ++frames;
    if (!Alive(&b->task, id)) break;
    top = std::max(top, b->scale);
    const int n = Registered(collisionState.models, id);
    if (b->state == 1) {
      ++held;
      registeredInHold += n;
      EXPECT_FLOAT_EQ(b->scale, 1.0f);
    } else {
      registeredOutsideHold += n;
    }
    EXPECT_LT(b->textureFrame, 8);
  }
  EXPECT_FLOAT_EQ(top, 1.0f);
  EXPECT_EQ(held, 300);
  EXPECT_EQ(registeredInHold, 300);
  EXPECT_EQ(registeredOutsideHold, 0);
  EXPECT_GE(frames, 5 + 300 + 9);
  EXPECT_LE(frames, 5 + 300 + 11);
}

TEST_F(BillboardTest, HoldMinusOneStaysUntilTheParentIsDeleted) {
  TaskRecord* parent = enemyTaskCreate(host_, tasktest::Exec, nullptr, nullptr, nullptr, 200, 0);
  EnemyBillboard* b = enemyBillboardCreate(parent, &kBody, -1, 2.0f, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->task.parent, parent);
  EXPECT_EQ(b->collision, nullptr);
  const TaskId id = b->task.id;
  Frames(1000);
  ASSERT_TRUE(Alive(&b->task, id));
  EXPECT_EQ(b->state, 1);
  EXPECT_FLOAT_EQ(b->scale, 2.0f);
  taskKill(parent);
  Frames(2);
  EXPECT_NE(taskGet(id), &b->task);
}

// Beyond 50 the sphere is not registered (only kept in place up to 70); the texture frame runs through
// the eight frames into the model's first texture chunk, its flag bits kept.
TEST_F(BillboardTest, TheSphereCountsOnlyNearAndTheFrameReachesTheTextureChunk) {
  const Point3 at{kBody.x + 60.0f, 0.0f, kBody.z};
  EnemyBillboard* b = enemyBillboardCreate(nullptr, &at, -1, 1.0f, 1);
  Frames(20);
  EXPECT_EQ(b->state, 1);
  EXPECT_EQ(Registered(collisionState.models, b->task.id), 0);
  SetBodyPoint({at.x + 10.0f, 8.0f, at.z});
  Frame();
  EXPECT_EQ(Registered(collisionState.models, b->task.id), 1);
  ASSERT_TRUE(b->model == effects_.billboard[0] || b->model == effects_.billboard[1]);
  for (int frame = 0; frame < 8; ++frame) {
    b->textureFrame = static_cast<u16>(frame);
    enemyBillboardDisplay(&b->task);
    const int which = b->model == effects_.billboard[0] ? 0 : 1;
    EXPECT_EQ(*effects_.textureWord[which], 0xC000 | frame);
  }
}

// The texture chunk is shared loaded data: a model whose chunk lies outside the image is drawn unchanged.
TEST_F(BillboardTest, AChunkOutsideTheImageIsNotWritten) {
  EnemyBillboard* b = enemyBillboardCreate(nullptr, &kBody, -1, 1.0f, 0);
  u16 list[4] = {kCnkBlend, 8, 0xC000 | 5, kCnkEnd};
  ChunkModel model{nullptr, list, {0.0f, 0.0f, 0.0f}, 0.0f};
  ObjectNode node{};
  node.model = &model;
  node.scale[0] = node.scale[1] = node.scale[2] = 1.0f;
  b->model = &node;
  b->textureFrame = 3;
  enemyBillboardDisplay(&b->task);
  EXPECT_EQ(list[2], 0xC000 | 5);
  taskKill(&b->task);
}

using BlastTest = EffectTest;

TEST_F(BlastTest, ABlastRegistersItsSphereFor20FramesAndReportsPointsInFrames6To9) {
  enemyManagerCreate();
  const Point3 at{50.0f, 0.0f, 50.0f};
  EnemyBlast* b = enemyBlastCreate(&at, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->probe->owner, kEnemyBlastProbeOwner);
  EXPECT_EQ(b->model->group, 0x20);
  const TaskId id = b->task.id;
  int sphereFrames = 0, probeFrames = 0, frames = 0;
  std::vector<int> pointFrames;
  while (Alive(&b->task, id) && frames < 100) {
    Frame();
    if (!Alive(&b->task, id)) break;
    ++frames;
    if (const CollisionEntry* e = LastOf(collisionState.models, id)) {
      ++sphereFrames;
      EXPECT_EQ(e->head, nullptr);
      const auto* m = static_cast<const CollisionModel*>(e->collider);
      ASSERT_EQ(m->nodeCount, 2);
      EXPECT_EQ(m->nodes[1].attribute, kEnemyBlastAttribute);
      EXPECT_NEAR(m->nodes[1].centre.x, at.x, 1e-3f);
    }
    if (const CollisionEntry* e = LastOf(collisionState.segments, id)) {
      ++probeFrames;
      const auto* seg = static_cast<const CollisionSegment*>(e->collider);
      EXPECT_NEAR(seg->line.point.y - seg->end.y, 20.0f, 1e-3f);
      EXPECT_LE(Horizontal(seg->end, at), 8.0f * 1.4143f);
    }
    if (enemyBlastList.count > 0) pointFrames.push_back(b->frameB);
  }
  EXPECT_EQ(frames, spec_.blastBFrames) << "as long as part B";
  EXPECT_EQ(sphereFrames, 20);
  EXPECT_EQ(probeFrames, 9);
  EXPECT_EQ(pointFrames, (std::vector<int>{6, 7, 8, 9}));
}

TEST_F(BlastTest, PartsFadeAndPartAEndsFirst) {
  EnemyBlast* b = enemyBlastCreate(&kBody, 2);
  Frames(7);
  EXPECT_FLOAT_EQ(b->fadeA, -0.2f);  // from part A's frame 5 on
  Frames(spec_.blastAFrames);
  EXPECT_NE(b->ended & kBlastPartAEnded, 0u);
  EXPECT_EQ(b->ended & kBlastPartBEnded, 0u);
  EXPECT_FLOAT_EQ(b->fadeB, 0.0f);
}

// Twelve blasts in their points frame: the buffer keeps 8, the rest are dropped with one report; the
// points of a frame are what the next frame reads.
TEST_F(BlastTest, TwelveBlastsInOneFrameKeepEightAndTheNextFrameReadsThem) {
  enemyManagerCreate();
  Frame();
  kit::RecordedReports().Clear();
  for (int i = 0; i < 12; ++i) {
    const Point3 at{10.0f * static_cast<float>(i), 0.0f, 0.0f};
    enemyBlastCreate(&at, 0);
  }
  // Frame 7 of every blast: frame index 6, the first of the points.
  Frames(7);
  EXPECT_EQ(enemyBlastList.count, 8);
  EXPECT_EQ(std::count(kit::RecordedReports().assertions.begin(), kit::RecordedReports().assertions.end(),
                       std::string("blast points of one frame within 8")),
            1);
  s32 n = 0;
  const Point3* last = enemyBlastListLast(&n);
  EXPECT_EQ(n, 0) << "nothing the frame before";
  Frame();
  last = enemyBlastListLast(&n);
  ASSERT_EQ(n, 8);
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(last[i].x, 10.0f * static_cast<float>(i));
}

}  // namespace
}  // namespace enemytest
