/*
 * Checks how a point mass gathers forces and moves by one step per call. Added forces sum up until
 * the integration turns them into velocity at 0.033333335 per unit, moves the position by the
 * whole velocity and zeroes both forces.
 */
#include <gtest/gtest.h>

#include "SRCGAME/stageplay/pointMass.h"

namespace {

TEST(PointMass, ASpringPullsAMassAtRestTowardItsTarget) {
  PointMass m;
  ASSERT_EQ(pointMassClear(&m), 1);
  const Point3 start{2.0f, -1.0f, 5.0f};
  pointMassSetPosition(&m, &start);
  const Point3 target{3.0f, -1.0f, 5.0f};
  Vector3 f;
  // One unit of distance at strength 30 gives a force of 30; the step makes that a velocity of 1
  // and moves x from 2 to 3.
  pointMassSpringForce(&f, &target, &m, 30.0f);
  EXPECT_EQ(f.x, 30.0f);
  EXPECT_EQ(f.y, 0.0f);
  EXPECT_EQ(f.z, 0.0f);
  pointMassAddForce(&m, &f);
  pointMassIntegrate(&m);
  EXPECT_EQ(m.velocity.x, 1.0f);
  EXPECT_EQ(m.position.x, 3.0f);
  EXPECT_EQ(m.position.y, -1.0f);
}

TEST(PointMass, WithoutForcesTheVelocityCarriesOn) {
  PointMass m;
  pointMassClear(&m);
  const Vector3 v{0.5f, -2.0f, 1.0f};
  pointMassSetVelocity(&m, &v);
  const Vector3 push{3.0f, 3.0f, 3.0f};
  pointMassAddForce(&m, &push);
  pointMassAddForce(&m, &push);
  EXPECT_EQ(m.force.x, 6.0f);
  m.secondForce = Vector3{1.0f, 1.0f, 1.0f};
  pointMassIntegrate(&m);
  EXPECT_EQ(m.force.x, 0.0f);
  EXPECT_EQ(m.secondForce.y, 0.0f);
  const Point3 after1 = m.position;
  const Vector3 vel = m.velocity;
  EXPECT_EQ(vel.x, 0.5f + 6.0f * 0.033333335f);
  pointMassIntegrate(&m);
  pointMassIntegrate(&m);
  EXPECT_EQ(m.velocity.x, vel.x);
  EXPECT_EQ(m.position.x, after1.x + vel.x + vel.x);
  EXPECT_EQ(m.position.y, after1.y + vel.y + vel.y);
  EXPECT_EQ(m.force.z, 0.0f);
}

TEST(PointMass, ClearAnswersZeroForNoMass) {
  EXPECT_EQ(pointMassClear(nullptr), 0);
  PointMass m{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  EXPECT_EQ(pointMassClear(&m), 1);
  // Reading twelve floats from force.x relies on force being the first of four vectors laid out
  // without gaps.
  const float* f = &m.force.x;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(f[i], 0.0f) << i;
}

}  // namespace
