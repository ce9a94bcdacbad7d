// The path vehicles' stage: the brains' stage (the kit floor and wall, the stand-in player) with a kit
// vehicle kind in the kind's static tables, and a record created as the record init creates it, then given
// to the kind's create function with a path of kit waypoints. The trigger always fires: the run starts in
// the second frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SRCGAME/enemies/enemyBrainPath.h"
#include "SRCGAME/enemies/enemyKind12.h"
#include "SRCGAME/enemies/enemyKind14.h"
#include "SRCGAME/enemies/enemyVehicle.h"
#include "brains_fixture.h"
#include "kit/contact_list_writer.h"
#include "kit/enemy_writer.h"

namespace enemytest {

// A straight run along +x on the kit floor at z 50.
inline std::vector<PathWaypoint> StraightPath(float speed = 2.0f, s32 code = 0, float y = 0.0f) {
  return {{{0, y, 50}, speed, 0}, {{200, y, 50}, speed, code}, {{400, y, 50}, speed, 0}, {{450, y, 50}, speed, 0}};
}

template <class Body>
class VehicleTest : public BrainTest {
 protected:
  static constexpr s32 kKind = sizeof(Body) == sizeof(EnemyKind14Body) ? 14 : 12;

  void TearDown() override {
    BrainTest::TearDown();
    if (kKind == 14)
      *enemyKind14Tables() = EnemyKind14Tables{};
    else {
      const TrailParams trail = enemyKind12Tables()->trail;
      *enemyKind12Tables() = EnemyKind12Tables{};
      enemyKind12Tables()->trail = trail;
    }
  }

  Body* Make(const std::vector<PathWaypoint>& path, s32 nodes = 6) {
    // Loaded (through fake relocation rows) so that the kind's sounds have their bank.
    EXPECT_TRUE(Load(kKind));
    // The frames of the load ran the group without records: it reported itself empty.
    reinterpret_cast<EnemyGroup*>(group_)->doneBits = 0;
    kit_ = std::make_unique<kit::VehicleKind>(kKind, nodes);
    kit_->Install();
    r_ = MakeRecord(path.front().position, 0, 0, kKind);
    placement_ = EnemyPlacement{kKind, 4, farTrigger_, static_cast<s32>(path.size()),
                                kit::WritePathWaypoints(kBrainWaypointsAt, path)};
    if (kKind == 14)
      enemyCreateKind14(r_, &placement_);
    else
      enemyCreateKind12(r_, &placement_);
    for (TaskRecord* c = r_->task.child; c; c = c->next)
      if (c->exec == (kKind == 14 ? enemyKind14Exec : enemyKind12Exec)) body_ = reinterpret_cast<Body*>(c);
    EXPECT_NE(body_, nullptr);
    return body_;
  }
  // Made and driving (motion state 13 for kind 14, 10 for kind 12) on the ground.
  Body* Driving(const std::vector<PathWaypoint>& path = StraightPath()) {
    Make(path);
    const s32 drive = kKind == 14 ? 13 : 10;
    EXPECT_TRUE(FramesUntil([&] { return body_->motionState == drive && r_->speed > 0.0f; }, 20));
    Frames(5);
    return body_;
  }
  EnemyPathBrain* Brain() { return body_->brain; }
  void Code(s32 code) { body_->brain->passedValue = code; }
  // Puts the body in the motion state as if it had been entered before.
  void InState(s32 s) {
    body_->requestedState = body_->motionState = s;
    body_->entered = 5;
  }
  // A body contact on the primitive model of the other kind: the other node's centre and the own
  // movement (none: standing, heading along the yaw).
  const ContactRecord* Contact(kit::ContactListWriter& w, s32 otherOwner, u32 kind, const Point3& other,
                               const Vector3& direction = {0.0f, 0.0f, 0.0f}, float speed = 0.0f) {
    ContactDetail& d = w.Model(otherOwner, kind, 0);
    d.centre = r_->position;
    d.otherCentre = other;
    d.direction = direction;
    d.speed = speed;
    d.previousCentre = {r_->position.x - direction.x * speed, r_->position.y, r_->position.z - direction.z * speed};
    d.otherPreviousCentre = other;
    return w.Head();
  }

  std::unique_ptr<kit::VehicleKind> kit_;
  EnemyRecord* r_ = nullptr;
  Body* body_ = nullptr;
  EnemyPlacement placement_{};
};

}  // namespace enemytest
