// Kinds 9 and 25 on the humanoid squads' stage with the kit's kind-9 block in a data slot: the tables and
// their relocation (kind 25's copy of the list), the squad's set-up, the aim overlays, the attack's aim
// along the player history, the route guide's stop, the sweeps, kind 25's reports, and the stream's cut,
// patches and wall probe through the real collision pass against the fixture's wall at z 90.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKinds9And25.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "humanoid_fixture.h"
#include "kit/contact_list_writer.h"
#include "kit/kind9_writer.h"

namespace enemytest {
namespace {

s32 g_locked = 0;
s32 Locked() { return g_locked; }

class Kind9Test : public HumanoidTest {
 protected:
  void SetUp() override {
    HumanoidTest::SetUp();
    kit::WriteKind9Block(0x31000);
    g_locked = 0;
    enemyHooks().routeGuideLocked = Locked;
  }
  void TearDown() override {
    HumanoidTest::TearDown();
    enemyKind9SlotsReset();
  }
  EnemyRecord* Squad9(s32 kind, const Point3& at, s32 yaw, s32 count) {
    EnemyRecord* r = MakeRecord(at, yaw, 0, kind);
    r->memberCount = count;
    r->members = nullptr;
    auto* node = static_cast<EnemyLiveNode*>(dvMemAlloc(sizeof(EnemyLiveNode)));
    *node = {r, nullptr};
    EnemyLiveNode** tail = &enemyLiveLists()[kind];
    while (*tail) tail = &(*tail)->next;
    *tail = node;
    placement_.kind = kind;
    enemyCreateKind9(r, &placement_);
    return r;
  }
  static Kind9Body* K(EnemyBody* b) { return reinterpret_cast<Kind9Body*>(b); }
  std::vector<EnemyBillboard*> Patches() const {
    std::vector<EnemyBillboard*> out;
    for (TaskRecord* c = host_->child; c; c = c->next)
      if (c->exec == enemyBillboardExec && !(c->flags & kTaskKill)) out.push_back(reinterpret_cast<EnemyBillboard*>(c));
    return out;
  }
  // A stream of the body aimed from base to tip, as the body starts it.
  Kind9Stream* Stream(Kind9Body* k, const Point3& base, const Point3& tip, s32 duration) {
    k->basePoint = base;
    k->tipPoint = tip;
    k->source.duration = duration;
    kind9StreamStart(k);
    return k->stream;
  }
  // A stream from the test's own source; the body stands by (inactive), only the stream runs in frames.
  Kind9Stream* Running(Kind9Body* k, const Point3& base, const Point3& tip, s32 duration) {
    k->body.member.flags |= kBodyInactive;
    base_ = base;
    tip_ = tip;
    source_ = {&base_, &tip_, duration};
    kind9StreamDelete(k);
    k->stream = kind9StreamCreate(k, &source_, 0);
    return k->stream;
  }

  Point3 base_{}, tip_{};
  Kind9StreamSource source_{};
  EnemyPlacement placement_{9, 0, 0, 0, nullptr};
};

TEST_F(Kind9Test, TheRelocationRebasesTheTablesAndKind25TakesItsThreeEntries) {
  EnemyKind9Slots* s = enemyKind9Slots();
  const u32 slot1 = ImageAddress(kEnemyDataBase + 0x31000);
  EXPECT_EQ(s->trees[0], slot1 + kind9layout::TreeAt(0));
  EXPECT_EQ(s->models[8], slot1 + kind9layout::ModelAt(8));
  EXPECT_EQ(s->motions[12], 0xFFFFFFFFu) << "absent entries stay -1";
  const EnemyMotionSet* set9 = enemyKind9MotionSet(9);
  const EnemyMotionSet* set25 = enemyKind9MotionSet(25);
  ASSERT_NE(set9, nullptr);
  ASSERT_NE(set25, nullptr);
  EXPECT_EQ(enemyMotionWord(set9, 12), nullptr);
  for (s32 e = 0; e < kKind9MotionEntries; ++e) {
    const s32 from = e == 4 ? 32 : e == 16 ? 33 : e == 17 ? 34 : e;
    EXPECT_EQ(enemyMotionWord(set25, e), enemyMotionWord(set9, from)) << "entry " << e;
  }
  EXPECT_NE(enemyMotionWord(set9, 4), enemyMotionWord(set9, 32));
  EnemyKindData* row = enemyKindDataRow(9);
  ASSERT_NE(row, nullptr);
  ASSERT_NE(row->model, nullptr);
  EXPECT_EQ(*row->model, enemyKind9Tree(0));
  EXPECT_EQ(*row->shadow, enemyKind9Tree(1));
  // Loaded again into slot 2: every word moves by the slots' distance and the copy follows.
  kit::WriteKind9Block(0x62000);
  const u32 slot2 = ImageAddress(kEnemyDataBase + 0x62000);
  EXPECT_EQ(s->trees[3], slot2 + kind9layout::TreeAt(3));
  EXPECT_EQ(s->motions[34], slot2 + kind9layout::MotionAt(34));
  EXPECT_EQ(enemyMotionWord(enemyKind9MotionSet(25), 4), enemyMotionWord(enemyKind9MotionSet(9), 32));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(enemyMotionWord(enemyKind9MotionSet(9), 32)),
            uintptr_t{slot2 + kind9layout::MotionAt(32)});
}

TEST_F(Kind9Test, TheSquadTakesItsKindsBlocksAndFormation) {
  struct Case {
    s32 kind, count;
    const EnemyHumanoidParams* params;
    Point3 second;  // the second member's place: its offset turned half round from the record at (100, 0, 50)
  };
  const Case cases[] = {{9, 2, &enemyHumanoidParamsKind9, {109, 0, 50}},
                        {25, 3, &enemyHumanoidParamsKind25, {91, 0, 47}},
                        {9, 5, &enemyHumanoidParamsKind9, {125, 0, 43}}};
  for (const Case& c : cases) {
    EnemyRecord* r = Squad9(c.kind, {100, 0, 50}, 0, c.count);
    const auto bodies = Bodies(r);
    ASSERT_EQ(bodies.size(), static_cast<size_t>(c.count));
    EXPECT_EQ(Brain(r)->params, c.params);
    auto* rush = Child<EnemySquadRush>(r, enemySquadRushExec);
    ASSERT_NE(rush, nullptr);
    EXPECT_EQ(rush->params->firstDelay, 15);
    EXPECT_EQ(rush->params->memberInterval, 1);
    EXPECT_EQ(r->memberOffsets, enemyKind9Formation(c.count));
    EXPECT_NEAR(bodies[1]->member.targetPoint.x, c.second.x, 1e-3f) << c.kind << "/" << c.count;
    EXPECT_NEAR(bodies[1]->member.targetPoint.z, c.second.z, 1e-3f);
    for (EnemyBody* b : bodies) {
      EXPECT_EQ(b->member.flags & 0x101u, 0x101u);
      EXPECT_EQ(b->params, c.params);
      EXPECT_EQ(b->model, enemyKind9Tree(c.kind == 25 ? 2 : 0));
      EXPECT_EQ(b->motionSet, enemyKind9MotionSet(c.kind));
      EXPECT_EQ(K(b)->variant, c.kind == 25 ? 1 : 0);
      EXPECT_EQ(K(b)->source.base, &K(b)->basePoint);
    }
    Drop(r);
    Frame();
  }
  // Rear points of the rows.
  EXPECT_FLOAT_EQ(enemyKind9Formation(4)[4].z, 33.0f);
  EXPECT_FLOAT_EQ(enemyKind9Formation(3)[3].z, 8.0f);
  EXPECT_EQ(enemyKind9Formation(0), nullptr);
  EXPECT_EQ(enemyKind9Formation(6), nullptr);
}

TEST_F(Kind9Test, SoundIdsByEvent) {
  const struct {
    s32 event, argument, id;
  } cases[] = {
      {0, 0, 0x90000}, {4, 0, 0x90001}, {5, 1, s32(0xFFFF0003u)}, {5, 3, s32(0xFFFF0004u)}, {5, 4, s32(0xFFFF0005u)},
      {1, 0, -1},      {6, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(enemySoundIdKind9(c.event, c.argument), c.id) << c.event << "/" << c.argument;
}

TEST_F(Kind9Test, AimOverlayFramesByPitchAndYaw) {
  const struct {
    bool pitch;
    s32 angle;
    s32 entry;
    float frame;
  } cases[] = {{true, 0, -1, 0.0f},      {true, -4096, 28, 4.5f},   {true, -8191, 28, 9.0f},
               {true, -9000, 28, 9.0f},  {true, 8192, 31, 4.5f},    {true, 0x3FFF, 31, 8.99945f},
               {true, 0x4000, 31, 9.0f}, {false, 0, -1, 0.0f},      {false, -8192, 29, 4.5f},
               {false, 4096, 30, 2.25f}, {false, 0x4000, 30, 9.0f}, {false, -20000, 29, 9.0f}};
  for (const auto& c : cases) {
    const Kind9Overlay o = c.pitch ? kind9PitchOverlay(c.angle, 10) : kind9YawOverlay(c.angle, 10);
    EXPECT_EQ(o.entry, c.entry) << c.pitch << " " << c.angle;
    if (c.entry >= 0) {
      EXPECT_NEAR(o.frame, c.frame, 1e-3f) << c.pitch << " " << c.angle;
    }
  }
}

// The attack aims 6 entries behind the newest history entry (wrapping) and follows one entry a frame.
TEST_F(Kind9Test, TheAttackFollowsThePlayerHistoryFromSixBehind) {
  EnemyRecord* r = Squad9(9, {100, 0, 50}, 0, 1);
  Kind9Body* k = K(Bodies(r)[0]);
  EnemyBody* b = &k->body;
  for (s32 i = 0; i < kEnemyTrackLength; ++i) enemyPlayerTrack[i] = {100.0f, 10.0f + 4.0f * i, 150.0f};
  const struct { s32 newest, start; } cases[] = {{10, 4}, {3, 27}, {6, 0}};
  for (const auto& c : cases) {
    enemyPlayerTrackIndex = c.newest;
    enemyFiringSignal = 0;
    b->state = 4;
    enemyBodyStatesKind9[4](b);
    EXPECT_EQ(k->historyIndex, c.start);
    EXPECT_EQ(b->state, 5);
    EXPECT_EQ(b->motionState, 20);
    EXPECT_EQ(k->source.duration, 90);
    EXPECT_EQ(enemyFiringSignal & 1, 1);
    for (s32 f = 1; f <= 3; ++f) {
      enemyBodyStatesKind9[5](b);
      const s32 at = (c.start + f) % kEnemyTrackLength;
      EXPECT_EQ(k->historyIndex, at);
      // Pitch from 10 above the body (at y 0) to the entry: up when the entry is higher.
      const float rise = enemyPlayerTrack[at].y - (b->member.position.y + 10.0f);
      if (rise > 1.0f) {
        EXPECT_GT(k->aimPitch, 0);
      }
      if (rise < -1.0f) {
        EXPECT_LT(k->aimPitch, 0);
      }
      EXPECT_EQ(b->state, 5) << "no stop: the aim goes on";
    }
  }
  K(b)->variant = 1;
  b->state = 4;
  enemyBodyStatesKind9[4](b);
  EXPECT_EQ(k->source.duration, 150);
}

// The route guide's lock, the retire request and the tag each stop the stream and end the aim.
TEST_F(Kind9Test, TheAimStopsTheStreamOnTheGuidesLockRetireOrTag) {
  EnemyRecord* r = Squad9(9, {100, 0, 50}, 0, 1);
  Kind9Body* k = K(Bodies(r)[0]);
  EnemyBody* b = &k->body;
  const struct {
    s32 locked;
    u32 flags;
    bool stops;
  } cases[] = {{0, 0, false}, {1, 0, true}, {0, kBodyRetreat, true}, {0, kBodyTagged, true}};
  for (const auto& c : cases) {
    g_locked = c.locked;
    b->member.flags &= ~(kBodyRetreat | kBodyTagged);
    b->member.flags |= c.flags;
    Stream(k, {100, 10, 50}, {100, 10, 51}, 90);
    ASSERT_NE(k->stream, nullptr);
    b->state = 5;
    b->motionState = 21;
    enemyBodyStatesKind9[5](b);
    EXPECT_EQ((k->stream->flags & kStreamStop) != 0, c.stops) << c.locked << " " << c.flags;
    EXPECT_EQ(b->state, c.stops ? 19 : 5);
  }
  // The fire motion lowers on the stop; state 19 waits for the lowering, then chases again.
  b->prevMotionState = b->motionState = 21;
  b->motionStarted = 1;
  enemyBodyMotionsKind9[21](b);
  EXPECT_EQ(b->motionState, 22);
  b->member.flags |= kBodyAttack;
  enemyBodyStatesKind9[19](b);
  EXPECT_EQ(b->state, 19);
  b->motionState = 0;
  enemyBodyStatesKind9[19](b);
  EXPECT_EQ(b->state, 3);
  EXPECT_EQ(b->member.flags & kBodyAttack, 0u);
}

// A dormant body sweeps on its own about once in 600 frames; each sweep aims by its row of the table.
TEST_F(Kind9Test, ADormantBodySweepsAboutOnceIn600Frames) {
  EnemyRecord* r = Squad9(9, {100, 0, 50}, 0, 1);
  EnemyBody* b = Bodies(r)[0];
  Kind9Body* k = K(b);
  std::srand(7);
  s32 sweeps = 0;
  const s32 frames = 60000;
  for (s32 i = 0; i < frames; ++i) {
    b->state = 1;
    b->member.flags |= kBodyDormant;
    enemyBodyStatesKind9[1](b);
    if (b->state == 20) ++sweeps;
  }
  EXPECT_GT(sweeps, 70);
  EXPECT_LT(sweeps, 130);
  // The first sweep picks a row of 0 to 2, the next ones go on in turn.
  k->sweepCount = 0;
  b->state = 20;
  enemyBodyStatesKind9[20](b);
  const s32 first = k->sweepIndex;
  EXPECT_GE(first, 0);
  EXPECT_LE(first, 2);
  EXPECT_EQ(k->source.duration, kKind9SweepTable[first].duration);
  EXPECT_EQ(b->state, 21);
  EXPECT_EQ(b->motionState, 20);
  EXPECT_EQ(k->yawOffset, 0);
  b->state = 20;
  enemyBodyStatesKind9[20](b);
  EXPECT_EQ(k->sweepIndex, (first + 1) % 4);
  EXPECT_EQ(k->sweepCount, 2);
  // Row 2 lies high up: the aim pitch is upward.
  k->sweepIndex = 1;
  b->state = 20;
  enemyBodyStatesKind9[20](b);
  EXPECT_GT(k->aimPitch, 0);
}

// After a sweep: another one after 150 still frames while fewer than 4 were made, back to dormant after the
// fourth, straight to the chase on a retire request.
TEST_F(Kind9Test, TheSweepEndsAfterFourOrOnRetire) {
  EnemyRecord* r = Squad9(9, {100, 0, 50}, 0, 1);
  EnemyBody* b = Bodies(r)[0];
  Kind9Body* k = K(b);
  r->speed = 0.0f;
  b->member.flags |= kBodyDormant;
  k->sweepCount = 1;
  b->state = 22;
  b->motionState = 8;
  b->frameCounter = 0;
  for (s32 i = 0; i < 149; ++i) enemyBodyStatesKind9[22](b);
  EXPECT_EQ(b->state, 22);
  enemyBodyStatesKind9[22](b);
  EXPECT_EQ(b->state, 20);
  k->sweepCount = 4;
  b->state = 22;
  enemyBodyStatesKind9[22](b);
  EXPECT_EQ(b->state, 1);
  EXPECT_EQ(k->sweepCount, 0);
  k->sweepCount = 2;
  b->member.flags |= kBodyRetreat;
  b->state = 22;
  enemyBodyStatesKind9[22](b);
  EXPECT_EQ(b->state, 3);
  EXPECT_EQ(b->motionState, 0);
  EXPECT_EQ(k->sweepCount, 0);
}

// Kind 25 reports its position every frame while shown; kind 9 never does.
TEST_F(Kind9Test, OnlyKind25ReportsItsPosition) {
  EnemyRecord* r9 = Squad9(9, {100, 0, 50}, 0, 1);
  EnemyRecord* r25 = Squad9(25, {200, 0, 50}, 0, 1);
  EnemyBody* b9 = Bodies(r9)[0];
  EnemyBody* b25 = Bodies(r25)[0];
  auto reported = [](s32 kind) {
    s32 n = 0;
    const EnemyPositionReport* reports = enemyPositionReports(&n);
    s32 found = 0;
    for (s32 i = 0; i < n; ++i) found += reports[i].kind == kind;
    return found;
  };
  for (s32 f = 0; f < 3; ++f) {
    b9->member.flags &= ~kBodyHidden;
    b25->member.flags &= ~kBodyHidden;
    enemyManagerExec(nullptr);  // a new frame's reports
    Frame();
    EXPECT_EQ(reported(9), 0);
    EXPECT_EQ(reported(25), 1) << "frame " << f;
  }
  // Hidden (the brain shows the bodies of a squad out of view at once, so the extra is run alone).
  enemyManagerExec(nullptr);
  enemyManagerExec(nullptr);  // a frame without reports clears the last frame's
  b25->member.flags |= kBodyHidden;
  kind9BodyExecExtra(b25);
  EXPECT_EQ(reported(25), 0) << "hidden";
  b25->member.flags &= ~kBodyHidden;
  kind9BodyExecExtra(b25);
  EXPECT_EQ(reported(25), 1);
}

// The stream grows one particle a frame along its aim, passes its data down the line and stops at its
// duration, then shrinks away and finishes.
TEST_F(Kind9Test, TheStreamGrowsRunsItsDurationAndShrinksAway) {
  EnemyRecord* r = Squad9(9, {100, 0, -100}, 0, 1);
  Kind9Body* k = K(Bodies(r)[0]);
  Kind9Stream* s = Running(k, {100, 10, -100}, {100, 10, -99}, 12);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->task.parent, &k->body.task);
  EXPECT_FLOAT_EQ(s->params[1], 0.05f);
  Frame();
  EXPECT_EQ(s->state, 1);
  EXPECT_EQ(s->count, 0);
  for (s32 f = 1; f <= 5; ++f) {
    Frame();
    EXPECT_EQ(s->count, f);
  }
  // Along +z from the base, each one farther out.
  for (s32 i = 1; i <= s->count; ++i) {
    EXPECT_GT(s->position[i].z, s->position[i - 1].z);
    EXPECT_NEAR(s->position[i].x, 100.0f, 1e-3f);
  }
  EXPECT_GT(s->velocity[0].z, 2.9f);
  s32 frames = 0;
  while (!(s->flags & kStreamStop) && frames < 50) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(s->frameCount, 12);
  EXPECT_EQ(s->state, 2);
  frames = 0;
  while (!(s->flags & kStreamFinished) && frames < 50) {
    Frame();
    ++frames;
  }
  EXPECT_TRUE(s->flags & kStreamFinished);
  EXPECT_LT(frames, 14);
}

// Contacts: the stream is cut at the first touching particle from the tail; a patch is left there only
// when more than 30 frames passed since the last one and the other party is not the player.
TEST_F(Kind9Test, ATouchCutsTheStreamAndLeavesAPatchOnItsTerms) {
  EnemyRecord* r = Squad9(9, {100, 0, -100}, 0, 1);
  Kind9Body* k = K(Bodies(r)[0]);
  const struct {
    s32 other;
    u16 since;  // frames since the last patch before the step (it counts this one first)
    bool patch;
  } cases[] = {{700, 30, true}, {700, 29, false}, {kTaskIdPlayer, 100, false}, {700, 0, false}};
  for (const auto& c : cases) {
    Kind9Stream* s = Stream(k, {100, 10, -100}, {100, 10, -99}, 90);
    kind9StreamExec(&s->task);
    for (s32 i = 0; i < kStreamParticles; ++i) s->position[i] = {100.0f, 10.0f, -100.0f + i};
    s->count = 12;
    s->sinceLastPatch = c.since;
    kit::ContactListWriter at6, at9;
    at6.Model(c.other, 1, 29);
    at9.Model(700, 1, 29);
    s->contacts[6] = at6.Head();
    s->contacts[9] = at9.Head();
    const size_t before = Patches().size();
    kind9StreamContacts(s);
    EXPECT_EQ(s->count, 6);
    EXPECT_TRUE(s->flags & kStreamTouched);
    EXPECT_EQ(Patches().size(), before + (c.patch ? 1u : 0u)) << c.other << " " << c.since;
    if (c.patch) {
      EnemyBillboard* p = Patches().back();
      EXPECT_EQ(p->holdTime, 300);
      EXPECT_FLOAT_EQ(p->fullScale, 1.0f);
      EXPECT_NE(p->collision, nullptr);
      EXPECT_NEAR(p->position.z, -94.0f, 1e-3f);
      EXPECT_EQ(s->sinceLastPatch, 0);
    } else {
      EXPECT_EQ(s->sinceLastPatch, c.since + 1);
    }
    // Without a contact the touch flag goes and the stream grows again.
    for (ContactRecord*& h : s->contacts) h = nullptr;
    kind9StreamContacts(s);
    EXPECT_FALSE(s->flags & kStreamTouched);
  }
}

// Against the fixture's wall at z 90: the probe every third frame finds it, the particles beyond it are cut
// off and a patch is left at the wall, at most once in 31 frames.
TEST_F(Kind9Test, AStreamIntoAWallIsCutBackToItAndPatchesIt) {
  EnemyRecord* r = Squad9(9, {150, 0, 70}, 0, 1);
  Kind9Body* k = K(Bodies(r)[0]);
  Kind9Stream* s = Running(k, {150, 10, 70}, {150, 10, 71}, 1000);
  bool blocked = false;
  float farthest = 0.0f;
  for (s32 f = 0; f < 100; ++f) {
    Frame();
    blocked = blocked || (s->flags & kStreamBlocked);
    if (s->flags & kStreamBlocked) farthest = std::max(farthest, s->position[s->count].z);
    if (f > 20 && (s->flags & kStreamBlocked)) {
      EXPECT_LE(s->position[s->count].z, 92.0f) << "frame " << f;
    }
  }
  EXPECT_TRUE(blocked);
  EXPECT_GT(farthest, 80.0f) << "the stream still reaches to the wall";
  const auto patches = Patches();
  ASSERT_FALSE(patches.empty());
  EXPECT_LE(patches.size(), 100u / 31u + 1u);
  for (EnemyBillboard* p : patches) EXPECT_NEAR(p->position.z, 90.0f, 0.01f);
  // Away from the wall the probe finds nothing: the flag goes again.
  base_ = {150, 10, -150};
  tip_ = {150, 10, -151};
  for (s32 f = 0; f < 40; ++f) Frame();
  EXPECT_FALSE(s->flags & kStreamBlocked);
}

// Woken, a body raises a 30-frame stream while its alert motion plays, then chases once both are done.
TEST_F(Kind9Test, AWokenBodyStreamsThirtyFramesThenChases) {
  EnemyRecord* r = Squad9(9, {100, 0, -100}, 0, 1);
  Kind9Body* k = K(Bodies(r)[0]);
  EnemyBody* b = &k->body;
  b->member.flags &= ~kBodyDormant;
  b->state = 1;
  enemyBodyStatesKind9[1](b);
  EXPECT_EQ(b->state, 2);
  EXPECT_EQ(b->motionState, 9);
  ASSERT_NE(k->stream, nullptr);
  EXPECT_EQ(k->source.duration, 30);
  Kind9Stream* s = k->stream;
  const TaskId id = s->task.id;
  b->motionStarted = 2;  // the alert motion has ended
  enemyBodyStatesKind9[2](b);
  EXPECT_EQ(b->state, 2) << "the stream still runs";
  s->flags |= kStreamFinished;
  enemyBodyStatesKind9[2](b);
  EXPECT_EQ(b->state, 3);
  EXPECT_EQ(b->motionState, 0);
  EXPECT_EQ(k->stream, nullptr);
  Frame();
  EXPECT_NE(taskGet(id), &s->task);
}

TEST_F(Kind9Test, TheStreamEndsWithItsBody) {
  EnemyRecord* r = Squad9(9, {100, 0, -100}, 0, 1);
  Kind9Body* k = K(Bodies(r)[0]);
  Kind9Stream* s = Stream(k, {100, 10, -100}, {100, 10, -99}, 90);
  const TaskId id = s->task.id;
  Kind9Stream* old = s;
  kind9StreamStart(k);
  EXPECT_NE(k->stream, nullptr);
  Frame();
  EXPECT_NE(taskGet(id), &old->task) << "a new stream replaces the old one";
  const TaskId newer = k->stream->task.id;
  Kind9Stream* current = k->stream;
  Drop(r);
  Frame();
  EXPECT_NE(taskGet(newer), &current->task);
}

}  // namespace
}  // namespace enemytest
