// Kind 31's timed charges over whole frames: arming by distance and by the skip request, the 60 ticking
// frames, chains set off by the blast points of the frame before, the silent retire, and the chain of
// members each removal leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyKinds5And31.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "effects_fixture.h"

namespace enemytest {
namespace {

constexpr u32 kChargePositionsAt = 0x20310000;

class ChargeTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    enemyManagerCreate();
    SetBodyPoint({1000.0f, 8.0f, 1000.0f});  // far from every charge
  }
  // A kind-31 record (its exec left out) with charges at the positions, written to the image.
  EnemyRecord* Place(const std::vector<Point3>& at) {
    auto* positions = ImagePtr<Point3>(kChargePositionsAt);
    std::memcpy(positions, at.data(), at.size() * sizeof(Point3));
    placement_ = EnemyPlacement{31, 0, 0, static_cast<s32>(at.size()), positions};
    auto* r = reinterpret_cast<EnemyRecord*>(
        enemyTaskCreate(host_, tasktest::Exec, nullptr, nullptr, nullptr, sizeof(EnemyRecord), 0));
    r->kind = 31;
    r->memberCount = static_cast<s32>(at.size());
    enemyCreateKind31(r, &placement_);
    return r;
  }
  static std::vector<EnemyTimedCharge*> Chain(EnemyRecord* r) {
    std::vector<EnemyTimedCharge*> out;
    for (EnemyMember* m = r->members; m && out.size() < 16; m = m->next) out.push_back(enemyChargeOfMember(m));
    return out;
  }
  size_t Blasts() const { return Under26(enemyBlastExec).size(); }

  EnemyPlacement placement_{};
};

TEST_F(ChargeTest, ChargesAreChainedNumberedAndPlaced) {
  EnemyRecord* r = Place({{0, 0, 0}, {20, 0, 0}, {200, 0, 0}});
  const auto chain = Chain(r);
  ASSERT_EQ(chain.size(), 3u);
  for (s32 i = 0; i < 3; ++i) {
    EXPECT_EQ(chain[i]->memberIndex, i);
    EXPECT_EQ(chain[i]->record, r);
    EXPECT_EQ(chain[i]->self, chain[i]);
    EXPECT_EQ(chain[i]->task.parent, &r->task);
    EXPECT_EQ(chain[i]->task.display, nullptr);
  }
  EXPECT_FLOAT_EQ(chain[1]->position.x, 20.0f);
  EXPECT_EQ(chain[0]->previous, nullptr);
  EXPECT_EQ(chain[2]->previous, enemyChargeMember(chain[1]));
}

TEST_F(ChargeTest, PositionsOutsideTheImageMakeNoCharge) {
  const Point3 onTheHeap[2] = {{0, 0, 0}, {5, 0, 0}};
  placement_ = EnemyPlacement{31, 0, 0, 2, onTheHeap};
  auto* r = reinterpret_cast<EnemyRecord*>(
      enemyTaskCreate(host_, tasktest::Exec, nullptr, nullptr, nullptr, sizeof(EnemyRecord), 0));
  r->memberCount = 2;
  enemyCreateKind31(r, &placement_);
  EXPECT_EQ(r->members, nullptr);
  EXPECT_EQ(r->task.child, nullptr);
}

// Armed by the player within 100: 60 frames of ticking, then the blast, then the charge is gone and the
// record with it.
TEST_F(ChargeTest, ArmedChargeTicks60FramesThenBlastsAndFinishesTheRecord) {
  EnemyRecord* r = Place({{0, 0, 0}});
  EnemyTimedCharge* c = Chain(r)[0];
  Frames(3);
  EXPECT_EQ(c->state, 0);
  SetBodyPoint({50.0f, 8.0f, 0.0f});
  Frame();
  ASSERT_EQ(c->state, 1);
  int ticking = 0;
  while (c->state == 1 && ticking < 100) {
    Frame();
    ++ticking;
  }
  EXPECT_EQ(ticking, 60);
  EXPECT_EQ(c->state, 2);
  EXPECT_EQ(Blasts(), 0u);
  Frame();
  EXPECT_EQ(Blasts(), 1u);
  EXPECT_EQ(c->state, 3);
  Frame();
  EXPECT_EQ(r->members, nullptr);
  EXPECT_NE(r->flags & kEnemyFinished, 0u);
}

// A blast's points (its frames 6 to 9) set off a waiting charge within 30 in the next frame; one farther
// away keeps waiting; the chain closes over the one that left.
TEST_F(ChargeTest, ABlastPointWithin30SetsAChargeOffTheFrameAfter) {
  EnemyRecord* r = Place({{-100, 0, 0}, {20, 0, 0}, {45, 0, 0}});
  auto chain = Chain(r);
  const Point3 origin{0, 0, 0};
  enemyBlastCreate(&origin, 0);
  int frames = 0;
  while (enemyBlastList.count == 0 && frames < 20) {
    Frame();
    ++frames;
  }
  ASSERT_EQ(frames, 7) << "the blast's frame 6";
  EXPECT_EQ(chain[1]->state, 0);
  Frame();
  EXPECT_EQ(chain[1]->state, 2);
  EXPECT_EQ(chain[2]->state, 0) << "45 away";
  EXPECT_EQ(chain[0]->state, 0);
  Frame();
  EXPECT_EQ(Blasts(), 2u);
  Frame();
  ASSERT_EQ(Chain(r).size(), 2u);
  EXPECT_EQ(Chain(r)[0], chain[0]);
  EXPECT_EQ(Chain(r)[1], chain[2]);
  EXPECT_EQ(chain[2]->previous, enemyChargeMember(chain[0]));
  EXPECT_EQ(r->flags & kEnemyFinished, 0u);
}

TEST_F(ChargeTest, TheSkipRequestArmsAllWaitingCharges) {
  EnemyRecord* r = Place({{0, 0, 0}, {300, 0, 0}, {-300, 0, 0}});
  Frame();
  r->flags |= kEnemySkipStep;
  Frame();
  for (EnemyTimedCharge* c : Chain(r)) EXPECT_EQ(c->state, 1);
}

TEST_F(ChargeTest, ARetireBeforeArmingRemovesEveryChargeSilently) {
  EnemyRecord* r = Place({{0, 0, 0}, {300, 0, 0}});
  Frame();
  r->flags |= kEnemyRetire;
  Frames(3);
  EXPECT_EQ(r->members, nullptr);
  EXPECT_NE(r->flags & kEnemyFinished, 0u);
  EXPECT_EQ(Blasts(), 0u);
  EXPECT_EQ(r->task.child, nullptr);
}

}  // namespace
}  // namespace enemytest
