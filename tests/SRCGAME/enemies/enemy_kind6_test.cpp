// Kind 6 on the humanoid squads' stage with a fourteen-node kit kind in its tables (nodes 5, 10 and 13
// carry the swing points): the wind-up and the choice of the swing by the player's height, the swing's
// harmful model registered only while an effect runs, the model pairs and effects at their frames, and
// the alarm cleared when the swing ends.
#include <gtest/gtest.h>

#include <memory>

#include "SRCGAME/enemies/enemyBrainChase.h"
#include "SRCGAME/enemies/enemyKinds2And6.h"
#include "SRCGAME/enemies/enemySound.h"
#include "humanoid_fixture.h"
#include "kit/kind5_writer.h"

namespace enemytest {
namespace {

constexpr u16 kHighFrames = 70, kLowFrames = 40, kEffectFrames = 10;

class Kind6Test : public HumanoidTest {
 protected:
  void SetUp() override {
    HumanoidTest::SetUp();
    data_ = std::make_unique<kit::Kind5Kind>(6, 14);
    EnemyKind6Tables* t = enemyKind6Tables();
    for (ObjectNode*& m : t->models) m = data_->Model();
    for (s32 w = 0; w < kKind6MotionWords; ++w) t->motions[w] = data_->Motion(4);
    t->motions[25] = data_->Motion(kHighFrames);
    t->motions[26] = data_->Motion(kLowFrames);
    t->collision[0] = t->collision[2] = data_->Standing();
    t->collision[1] = data_->Attack();
    t->effectModel = data_->Model();
    for (ZbMotion*& e : t->effects) e = data_->Motion(kEffectFrames);
  }
  void TearDown() override {
    HumanoidTest::TearDown();
    data_.reset();
    enemyKind6TablesReset();
  }
  // A kind-6 record with its body; the chase brain is taken away so that the test holds the alarm.
  EnemyBody* Make(const Point3& at) {
    record_ = MakeRecord(at, 0, 0, 6);
    enemyCreateKind6(record_, nullptr);
    EXPECT_EQ(record_->memberCount, 1);
    auto* brain = Child<EnemyChaseBrain>(record_, enemyChaseBrainExec);
    EXPECT_NE(brain, nullptr);
    if (brain) taskKill(&brain->task);
    return Bodies(record_)[0];
  }
  static EnemyKind6Body* K(EnemyBody* b) { return reinterpret_cast<EnemyKind6Body*>(b); }
  // Winds up and swings with the player the given height above the body; answers the frames of the swing
  // with the swing's model registered, and the swing motion chosen.
  struct Swing {
    s32 motion = -1;
    int registered = 0;
    int registeredWithoutEffect = 0;
    int frames = 0;
    bool alarmCleared = false;
  };
  Swing Run(EnemyBody* b, float above) {
    MovePlayer({b->member.position.x + 20.0f, b->member.position.y + above, b->member.position.z});
    b->member.flags &= ~(kBodyDormant | kBodyHidden);
    b->state = 3;
    b->motionState = 0;
    record_->flags |= kEnemyAlarm;
    Swing out;
    for (int i = 0; i < 200 && out.frames < 200; ++i) {
      Frame();
      if (b->motionState == 20 || b->motionState == 21) out.motion = b->motionState;
      if (out.motion < 0) continue;
      ++out.frames;
      const int n = Registered(b->task.id, b->handModel);
      out.registered += n;
      if (!K(b)->effectA && !K(b)->effectB) out.registeredWithoutEffect += n;
      if (b->motionState == 0) {
        out.alarmCleared = !(record_->flags & kEnemyAlarm);
        break;
      }
    }
    return out;
  }
  static int Registered(TaskId owner, const CollisionModel* model) {
    int n = 0;
    for (s32 i = 0; i < collisionState.models.size(); ++i)
      if (collisionState.models.at(i).owner == owner && collisionState.models.at(i).collider == model) ++n;
    return n;
  }

  std::unique_ptr<kit::Kind5Kind> data_;
  EnemyRecord* record_ = nullptr;
};

TEST_F(Kind6Test, ItSwingsHighAbove5AndLowAtExactly5) {
  struct Case {
    float above;
    s32 motion;
    s32 swingPoint;
  };
  for (const Case& c : {Case{5.01f, 20, 1}, Case{5.0f, 21, 0}, Case{-3.0f, 21, 0}}) {
    SCOPED_TRACE(c.above);
    EnemyBody* b = Make({100, 0, 50});
    MovePlayer({b->member.position.x + 20.0f, b->member.position.y + c.above, b->member.position.z});
    b->motionState = 4;
    enemyKind6MotionChoose(b);
    EXPECT_EQ(b->motionState, c.motion);
    EXPECT_EQ(b->kind4Counter, c.swingPoint);
    Drop(record_);
    Frame();
  }
}

TEST_F(Kind6Test, TheHighSwingWindsUpRegistersItsModelOnlyWithAnEffectAndClearsTheAlarm) {
  EnemyBody* b = Make({100, 0, 50});
  Frames(2);
  const Swing s = Run(b, 10.0f);
  EXPECT_EQ(s.motion, 20);
  EXPECT_EQ(s.frames, 1 + kHighFrames) << "the frame of the choice, then the swing";
  // Effect A from frame 20 for 10 frames, effect B from 47 for 10.
  EXPECT_EQ(s.registered, 2 * kEffectFrames);
  EXPECT_EQ(s.registeredWithoutEffect, 0);
  EXPECT_TRUE(s.alarmCleared);
  EXPECT_EQ(b->model, enemyKind6Tables()->models[0]);
  Frame();
  EXPECT_EQ(b->state, 3) << "the swing state sees the alarm gone";
}

TEST_F(Kind6Test, TheLowSwingPlaysEffectAOnly) {
  EnemyBody* b = Make({100, 0, 50});
  Frames(2);
  const Swing s = Run(b, 0.0f);
  EXPECT_EQ(s.motion, 21);
  EXPECT_EQ(s.frames, 1 + kLowFrames);
  EXPECT_EQ(s.registered, kEffectFrames);
  EXPECT_EQ(s.registeredWithoutEffect, 0);
  EXPECT_TRUE(s.alarmCleared);
}

// The wind-up lasts 15 frames of state 4 facing the target before the swing is chosen.
TEST_F(Kind6Test, TheWindUpLasts15Frames) {
  EnemyBody* b = Make({100, 0, 50});
  Frames(2);
  MovePlayer({150, 0, 50});
  b->member.flags &= ~(kBodyDormant | kBodyHidden);
  b->state = 3;
  record_->flags |= kEnemyAlarm;
  Frame();
  ASSERT_EQ(b->state, 4);
  int windUp = 0;
  while (b->state == 4 && windUp < 50) {
    Frame();
    ++windUp;
  }
  EXPECT_EQ(windUp, 16);
  EXPECT_EQ(b->state, 5);
}

TEST_F(Kind6Test, SoundIds) {
  EXPECT_EQ(enemySoundIdKind6(0, 0), 0x60000);
  EXPECT_EQ(enemySoundIdKind6(3, 0), 0x60001);
  EXPECT_EQ(enemySoundIdKind6(4, 0), 0x60002);
  EXPECT_EQ(enemySoundIdKind6(5, 1), 0x60007);
  EXPECT_EQ(enemySoundIdKind6(1, 0), -1);
}

}  // namespace
}  // namespace enemytest
